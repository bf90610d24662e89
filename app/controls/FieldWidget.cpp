#include "app/controls/FieldWidget.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"

// A date field is a line edit too: it is asked first, for the text it keeps rather than the one
// it shows.
QString FieldWidgetText(const QWidget& widget) {
  if (const auto* date = qobject_cast<const TMaskEdit*>(&widget)) return date->Text();
  if (const auto* box = qobject_cast<const TSpinEditBase*>(&widget)) return box->Text();
  if (const auto* list = qobject_cast<const QComboBox*>(&widget)) return list->currentText();
  if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) return edit->text();
  return {};
}

void SetFieldWidgetText(QWidget& widget, const QString& text) {
  if (auto* date = qobject_cast<TMaskEdit*>(&widget)) {
    date->SetText(text);
  } else if (auto* box = qobject_cast<TSpinEditBase*>(&widget)) {
    box->SetText(text);
  } else if (auto* list = qobject_cast<QComboBox*>(&widget)) {
    list->setCurrentIndex(list->findText(text));
  } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
    if (text.isEmpty()) {
      edit->clear();
    } else {
      edit->setText(text);
    }
  }
}
