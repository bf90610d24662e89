#include "app/Shortcuts.h"

#include <functional>
#include <utility>

#include <QKeyEvent>
#include <QShortcut>
#include <QStringList>

#include "app/Accessibility.h"
#include "app/CommandPicture.h"
#include "app/Principal.h"
#include "app/controls/SpinEdit.h"

namespace {

struct TCommandKey {
  // A pointer to member, so the constant table can name a picture before a form exists; it is
  // resolved against the form at installation.
  TCommandPicture* TForm1::*Picture;
  QKeyCombination Key;
  // F1 is the window's own key for the help (about the focused field): it is named, not bound.
  bool Bound = true;
};

const TCommandKey kCommandKeys[] = {
    {&TForm1::Image1, Qt::CTRL | Qt::Key_N},
    {&TForm1::Image10, QKeyCombination(Qt::Key_F9)},
    {&TForm1::Image11, Qt::CTRL | Qt::Key_P},
    {&TForm1::Image12, Qt::CTRL | Qt::Key_E},
    {&TForm1::Image7, QKeyCombination(Qt::Key_F1), false},
    {&TForm1::Image3, Qt::CTRL | Qt::Key_F1},
    {&TForm1::Image8, Qt::CTRL | Qt::Key_Q},
    {&TForm1::Image13, Qt::CTRL | Qt::Key_S},
    {&TForm1::Image14, Qt::CTRL | Qt::Key_R},
};

constexpr QKeyCombination kHeightUp = Qt::CTRL | Qt::Key_Up;
constexpr QKeyCombination kHeightDown = Qt::CTRL | Qt::Key_Down;
constexpr QKeyCombination kWeightUp = Qt::CTRL | Qt::SHIFT | Qt::Key_Up;
constexpr QKeyCombination kWeightDown = Qt::CTRL | Qt::SHIFT | Qt::Key_Down;

// Key preview for the window's keys: a field that would keep one of them for itself (a line edit
// takes Ctrl+E as "end of line") lets it go to the window's shortcut instead.
class TWindowKeyFilter : public QObject {
public:
  TWindowKeyFilter(QList<QKeyCombination> keys, QObject* parent) : QObject(parent), FKeys(std::move(keys)) {}

protected:
  // Qt sends ShortcutOverride to the focused widget before it tries shortcuts. A widget that
  // accepts it receives the key as ordinary typing and the shortcut does not fire.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys can arrive with the keypad modifier set. It is removed because the list holds
    // combinations without it and the comparison is exact.
    const QKeyCombination pressed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    if (!FKeys.contains(pressed)) return false;
    // Both steps are needed: returning true keeps the field from seeing the event and accepting
    // it, and the ignored state tells Qt to go on to the shortcut.
    event->ignore();
    return true;
  }

private:
  QList<QKeyCombination> FKeys;
};

void Bind(TForm1& form, QKeyCombination key, const std::function<void()>& action) {
  auto* shortcut = new QShortcut(QKeySequence(key), &form);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, &form, action);
}

void BindSteps(TForm1& form, TSpinEditBase* box, QKeyCombination up, QKeyCombination down) {
  // The keyboard focus stays in its field; a screen reader hears the step on the box.
  Bind(form, up, [box] {
    box->StepUp();
    AnnounceStep(*box);
  });
  Bind(form, down, [box] {
    box->StepDown();
    AnnounceStep(*box);
  });
  box->SetStepKeys(FrenchKeyText(QKeySequence(up)), FrenchKeyText(QKeySequence(down)));
}

}  // namespace

QString FrenchKeyText(const QKeySequence& key) {
  static const struct {
    const char* English;
    const char* French;
  } names[] = {{"Shift", "Maj"},    {"Up", "Haut"},       {"Down", "Bas"},      {"Left", "Gauche"},
               {"Right", "Droite"}, {"Esc", "Échap"},     {"Return", "Entrée"}, {"Del", "Suppr"},
               {"PgUp", "Pg.Préc"}, {"PgDown", "Pg.Suiv"}};
  // PortableText gives English names whatever the interface language, which the table relies on. A
  // plus key survives the split: "Ctrl++" becomes "Ctrl" and two empty parts, and joins back
  // unchanged.
  QStringList parts = key.toString(QKeySequence::PortableText).split(QLatin1Char('+'));
  for (QString& part : parts) {
    for (const auto& n : names) {
      if (part == QLatin1String(n.English)) part = QString::fromUtf8(n.French);
    }
  }
  return parts.join(QLatin1Char('+'));
}

void InstallWorksheetShortcuts(TForm1& form) {
  QList<QKeyCombination> keys{kHeightUp, kHeightDown, kWeightUp, kWeightDown};
  for (const TCommandKey& command : kCommandKeys) {
    TCommandPicture* picture = form.*command.Picture;
    picture->SetKeyText(FrenchKeyText(QKeySequence(command.Key)));
    if (!command.Bound) continue;
    // The key does what a click on the picture does, through the same queued handler.
    Bind(form, command.Key, [picture] { picture->Click(); });
    // Reached for bound commands only, so F1 stays out of the filter and the focused field still
    // handles it as before.
    keys << command.Key;
  }
  BindSteps(form, form.EditTAILLE, kHeightUp, kHeightDown);
  BindSteps(form, form.EditACTUEL, kWeightUp, kWeightDown);

  auto* filter = new TWindowKeyFilter(keys, &form);
  // This covers the children that exist now; a field created later would not get the filter.
  // Widgets that refuse the focus are skipped, since key events go to the focused one.
  for (QWidget* field : form.findChildren<QWidget*>()) {
    if (field->focusPolicy() != Qt::NoFocus) field->installEventFilter(filter);
  }
}
