#pragma once
// The text of a worksheet field, read from or written to whichever widget shows it: a line edit
// (the names and the results), a date field, the sex list or a measurement box. The window reads
// and resets its fields through these two, field by field down the catalogue.

#include <QString>

class QWidget;

// The field's text as the record keeps it: a line edit's text, a date field's text with its
// separators and blanks, the list's chosen text (empty when none), a measurement box's text.
// Empty for a widget of another kind.
QString FieldWidgetText(const QWidget& widget);

// Makes `widget` show `text`: a line edit emptied (as the user would, so the edit can be undone)
// or given the text, a date field's positions filled, the list's item of that text chosen (none
// for a text it lacks), a measurement box's text. A widget of another kind is left as it is.
void SetFieldWidgetText(QWidget& widget, const QString& text);
