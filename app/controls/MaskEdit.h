#pragma once
// The date field: a QLineEdit driven by the date mask rules (worksheet/DateMask.h). Qt's own input masks
// follow other rules, so every edit goes through the mask here: typed and pasted characters, cut,
// Backspace and Delete. Navigation, selection and copying stay QLineEdit's own.
//
// QLineEdit::text() is what the field shows ("__/__/____" when empty); Text() is the field text
// that the rest of the program reads ("  /  /    ").

#include <QLineEdit>

#include "worksheet/DateMask.h"

class TMaskEdit : public QLineEdit {
  Q_OBJECT

public:
  // An empty date field whose separators are `dateSeparator`.
  explicit TMaskEdit(char dateSeparator, QWidget* parent = nullptr);

  // The field text: separators kept, a blank in each empty position.
  QString Text() const;
  // What the field shows: "_" in each empty position.
  QString EditText() const;
  // Puts a text into the positions (see TDateMask::SetText); the caret goes to the start.
  void SetText(const QString& text);

signals:
  // A character or edit that the mask did not take; the field has beeped.
  void Refused();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void TypeText(const QString& text);
  void PasteClipboard();
  void PasteSelection();
  void CutSelection();
  void DeleteBackward();
  void DeleteForward();
  bool RefuseIfReadOnly();
  void Refuse();
  void Show(int caret);
  int SelectionStartOrCaret() const;
  int SelectionSize() const;

  TDateMask FMask;
};
