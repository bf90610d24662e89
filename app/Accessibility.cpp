#include "app/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include "app/CommandPicture.h"
#include "app/Principal.h"
#include "app/WindowPicture.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/FocusFrame.h"
#include "app/controls/MMJPanel.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "app/controls/UrlLabel.h"
#include "chart/Chart.h"
#include "worksheet/FieldCatalogue.h"
#include "worksheet/ProgramTexts.h"

namespace {

// Set on widgets that assistive technology must not show.
const char kHiddenProperty[] = "corpulixHiddenFromAssistiveTechnology";
// Set on the drop-down lists named by their caption rather than by their chosen item.
const char kNamedListProperty[] = "corpulixNamedList";
// Set on the label that tells what a command did (the window's status text).
const char kNotificationProperty[] = "corpulixNotification";
// Set on the measurement box that holds the focus for assistive technology (AnnounceStep).
const char kAnnouncedProperty[] = "corpulixAnnouncedStep";
// French typography: a non-breaking space before a semicolon.
const QString kSemicolon = QStringLiteral("\u00a0; ");

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A widget the user never sees: invisible, with nothing inside.
class THiddenAccessible : public QAccessibleWidget {
public:
  explicit THiddenAccessible(QWidget* widget) : QAccessibleWidget(widget) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// Kept from assistive technology: what HideFromAssistiveTechnology marks, and every picture that
// only decorates (a command picture is a button).
bool IsHidden(const QWidget* widget) {
  return widget->property(kHiddenProperty).toBool() ||
         widget->metaObject() == &TWindowPicture::staticMetaObject;
}

// Gives what assistive technology takes for the focus back to the keyboard's focus once a
// measurement box has held it for a step (AnnounceStep): at the next key typed in a field, which
// a screen reader then speaks again, or at the next change of focus, which it follows by itself.
class TStepAnnouncement : public QObject {
public:
  explicit TStepAnnouncement(TForm1& form) : QObject(&form), FBoxes{form.EditTAILLE, form.EditACTUEL} {
    connect(qApp, &QApplication::focusChanged, this, [this] { Release(false); });
    for (QWidget* field : form.findChildren<QWidget*>()) {
      if (field->focusPolicy() != Qt::NoFocus) field->installEventFilter(this);
    }
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
          break;  // the start of a step key, or of another shortcut
        default:
          Release(true);
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void Release(bool tell) {
    bool held = false;
    for (const QPointer<QWidget>& box : FBoxes) {
      if (box == nullptr) continue;
      held = held || box->property(kAnnouncedProperty).toBool();
      box->setProperty(kAnnouncedProperty, false);
    }
    QWidget* focused = QApplication::focusWidget();
    if (held && tell && focused != nullptr && QAccessible::isActive()) {
      QAccessibleEvent back(focused, QAccessible::Focus);
      QAccessible::updateAccessibility(&back);
    }
  }

  // Guarded: the focus changes while the window is being destroyed, after its boxes may be gone.
  QPointer<QWidget> FBoxes[2];
};

// A window whose children are its child widgets less those kept from assistive technology (its
// decoration, the unit labels, the helpers beyond its edge), which are then not in the tree at all.
class TWindowAccessible : public QAccessibleWidget {
public:
  TWindowAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  int childCount() const override { return static_cast<int>(Shown().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> shown = Shown();
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    return static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object())));
  }

private:
  QList<QWidget*> Shown() const {
    QList<QWidget*> shown;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child != nullptr && !child->isWindow() && !IsHidden(child)) shown << child;
    }
    return shown;
  }
};

// A link label as a link: named by its text, with a press action that opens it.
class TLinkAccessible : public QAccessibleWidget {
public:
  explicit TLinkAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Link()->text();
    if (t == QAccessible::Value) return Link()->Target().toString();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) Link()->Open();
    if (name == setFocusAction()) Link()->setFocus(Qt::OtherFocusReason);
  }
  QString localizedActionName(const QString& name) const override {
    if (name == pressAction()) return QStringLiteral("Ouvrir");
    return QAccessibleWidget::localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    if (name == pressAction()) return QStringLiteral("Ouvre le lien");
    return QAccessibleWidget::localizedActionDescription(name);
  }

private:
  TUrlLabel* Link() const { return static_cast<TUrlLabel*>(widget()); }
};

// A drop-down list named by its accessible name (its caption), its chosen item as its value and
// as its text. Qt names a list by its chosen item on Linux, which leaves the caption to the label
// relation alone.
class TNamedListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit TNamedListAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return List()->currentText();
    return QAccessibleWidget::text(t);
  }
  // The list of items, as Qt's own interface shows it.
  int childCount() const override { return List()->view() != nullptr ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && List()->view() != nullptr ? QAccessible::queryAccessibleInterface(List()->view())
                                                   : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == List()->view() ? 0 : -1;
  }
  QStringList actionNames() const override { return {showMenuAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    if (name == showMenuAction()) List()->showPopup();
    if (name == setFocusAction()) List()->setFocus(Qt::OtherFocusReason);
  }
  QString localizedActionName(const QString& name) const override {
    if (name == showMenuAction()) return QStringLiteral("Ouvrir la liste");
    return QAccessibleWidget::localizedActionName(name);
  }

  // The text: the chosen item, read-only.
  QString text(int startOffset, int endOffset) const override {
    return Value().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Value().size()); }
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

private:
  QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
  QString Value() const { return List()->currentText(); }
};

// A measurement box as one spin button: its text and its buttons are not shown apart.
class TSpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
  explicit TSpinEditAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::SpinBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  // Focused, for assistive technology, while a key has just stepped it (AnnounceStep).
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.focused = widget()->property(kAnnouncedProperty).toBool();
    return state;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Box()->Text();
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return Box()->NumericValue(); }
  // The value changes only by steps, as with the buttons: a value set from outside is ignored.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return Box()->MaximumValue(); }
  QVariant minimumValue() const override { return Box()->MinimumValue(); }
  QVariant minimumStepSize() const override { return Box()->StepSize(); }

  QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
  void doAction(const QString& name) override {
    if (name == increaseAction()) Box()->StepUp();
    if (name == decreaseAction()) Box()->StepDown();
  }
  QString localizedActionName(const QString& name) const override {
    if (name == increaseAction()) return QStringLiteral("Augmenter");
    if (name == decreaseAction()) return QStringLiteral("Diminuer");
    return QAccessibleWidget::localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    if (name == increaseAction()) return Utf8("Augmente la valeur d'un pas");
    if (name == decreaseAction()) return Utf8("Diminue la valeur d'un pas");
    return QAccessibleWidget::localizedActionDescription(name);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    const QString& keys = name == increaseAction() ? Box()->UpKeys() : Box()->DownKeys();
    if (keys.isEmpty() || !actionNames().contains(name)) return {};
    return {keys};
  }

private:
  TSpinEditBase* Box() const { return static_cast<TSpinEditBase*>(widget()); }
};

// A command picture as a button whose press runs the command.
class TCommandPictureAccessible : public QAccessibleWidget {
public:
  explicit TCommandPictureAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) Picture()->Click();
  }
  QString localizedActionName(const QString& name) const override {
    if (name == pressAction()) return QStringLiteral("Appuyer");
    return QAccessibleWidget::localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    if (name == pressAction()) return QStringLiteral("Lance la commande");
    return QAccessibleWidget::localizedActionDescription(name);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name != pressAction() || Picture()->KeyText().isEmpty()) return {};
    return {Picture()->KeyText()};
  }

private:
  TCommandPicture* Picture() const { return static_cast<TCommandPicture*>(widget()); }
};

// The status text as a notification: AT-SPI's notification role, whose appearing ("showing") a
// screen reader speaks at once, named by the text it shows.
class TNotificationAccessible : public QAccessibleWidget {
public:
  explicit TNotificationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

// A chart named by its accessible name and its title, described by the values of its first
// series. The chart takes no input, so it offers no action.
class TChartAccessible : public QAccessibleWidget {
public:
  explicit TChartAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Chart) {}

  QStringList actionNames() const override { return {}; }
  QString text(QAccessible::Text t) const override {
    const TChart& chart = *static_cast<TChart*>(widget());
    if (t == QAccessible::Name) {
      const QString title = chart.Settings().Title.Text.join(QLatin1Char(' ')).trimmed();
      const QString name = widget()->accessibleName();
      if (title.isEmpty()) return name;
      return name.isEmpty() ? title : name + QStringLiteral(" de ") + title;
    }
    if (t == QAccessible::Description && chart.SeriesCount() > 0)
      return WeightChartDescription(*chart.Series(0));
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* CreateInterface(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (IsHidden(widget)) return new THiddenAccessible(widget);
  if (widget->property(kNamedListProperty).toBool()) return new TNamedListAccessible(widget);
  if (widget->property(kNotificationProperty).toBool()) return new TNotificationAccessible(widget);
  if (className == QLatin1String("TUrlLabel")) return new TLinkAccessible(widget);
  if (className == QLatin1String("TIntSpinEdit") || className == QLatin1String("TFloatSpinEdit")) {
    return new TSpinEditAccessible(widget);
  }
  if (className == QLatin1String("TCommandPicture")) return new TCommandPictureAccessible(widget);
  if (className == QLatin1String("TChart")) return new TChartAccessible(widget);
  // The main window is a plain widget: shown to a screen reader as the application's window.
  if (className == QLatin1String("TForm1")) return new TWindowAccessible(widget, QAccessible::Window);
  // So is the register window, a plain widget too: a window of its own, not a pane.
  if (className == QLatin1String("TRegisterWindow"))
    return new TWindowAccessible(widget, QAccessible::Window);
  if (className == QLatin1String("TAboutForm")) return new TWindowAccessible(widget, QAccessible::Dialog);
  return nullptr;
}

// Before any widget exists: an interface that Qt made and kept for a widget would stay in use.
void InstallAccessibleInterfaces() { QAccessible::installFactory(CreateInterface); }
Q_COREAPP_STARTUP_FUNCTION(InstallAccessibleInterfaces)

// Qt's own widget interfaces are installed after ours and asked first for Qt's classes: a hidden
// QLabel needs ours asked before them. The newest factory is asked first.
void AskOurInterfacesFirst() {
  QAccessible::removeFactory(CreateInterface);
  QAccessible::installFactory(CreateInterface);
}

// Drops the interface that Qt may already have made for `widget`, so that the next one asked for
// follows the widget's new settings.
void ForgetInterface(QWidget* widget) {
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

// The caption label of the window that reads `caption`.
QLabel* CaptionLabel(TForm1& form, const QString& caption) {
  for (QLabel* label : form.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (label->text() == caption) return label;
  }
  return nullptr;
}

void DescribeFields(TForm1& form) {
  // The units beside the fields are said in the fields' descriptions, not on their own.
  QStringList units;
  for (const auto& [field, widget] : form.FieldWidgets())
    if (*field->Unit != '\0') units << Utf8(field->Unit);
  for (QLabel* label : form.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (units.contains(label->text())) HideFromAssistiveTechnology(label);
  }
  for (const auto& [field, widget] : form.FieldWidgets()) {
    const QString caption = Utf8(field->Caption);
    if (QLabel* label = CaptionLabel(form, caption)) label->setBuddy(widget);
    // Named here too: the name must not hang on finding the caption.
    widget->setAccessibleName(caption);
    // The catalogue's numbers in French, whatever the user's decimal separator: the description
    // is a French sentence.
    const QString description = QString::fromStdString(FieldText(field->Description, *field, ','));
    widget->setAccessibleDescription(QString(description).replace(QStringLiteral(" ; "), kSemicolon));
  }
}

void DescribeCommands(TForm1& form) {
  const struct {
    TCommandPicture* Picture;
    const char* Description;
  } commands[] = {
      {form.Image1, "Vide la fiche pour un nouveau patient"},
      {form.Image10, "Calcule les résultats à partir de la taille et du poids"},
      {form.Image11, "Imprime la fiche sur l'imprimante par défaut, après confirmation"},
      {form.Image12, "Enregistre la fiche dans un document PDF"},
      {form.Image7, "Ouvre l'aide"},
      {form.Image3, "Présente le programme et son auteur"},
      {form.Image8, "Ferme le programme, après confirmation"},
      {form.Image13, "Range la visite affichée dans le registre des patients"},
      {form.Image14, "Ouvre le registre des patients"},
  };
  for (const auto& c : commands) c.Picture->setAccessibleDescription(Utf8(c.Description));
}

}  // namespace

void AnnounceStep(TSpinEditBase& box) {
  // Once the box holds that focus, a screen reader speaks each new value of it by itself.
  if (box.property(kAnnouncedProperty).toBool()) return;
  box.setProperty(kAnnouncedProperty, true);
  if (!QAccessible::isActive()) return;
  QAccessibleEvent focus(&box, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void HideFromAssistiveTechnology(QWidget* widget) {
  widget->setProperty(kHiddenProperty, true);
  AskOurInterfacesFirst();
  ForgetInterface(widget);
}

QString WeightChartDescription(const TChartSeries& series) {
  static const char* const names[] = {"Poids minimal", "poids idéal", "poids actuel", "poids maximal"};
  QStringList parts;
  for (int i = 0; i < series.Count(); ++i) {
    const QString name = i < 4 ? Utf8(names[i]) : series.Point(i).Label;
    parts << QStringLiteral("%1 %2 kg").arg(name, series.MarkText(i));
  }
  if (parts.isEmpty()) return Utf8("Aucun poids calculé");
  return parts.join(kSemicolon);
}

void DescribeWorksheet(TForm1& form) {
  form.setAccessibleName(QString::fromUtf8(kProgramName));
  form.setAccessibleDescription(Utf8("Calculer le poids idéal"));
  DescribeFields(form);
  DescribeCommands(form);
  form.MMJPanel1->setAccessibleName(QStringLiteral("Graphique des poids"));
  form.Chart1->setAccessibleName(QStringLiteral("Graphique des poids"));
  HideFromAssistiveTechnology(form.Chart2);
  HideFromAssistiveTechnology(form.ImageCopy);
  HideFromAssistiveTechnology(form.FocusFrame1);
  // Named by its caption, its chosen item as its value.
  form.EditSEXE->setProperty(kNamedListProperty, true);
  ForgetInterface(form.EditSEXE);
  form.StatusText->setProperty(kNotificationProperty, true);
  AskOurInterfacesFirst();
  ForgetInterface(form.StatusText);
  new TStepAnnouncement(form);
}
