/*
 * Turns one patient and their visits into an indented JSON export, entirely in memory, with no
 * register access. Visits are sorted first, then each becomes an entry with three coded
 * observations, and the patient block and format details are wrapped around them. The index is not
 * recomputed here: it comes from VisitResults, so it follows that computation.
 */
#include "register/PatientDataExport.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "register/RegisterHistory.h"

namespace {

const QString kLoinc = QStringLiteral("http://loinc.org");
const QString kUcum = QStringLiteral("http://unitsofmeasure.org");

// A default QJsonValue is JSON null, so an empty text keeps its key in the document with null as
// its value.
QJsonValue TextOrNull(const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); }

// The unit serves as both the displayed text and the UCUM code, so it must be a valid,
// case-sensitive UCUM code.
QJsonObject Observation(const char* loinc, const char* display, double value, const char* unit) {
  const QString ucum = QString::fromLatin1(unit);
  return QJsonObject{
      {QStringLiteral("code"), QJsonObject{{QStringLiteral("system"), kLoinc},
                                           {QStringLiteral("code"), QString::fromLatin1(loinc)},
                                           {QStringLiteral("display"), QString::fromLatin1(display)}}},
      {QStringLiteral("valueQuantity"), QJsonObject{{QStringLiteral("value"), value},
                                                    {QStringLiteral("unit"), ucum},
                                                    {QStringLiteral("system"), kUcum},
                                                    {QStringLiteral("code"), ucum}}},
  };
}

}  // namespace

QByteArray PatientDataJson(const TRegisterPatient& patient, std::vector<TRegisterVisit> visits,
                           const QString& exportedAt) {
  // ISO dates sort chronologically as plain text. The vector is a by-value copy, so the caller's
  // order is untouched.
  std::stable_sort(visits.begin(), visits.end(), [](const TRegisterVisit& a, const TRegisterVisit& b) {
    return a.Measures.ExamDate < b.Measures.ExamDate;
  });
  // The index as the worksheet shows it (two decimals), written with a point for JSON.
  const TFormatSettings point;
  QJsonArray visitArray;
  for (const TRegisterVisit& visit : visits) {
    const TVisitMeasures& m = visit.Measures;
    const double index = QString::fromStdString(VisitResults(m, point).BodyMassIndex).toDouble();
    // Dividing by 2.0 keeps the half kilogram: 141 gives 70.5, where integer division would give
    // 70.
    QJsonObject entry{
        {QStringLiteral("date"), m.ExamDate},
        {QStringLiteral("observations"),
         QJsonArray{Observation("8302-2", "Body height", m.HeightCm, "cm"),
                    Observation("29463-7", "Body weight", m.WeightHalfKg / 2.0, "kg"),
                    Observation("39156-5", "Body mass index (BMI) [Ratio]", index, "kg/m2")}},
    };
    if (!m.Note.isEmpty()) entry.insert(QStringLiteral("note"), m.Note);
    visitArray.append(entry);
  }
  // Any value other than F or M ends up as null.
  const QString sex = patient.Sex == QLatin1String("F")   ? QStringLiteral("female")
                      : patient.Sex == QLatin1String("M") ? QStringLiteral("male")
                                                          : QString();
  const QJsonObject document{
      {QStringLiteral("exportedAt"), exportedAt},
      {QStringLiteral("format"), QStringLiteral("Corpulix patient data")},
      {QStringLiteral("formatVersion"), 1},
      {QStringLiteral("patient"),
       QJsonObject{{QStringLiteral("familyName"), patient.Identity.Surname},
                   {QStringLiteral("givenName"), patient.Identity.FirstName},
                   {QStringLiteral("birthDate"), TextOrNull(patient.Identity.BirthDate)},
                   {QStringLiteral("sex"), TextOrNull(sex)}}},
      {QStringLiteral("visits"), visitArray},
  };
  return QJsonDocument(document).toJson(QJsonDocument::Indented);
}
