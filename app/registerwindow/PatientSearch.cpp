/*
 * Turns the typed text into a filter. Text that starts with a digit and holds only digits and date
 * separators becomes a span of birth dates, its first and last day written in ISO form; other text
 * goes to the name filter. The number of parts chooses between year, month and whole date, and a
 * text that gives no valid span is marked incomplete.
 */
#include "app/registerwindow/PatientSearch.h"

#include <QDate>
#include <QStringList>

namespace {

QString Iso(const QDate& date) { return date.toString(Qt::ISODate); }

}  // namespace

TPatientSearch PatientSearchOf(const QString& text, const TFormatSettings& settings) {
  TPatientSearch search;
  const QString typed = text.trimmed();
  if (typed.isEmpty()) return search;
  const QChar separator = QLatin1Char(settings.DateSeparator);
  bool onlyDateCharacters = true;
  for (const QChar c : typed) {
    if (!c.isDigit() && c != separator && c != QLatin1Char('/')) onlyDateCharacters = false;
  }
  if (!onlyDateCharacters || !typed[0].isDigit()) {
    search.Filter.Name = typed;
    return search;
  }
  search.ByBirthDate = true;
  QString normal = typed;
  normal.replace(separator, QLatin1Char('/'));
  const QStringList parts = normal.split(QLatin1Char('/'));
  auto number = [](const QString& part, int most) {
    bool ok = false;
    const int value = part.toInt(&ok);
    // A part that is empty, too long or no number gives -1, from which QDate makes an invalid date
    // that the check at the end catches.
    return ok && !part.isEmpty() && part.size() <= most ? value : -1;
  };
  QDate from, to;
  const bool fourDigitYear = parts.back().size() == 4;
  const int year = fourDigitYear ? number(parts.back(), 4) : -1;
  if (parts.size() == 1 && year >= 1) {
    from = QDate(year, 1, 1);
    to = QDate(year, 12, 31);
  } else if (parts.size() == 2 && year >= 1) {
    const int month = number(parts[0], 2);
    from = QDate(year, month, 1);
    // One month on and one day back: « 02/1976 » ends on 29 February.
    if (from.isValid()) to = from.addMonths(1).addDays(-1);
  } else if (parts.size() == 3 && year >= 1) {
    const bool monthFirst = settings.ShortDateFormat.rfind("MM", 0) == 0;
    const int first = number(parts[0], 2);
    const int second = number(parts[1], 2);
    from = monthFirst ? QDate(year, first, second) : QDate(year, second, first);
    to = from;
  }
  if (!from.isValid() || !to.isValid()) {
    search.IncompleteDate = true;
    return search;
  }
  search.Filter.BornFrom = Iso(from);
  search.Filter.BornTo = Iso(to);
  return search;
}
