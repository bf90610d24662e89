#include "chart/MarkFormat.h"

QString FormatMarkValue(const QString&, double value, QChar, QChar) { return QString::number(value); }
