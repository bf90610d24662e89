#pragma once
// The worksheet's flat single-line edit: a QLineEdit with a thin olive border and a background
// colour of its own that stays the same whether the edit has the focus or not.

#include <QLineEdit>

class TFlatEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit TFlatEdit(QWidget* parent = nullptr);

  // The background colour, focused or not.
  void SetColor(const QColor& color);
  // Every letter entered, typed, pasted or assigned, is kept in upper case (accents included).
  // Typed and pasted letters become upper case before they reach the edit, so that undo and redo
  // take back and bring again one typed character at a time.
  void SetUpperCase(bool upperCase);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  // The edit, then its thin border.
  void paintEvent(QPaintEvent* event) override;

private:
  void UpdateStyle();

  QColor FColor = Qt::white;
  bool FUpperCase = false;
};

// The look the flat edits share, for the other line edits drawn alike: no frame, that background,
// black text, white on olive when selected, two pixels of room at each side. Set through the
// palette rather than a style sheet, which would cost each edit a parse and a polish at start-up.
void ApplyFlatLook(QLineEdit& edit, const QColor& background);

// Each character of `text` in its own upper-case form, one for one, as the system's rule does it:
// what an upper-case edit keeps of whatever reaches it.
QString UpperCaseEachCharacter(const QString& text);

// What the first-name field keeps of `text` typed with the caret (or the selection's start) at
// `caret`: a plain lower-case letter a to z typed at the start becomes upper case; accented
// letters, other characters and letters typed further on stay as typed.
QString FirstNameKeyText(const QString& text, qsizetype caret);
