#include "app/controls/FlatEdit.h"

#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>

#include "chart/Chart.h"
#include "platform/Color.h"

// A letter without a single upper-case form ("ß") stays as it is. QString::toUpper would turn "ß"
// into "SS", lengthening the text under the caret, so the next letter typed would land between the
// two S.
QString UpperCaseEachCharacter(const QString& text) {
  std::u32string codes;
  codes.reserve(static_cast<std::size_t>(text.size()));
  for (char32_t c : text.toUcs4()) codes.push_back(QChar::toUpper(c));
  return QString::fromUcs4(codes.data(), static_cast<qsizetype>(codes.size()));
}

QString FirstNameKeyText(const QString& text, qsizetype caret) {
  const bool plainLowerCase = text.size() == 1 && text[0] >= QLatin1Char('a') && text[0] <= QLatin1Char('z');
  return caret == 0 && plainLowerCase ? text.toUpper() : text;
}

namespace {

// Turns whatever reaches the edit into upper case; it never refuses anything. Text that reaches the
// edit already in upper case passes untouched: the edit rewrites its whole text, and forgets its
// undo history, only when the validator changes something.
class TUpperCaseValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = UpperCaseEachCharacter(input);
    return Acceptable;
  }
};

}  // namespace

void ApplyFlatLook(QLineEdit& edit, const QColor& background) {
  QPalette look = edit.palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    look.setColor(group, QPalette::Base, background);
    look.setColor(group, QPalette::Window, background);
    look.setColor(group, QPalette::Text, Qt::black);
    look.setColor(group, QPalette::Highlight, ColorToQColor(clOlive));
    look.setColor(group, QPalette::HighlightedText, Qt::white);
  }
  edit.setPalette(look);
  edit.setFrame(false);
  edit.setTextMargins(2, 0, 2, 0);
}

TFlatEdit::TFlatEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  UpdateStyle();
}

void TFlatEdit::SetColor(const QColor& color) {
  FColor = color;
  UpdateStyle();
}

void TFlatEdit::SetUpperCase(bool upperCase) {
  FUpperCase = upperCase;
  setValidator(upperCase ? new TUpperCaseValidator(this) : nullptr);
  if (upperCase) setText(text());
}

void TFlatEdit::keyPressEvent(QKeyEvent* event) {
  if (!FUpperCase || isReadOnly()) return QLineEdit::keyPressEvent(event);
  if (event->matches(QKeySequence::Paste)) {
    event->accept();
    insert(UpperCaseEachCharacter(QGuiApplication::clipboard()->text(QClipboard::Clipboard)));
    return;
  }
  const QString upper = UpperCaseEachCharacter(event->text());
  if (upper == event->text()) return QLineEdit::keyPressEvent(event);
  QKeyEvent upperKey(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                     event->nativeVirtualKey(), event->nativeModifiers(), upper, event->isAutoRepeat(),
                     static_cast<quint16>(event->count()), event->device());
  QLineEdit::keyPressEvent(&upperKey);
  event->setAccepted(upperKey.isAccepted());
}

void TFlatEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!FUpperCase) return QLineEdit::inputMethodEvent(event);
  const QString upper = UpperCaseEachCharacter(event->commitString());
  if (upper == event->commitString()) return QLineEdit::inputMethodEvent(event);
  QInputMethodEvent upperEvent(event->preeditString(), event->attributes());
  upperEvent.setCommitString(upper, event->replacementStart(), event->replacementLength());
  QLineEdit::inputMethodEvent(&upperEvent);
  event->setAccepted(upperEvent.isAccepted());
}

void TFlatEdit::UpdateStyle() {
  ApplyFlatLook(*this, FColor);
  setTextMargins(3, 1, 3, 1);  // inside the border
}

void TFlatEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  painter.setPen(ColorToQColor(clOlive));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
