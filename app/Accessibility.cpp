#include "app/Accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include "app/CommandPicture.h"
#include "app/Principal.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/FocusFrame.h"
#include "app/controls/MMJPanel.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "chart/Chart.h"
#include "worksheet/FieldCatalogue.h"
#include "worksheet/ProgramTexts.h"

namespace {

// Set on widgets that assistive technology must not show.
const char kHiddenProperty[] = "corpulixHiddenFromAssistiveTechnology";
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
  if (widget->property(kHiddenProperty).toBool()) return new THiddenAccessible(widget);
  if (className == QLatin1String("TIntSpinEdit") || className == QLatin1String("TFloatSpinEdit")) {
    return new TSpinEditAccessible(widget);
  }
  if (className == QLatin1String("TCommandPicture")) return new TCommandPictureAccessible(widget);
  if (className == QLatin1String("TChart")) return new TChartAccessible(widget);
  // The main window is a plain widget: shown to a screen reader as the application's window.
  if (className == QLatin1String("TForm1")) return new QAccessibleWidget(widget, QAccessible::Window);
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
  };
  for (const auto& c : commands) c.Picture->setAccessibleDescription(Utf8(c.Description));
}

}  // namespace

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
}
