/*
 * Keeps a date text in a mask object and uses the line edit only to show it and to hold the caret
 * and selection. Keys, input method commits, pastes and menu entries that edit are turned into
 * calls on FMask with the current selection, or the caret when nothing is selected. The mask
 * returns the new caret, and Show() then rewrites the whole field from the mask. An edit that is
 * refused, by the mask or because the field is read-only, beeps and emits Refused() without
 * touching the display.
 */
#include "app/controls/MaskEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Keys that only move the caret, select or copy: QLineEdit handles them unchanged.
bool IsNavigationKey(QKeyEvent* event) {
  static const QKeySequence::StandardKey keys[] = {QKeySequence::MoveToNextChar,
                                                   QKeySequence::MoveToPreviousChar,
                                                   QKeySequence::MoveToNextWord,
                                                   QKeySequence::MoveToPreviousWord,
                                                   QKeySequence::MoveToStartOfLine,
                                                   QKeySequence::MoveToEndOfLine,
                                                   QKeySequence::MoveToStartOfBlock,
                                                   QKeySequence::MoveToEndOfBlock,
                                                   QKeySequence::MoveToStartOfDocument,
                                                   QKeySequence::MoveToEndOfDocument,
                                                   QKeySequence::SelectNextChar,
                                                   QKeySequence::SelectPreviousChar,
                                                   QKeySequence::SelectNextWord,
                                                   QKeySequence::SelectPreviousWord,
                                                   QKeySequence::SelectStartOfLine,
                                                   QKeySequence::SelectEndOfLine,
                                                   QKeySequence::SelectStartOfBlock,
                                                   QKeySequence::SelectEndOfBlock,
                                                   QKeySequence::SelectStartOfDocument,
                                                   QKeySequence::SelectEndOfDocument,
                                                   QKeySequence::SelectAll,
                                                   QKeySequence::Copy};
  for (QKeySequence::StandardKey key : keys) {
    if (event->matches(key)) return true;
  }
  return false;
}

std::u32string ToUtf32(const QString& text) {
  // Converted to whole code points, so that a character stored as a surrogate pair reaches the
  // mask as one character instead of two.
  const QList<uint> codes = text.toUcs4();
  return std::u32string(codes.begin(), codes.end());
}

}  // namespace

TMaskEdit::TMaskEdit(char dateSeparator, QWidget* parent) : QLineEdit(parent), FMask(dateSeparator) {
  setMaxLength(TDateMask::Length);
  setAcceptDrops(false);
  setDragEnabled(false);
  Show(0);
}

QString TMaskEdit::Text() const { return QString::fromStdString(FMask.Text()); }
QString TMaskEdit::EditText() const { return QString::fromStdString(FMask.EditText()); }

void TMaskEdit::SetText(const QString& text) {
  FMask.SetText(text.toStdString());
  Show(0);
}

// Brings the display back in line with FMask after a change. The caret must be set after the text,
// because QLineEdit::setText() moves it to the end; it also drops the selection and the undo
// history.
void TMaskEdit::Show(int caret) {
  QLineEdit::setText(EditText());
  setCursorPosition(caret);
}

int TMaskEdit::SelectionStartOrCaret() const {
  return hasSelectedText() ? selectionStart() : cursorPosition();
}
int TMaskEdit::SelectionSize() const { return hasSelectedText() ? selectionLength() : 0; }

void TMaskEdit::Refuse() {
  QApplication::beep();
  emit Refused();
}

bool TMaskEdit::RefuseIfReadOnly() {
  if (!isReadOnly()) return false;
  Refuse();
  return true;
}

// A typed character is handled as a one-character paste, so typing, input methods and both
// clipboards obey the same rules. When the mask refuses, Show() is not called and the caret and
// selection stay where they were.
void TMaskEdit::TypeText(const QString& text) {
  if (RefuseIfReadOnly()) return;
  const TDateMask::TEdit edit = FMask.Paste(ToUtf32(text), SelectionStartOrCaret(), SelectionSize());
  if (!edit.Accepted) {
    Refuse();
    return;
  }
  Show(edit.Caret);
}

void TMaskEdit::PasteClipboard() { TypeText(QApplication::clipboard()->text()); }

void TMaskEdit::PasteSelection() {
  QClipboard* clipboard = QApplication::clipboard();
  // On platforms without a mouse selection this does nothing, not even a beep.
  if (clipboard->supportsSelection()) TypeText(clipboard->text(QClipboard::Selection));
}

void TMaskEdit::CutSelection() {
  // The selection is tested first, so a cut with nothing selected is silent even in a read-only
  // field.
  if (!hasSelectedText() || RefuseIfReadOnly()) return;
  // The copy has to come before Show(), which clears the selection.
  copy();
  Show(FMask.Delete(SelectionStartOrCaret(), SelectionSize()));
}

void TMaskEdit::DeleteBackward() {
  if (RefuseIfReadOnly()) return;
  Show(FMask.Backspace(SelectionStartOrCaret(), SelectionSize()));
}

void TMaskEdit::DeleteForward() {
  if (RefuseIfReadOnly()) return;
  Show(FMask.Delete(SelectionStartOrCaret(), SelectionSize()));
}

// Paste and Cut are matched before the plain keys because their shortcuts can involve Delete:
// where Shift+Delete means Cut, it must cut. Delete itself is taken only without modifiers, so
// other combinations fall through to the tests below.
void TMaskEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    PasteClipboard();
  } else if (event->matches(QKeySequence::Cut)) {
    CutSelection();
  } else if (event->key() == Qt::Key_Backspace) {
    DeleteBackward();
  } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    DeleteForward();
  } else if (IsNavigationKey(event)) {
    QLineEdit::keyPressEvent(event);
  } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
    // Only printable text gets here. Enter and Escape carry control characters as their text, so
    // they fail the test and are ignored, which leaves them to the parent widget.
    TypeText(event->text());
  } else {
    // Enter, Escape, function keys and the other editing shortcuts: not for this field.
    event->ignore();
  }
}

// The base class is not called, so the composed text cannot enter the field without passing the
// mask. Text still being composed has an empty commit string and changes nothing.
void TMaskEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) TypeText(event->commitString());
  event->accept();
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the X11 selection; it too goes through the mask.
  if (event->button() == Qt::MiddleButton) {
    // Returning before the base class handles the release prevents QLineEdit from pasting the
    // selection a second time by itself.
    PasteSelection();
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The standard menu, with its editing entries sent through the mask.
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions()) {
    const QString name = action->objectName();
    if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")) {
      // Undo and redo inside QLineEdit would change the shown text without changing FMask, so they
      // are switched off.
      action->setEnabled(false);
    } else if (name == QLatin1String("edit-cut") || name == QLatin1String("edit-paste") ||
               name == QLatin1String("edit-delete")) {
      // QLineEdit's own slots are removed first; otherwise one click would edit the field twice,
      // once around the mask. Whether the entry is enabled stays as the standard menu decided.
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      if (name == QLatin1String("edit-cut"))
        connect(action, &QAction::triggered, this, &TMaskEdit::CutSelection);
      if (name == QLatin1String("edit-paste"))
        connect(action, &QAction::triggered, this, &TMaskEdit::PasteClipboard);
      if (name == QLatin1String("edit-delete"))
        connect(action, &QAction::triggered, this, &TMaskEdit::DeleteForward);
    }
  }
  menu->exec(event->globalPos());
  // The caller owns the standard menu. exec() returns only after the menu has closed, so the
  // chosen action has already run.
  delete menu;
}
