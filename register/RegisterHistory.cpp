/*
 * Converts between worksheet records and register entries, in both directions. On the way in,
 * RegisterEntryOf parses the displayed texts, passing both dates through IsoDateOfField, and
 * throws on the first value it refuses, so a caller gets a whole entry or none. On the way out,
 * PatientHistory reads the visits and recomputes their results through VisitResults, and
 * HistoryPatientOf and HistoryVisitsOf turn these into the standard strings the outputs take. The
 * functions share no state; the settings passed in decide how dates and numbers are read.
 */
#include "register/RegisterHistory.h"

#include <cmath>

#include <QDate>

#include "platform/NumberFormat.h"

// The divisor must stay 2.0: 141 half kilograms give 70.5 kg, where an integer division would give
// 70.
TWeightResults VisitResults(const TVisitMeasures& measures, const TFormatSettings& settings) {
  // Half kilograms are exact in a double: the weight is the one the weight box would hold.
  return ComputeWeightResults(measures.HeightCm, measures.WeightHalfKg / 2.0, settings);
}

std::vector<THistoryEntry> PatientHistory(TPatientRegister& patientRegister, int64_t patientId,
                                          const TFormatSettings& settings) {
  std::vector<THistoryEntry> history;
  for (TRegisterVisit& visit : patientRegister.Visits(patientId)) {
    // The results are computed before the visit is moved into the history, since the move may
    // empty the texts in its measures.
    TWeightResults results = VisitResults(visit.Measures, settings);
    history.push_back({std::move(visit), std::move(results)});
  }
  return history;
}

THistoryPatient HistoryPatientOf(const TRegisterPatient& patient) {
  return {patient.Identity.Surname.toStdString(), patient.Identity.FirstName.toStdString(),
          patient.Identity.BirthDate.toStdString(), patient.Sex.toStdString()};
}

std::vector<THistoryVisit> HistoryVisitsOf(const std::vector<THistoryEntry>& history) {
  std::vector<THistoryVisit> visits;
  visits.reserve(history.size());
  for (const THistoryEntry& entry : history) {
    const TVisitMeasures& m = entry.Visit.Measures;
    visits.push_back(
        {m.ExamDate.toStdString(), m.HeightCm, m.WeightHalfKg, m.Note.toStdString(), entry.Results});
  }
  return visits;
}

QString IsoDateOfField(const QString& fieldText, const TFormatSettings& settings, bool& ok) {
  ok = true;
  // A blank field still holds its separators, as in "  /  /    ", so these are removed before
  // testing for emptiness.
  if (fieldText.trimmed().remove(QLatin1Char(settings.DateSeparator)).trimmed().isEmpty()) return {};
  ok = false;
  if (fieldText.size() != 10 || fieldText[2] != QLatin1Char(settings.DateSeparator) ||
      fieldText[5] != QLatin1Char(settings.DateSeparator)) {
    return {};
  }
  // True when the short date format starts with "MM": "12/09/1974" is then 9 December, otherwise
  // 12 September.
  const bool monthFirst = settings.ShortDateFormat.rfind("MM", 0) == 0;
  bool dayRead = false, monthRead = false, yearRead = false;
  const int first = fieldText.mid(0, 2).toInt(&dayRead);
  const int second = fieldText.mid(3, 2).toInt(&monthRead);
  const int year = fieldText.mid(6, 4).toInt(&yearRead);
  // toInt also accepts a sign or leading blanks, so "+1" would pass as 1; requiring digits in all
  // eight places refuses it.
  for (const QChar c : fieldText.mid(0, 2) + fieldText.mid(3, 2) + fieldText.mid(6, 4)) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  }
  const int day = monthFirst ? second : first;
  const int month = monthFirst ? first : second;
  const QDate date(year, month, day);
  if (!dayRead || !monthRead || !yearRead || !date.isValid() || year < 1) return {};
  ok = true;
  return date.toString(Qt::ISODate);
}

TRegisterEntry RegisterEntryOf(const TPatientRecord& record, const QString& note,
                               const TFormatSettings& settings) {
  auto refuse = [](const QString& message) { throw ERegisterError(ERegisterError::rkRefusedValue, message); };
  TRegisterEntry entry;
  bool ok = false;
  entry.Identity.Surname = QString::fromStdString(record.Surname);
  entry.Identity.FirstName = QString::fromStdString(record.FirstName);
  entry.Identity.BirthDate = IsoDateOfField(QString::fromStdString(record.BirthDate), settings, ok);
  if (!ok) {
    refuse(QStringLiteral(
               "la date de naissance « %1 » n'est pas une date complète : le registre range un patient "
               "par ses nom, prénom et date de naissance entière, ou sans date de naissance.")
               .arg(QString::fromStdString(record.BirthDate)));
  }
  entry.Measures.ExamDate = IsoDateOfField(QString::fromStdString(record.ExamDate), settings, ok);
  // An empty date comes back with ok true, which suits the birth date but not the exam date, hence
  // the second test.
  if (!ok || entry.Measures.ExamDate.isEmpty()) {
    refuse(QStringLiteral("la date d'examen « %1 » n'est pas une date complète.")
               .arg(QString::fromStdString(record.ExamDate)));
  }
  // Any other text leaves the sex empty rather than refusing the record.
  if (record.Sex == "Masculin")
    entry.Sex = QStringLiteral("M");
  else if (record.Sex == "Féminin")
    entry.Sex = QStringLiteral("F");
  entry.Measures.HeightCm = StrToInt(record.Height);
  const long double weight = StrToFloat(record.CurrentWeight, settings);
  const long double halves = weight * 2;
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too. It
  // also keeps the later cast within int32_t.
  if (!(halves >= kRegisterMinWeightHalfKg && halves <= kRegisterMaxWeightHalfKg)) {
    refuse(QStringLiteral("le poids « %1 » n'est pas entre %2 et %3 kg.")
               .arg(QString::fromStdString(record.CurrentWeight))
               .arg(kRegisterMinWeightHalfKg / 2)
               .arg(kRegisterMaxWeightHalfKg / 2));
  }
  // 70.5 kg gives 141 and passes; 70.3 kg gives 140.6 and is refused rather than rounded.
  if (halves != std::floor(halves)) {
    refuse(QStringLiteral("le poids « %1 » n'est pas un nombre de demi-kilogrammes.")
               .arg(QString::fromStdString(record.CurrentWeight)));
  }
  entry.Measures.WeightHalfKg = static_cast<int32_t>(halves);
  entry.Measures.Note = note;
  return entry;
}
