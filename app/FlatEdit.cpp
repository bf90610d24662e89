#include "app/FlatEdit.h"

#include <string>

#include <QValidator>

#include "app/WindowLook.h"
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

namespace {

// Turns whatever reaches the edit into upper case; it never refuses anything.
class TUpperCaseValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = UpperCaseEachCharacter(input);
    return Acceptable;
  }
};

}  // namespace

QString FlatStyleSheet(const char* type, const QColor& background, bool bordered) {
  return QStringLiteral(
             "%1 { background-color: %2; color: black; border: %3; padding: 0px 2px; "
             "selection-background-color: %4; selection-color: white; }")
      .arg(QLatin1String(type), background.name(),
           bordered ? QStringLiteral("1px solid %1").arg(StyleSheetColor(clOlive)) : QStringLiteral("none"),
           StyleSheetColor(clOlive));
}

TFlatEdit::TFlatEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  UpdateStyle();
}

void TFlatEdit::SetColor(const QColor& color) {
  Color = color;
  UpdateStyle();
}

void TFlatEdit::SetUpperCase(bool upperCase) {
  setValidator(upperCase ? new TUpperCaseValidator(this) : nullptr);
  if (upperCase) setText(text());
}

void TFlatEdit::UpdateStyle() { setStyleSheet(FlatStyleSheet("QLineEdit", Color, true)); }
