#pragma once
// Formatting of the value marks: a number under a pattern such as "#,##0.##".
//
// A pattern has an integer part of '#' and '0' digits, optionally holding a ',' (use thousands
// separators), then optionally '.' and a fraction part of '0' (always shown) and '#' (shown when
// not zero) digits. The value is rounded half away from zero to the fraction's length, from its
// 17-significant-digit decimal form. Text around the digits is copied as is.

#include <QChar>
#include <QString>

// `value` under `pattern`, with `decimalSeparator` for '.' and `thousandSeparator` between
// groups of three integer digits. Non-finite values give "INF", "-INF" or "NAN".
QString FormatMarkValue(const QString& pattern, double value, QChar decimalSeparator,
                        QChar thousandSeparator);
