/*
 * Formats a number by copying both separators into a local TFormatSettings and passing it with the
 * pattern to FormatFloat.
 */
#include "chart/detail/MarkFormat.h"

#include "platform/FormatSettings.h"
#include "platform/NumberFormat.h"

QString FormatMarkValue(const QString& pattern, double value, QChar decimalSeparator,
                        const QString& thousandSeparator) {
  TFormatSettings settings;
  // toLatin1 gives 0 for a character outside Latin-1.
  settings.DecimalSeparator = decimalSeparator.toLatin1();
  settings.ThousandSeparator = thousandSeparator.toStdString();
  return QString::fromStdString(FormatFloat(pattern.toStdString(), value, settings));
}
