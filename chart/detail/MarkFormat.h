#pragma once
// Formatting of the value marks and axis labels: a number under a digit pattern such as
// "#,##0.##", with the separators the chart was given, by the program's own number formatting
// (platform/NumberFormat.h): halves rounded away from zero on the value's decimal digits, no
// trailing optional zeros, no minus sign on a value that rounds to zero.

#include <QChar>
#include <QString>

// `value` under `pattern`, with `decimalSeparator` (an ASCII character) for '.' and
// `thousandSeparator` (any text, possibly empty) between groups of three integer digits.
// Non-finite values give "INF", "-INF" or "NAN". Throws std::invalid_argument for a pattern
// outside the digit-pattern grammar.
QString FormatMarkValue(const QString& pattern, double value, QChar decimalSeparator,
                        const QString& thousandSeparator);
