#include "register/detail/PatientListingSql.h"

#include <QStringList>

#include "register/SearchKey.h"

namespace {

// A blank cuts a typed name into the part that starts one name and the part that starts the other;
// past a few blanks a name is no longer being typed.
constexpr int kMostNameCuts = 4;

// The sort values a listing can use, as the inner statements name them.
enum TKey { kSurname, kFirstName, kBirth, kSex, kLastVisit, kVisitCount, kId };

std::vector<TKey> KeysOf(TPatientOrder order) {
  switch (order) {
    case poSurname:
      return {kSurname, kFirstName, kBirth, kId};
    case poFirstName:
      return {kFirstName, kSurname, kBirth, kId};
    case poBirthDate:
      return {kBirth, kSurname, kFirstName, kId};
    case poSex:
      return {kSex, kSurname, kFirstName, kBirth, kId};
    case poLastVisit:
      return {kLastVisit, kSurname, kFirstName, kBirth, kId};
    case poVisitCount:
      return {kVisitCount, kSurname, kFirstName, kBirth, kId};
  }
  return {kSurname, kFirstName, kBirth, kId};
}

// Whether the order sorts on what the visits give: the page is then cut after those are worked
// out for every patient the filter selects; otherwise on the patient's own indexed columns first.
bool SortsOnVisits(TPatientOrder order) { return order == poLastVisit || order == poVisitCount; }

// A key on the patient table (alias p), or on the selection m that carries the order's visit value
// (sort_value) beside the name keys.
QString KeyOnPatient(TKey key) {
  switch (key) {
    case kSurname:
      return QStringLiteral("p.surname_key");
    case kFirstName:
      return QStringLiteral("p.first_name_key");
    case kBirth:
      return QStringLiteral("coalesce(p.birth_date, '')");
    case kSex:
      return QStringLiteral("coalesce(p.sex, '')");
    case kId:
      return QStringLiteral("p.id");
    case kLastVisit:
    case kVisitCount:
      break;
  }
  return {};
}

QString KeyOnSelection(TKey key) {
  switch (key) {
    case kSurname:
      return QStringLiteral("m.surname_key");
    case kFirstName:
      return QStringLiteral("m.first_name_key");
    case kBirth:
      return QStringLiteral("m.birth_key");
    case kLastVisit:
    case kVisitCount:
      return QStringLiteral("m.sort_value");
    case kId:
      return QStringLiteral("m.id");
    case kSex:  // an order on the sex sorts on the patient's own columns
      break;
  }
  return {};
}

const QString kLastVisitOfP =
    QStringLiteral("coalesce((SELECT max(e.exam_date) FROM exam e WHERE e.patient_id = p.id), '')");
const QString kVisitCountOfP = QStringLiteral("(SELECT count(*) FROM exam e WHERE e.patient_id = p.id)");

// The condition that one search key column starts with `key`, as two bounds of its index.
QString StartsWith(const char* column, const QString& key, std::vector<QVariant>& values) {
  values.emplace_back(key);
  values.emplace_back(SearchKeyUpperBound(key));
  return QStringLiteral("(p.%1 >= ? AND p.%1 < ?)").arg(QLatin1String(column));
}

QString NameCondition(const QString& name, std::vector<QVariant>& values) {
  const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QString whole = SearchKeyOf(words.join(QLatin1Char(' ')));
  if (whole.isEmpty()) return QStringLiteral("1 = 0");
  QStringList alternatives;
  alternatives << StartsWith("surname_key", whole, values) << StartsWith("first_name_key", whole, values);
  for (qsizetype cut = 1; cut < words.size() && cut <= kMostNameCuts; ++cut) {
    const QString before = SearchKeyOf(words.mid(0, cut).join(QLatin1Char(' ')));
    const QString after = SearchKeyOf(words.mid(cut).join(QLatin1Char(' ')));
    if (before.isEmpty() || after.isEmpty()) continue;
    QString surnameFirst = StartsWith("surname_key", before, values);
    surnameFirst += QStringLiteral(" AND ") + StartsWith("first_name_key", after, values);
    QString firstNameFirst = StartsWith("first_name_key", before, values);
    firstNameFirst += QStringLiteral(" AND ") + StartsWith("surname_key", after, values);
    alternatives << QStringLiteral("(%1)").arg(surnameFirst) << QStringLiteral("(%1)").arg(firstNameFirst);
  }
  return QStringLiteral("(%1)").arg(alternatives.join(QStringLiteral(" OR ")));
}

// The filter's condition on the patient table (alias p).
QString FilterCondition(const TPatientFilter& filter, std::vector<QVariant>& values) {
  QStringList conditions;
  if (!filter.Name.trimmed().isEmpty()) conditions << NameCondition(filter.Name, values);
  if (!filter.BornFrom.isEmpty()) {
    conditions << QStringLiteral("p.birth_date >= ?");
    values.emplace_back(filter.BornFrom);
  }
  if (!filter.BornTo.isEmpty()) {
    conditions << QStringLiteral("p.birth_date <= ?");
    values.emplace_back(filter.BornTo);
  }
  if (conditions.isEmpty()) return QStringLiteral("1 = 1");
  return conditions.join(QStringLiteral(" AND "));
}

// What goes after the cursor: the first key beyond its value (in the order's direction), or equal
// to it and the other keys, which always ascend, beyond theirs. The first bound alone is a range
// on an index.
QString AfterCondition(const std::vector<QString>& keys, bool descending, const TPatientCursor& after,
                       std::vector<QVariant>& values) {
  const QString first = keys.front();
  QStringList rest;
  QStringList marks;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    rest << keys[i];
    marks << QStringLiteral("?");
  }
  const QVariant firstValue = after.Keys.front();
  values.push_back(firstValue);
  values.push_back(firstValue);
  for (std::size_t i = 1; i < after.Keys.size(); ++i) values.push_back(after.Keys[i]);
  return QStringLiteral("(%1 %2 ? AND (%1 %3 ? OR (%4) > (%5)))")
      .arg(first, descending ? QStringLiteral("<=") : QStringLiteral(">="),
           descending ? QStringLiteral("<") : QStringLiteral(">"), rest.join(QStringLiteral(", ")),
           marks.join(QStringLiteral(", ")));
}

QString OrderBy(const std::vector<QString>& keys, bool descending) {
  QStringList terms;
  for (std::size_t i = 0; i < keys.size(); ++i)
    terms << (i == 0 && descending ? keys[i] + QStringLiteral(" DESC") : keys[i]);
  return terms.join(QStringLiteral(", "));
}

}  // namespace

int ListingKeyCount(TPatientOrder order) { return static_cast<int>(KeysOf(order).size()); }

TListingStatement PatientPageStatement(const TPatientFilter& filter, TPatientOrder order, bool descending,
                                       const TPatientCursor* after, int limit, const QString& createdColumn,
                                       const QString& modifiedColumn) {
  const std::vector<TKey> keys = KeysOf(order);
  const bool usable = after != nullptr && after->Keys.size() == keys.size();
  TListingStatement statement;
  std::vector<QString> onPatient, onSelection;
  for (TKey key : keys) {
    onPatient.push_back(KeyOnPatient(key));
    onSelection.push_back(KeyOnSelection(key));
  }
  if (!SortsOnVisits(order)) {
    // The page's ids first, cut on the patient's own columns, and only then the visits' values of
    // those few: working them out for every match before the cut would cost more than the page.
    QString where = FilterCondition(filter, statement.Values);
    if (usable)
      where += QStringLiteral(" AND ") + AfterCondition(onPatient, descending, *after, statement.Values);
    statement.Values.emplace_back(limit);
    QStringList keyColumns(onPatient.begin(), onPatient.end());
    statement.Sql = QStringLiteral(
                        "SELECT p.id, p.surname, p.first_name, p.birth_date, p.sex, %1, %2, %3, %4, %5 "
                        "FROM (SELECT p.id FROM patient p WHERE %6 ORDER BY %7 LIMIT ?) AS m "
                        "JOIN patient p ON p.id = m.id ORDER BY %7")
                        .arg(createdColumn, modifiedColumn, kLastVisitOfP, kVisitCountOfP,
                             keyColumns.join(QStringLiteral(", ")), where, OrderBy(onPatient, descending));
    return statement;
  }
  // The order's visit value is worked out for every patient the filter selects (that is what
  // sorting on it takes), but only that one; the rest of each row only for the page.
  const QString where = FilterCondition(filter, statement.Values);
  QString afterClause;
  if (usable)
    afterClause =
        QStringLiteral(" WHERE ") + AfterCondition(onSelection, descending, *after, statement.Values);
  statement.Values.emplace_back(limit);
  QStringList keyColumns(onSelection.begin(), onSelection.end());
  statement.Sql =
      QStringLiteral(
          "SELECT p.id, p.surname, p.first_name, p.birth_date, p.sex, %1, %2, %3, %4, %5 "
          "FROM (SELECT m.* FROM (SELECT p.id, %6 AS sort_value, p.surname_key, p.first_name_key, "
          "coalesce(p.birth_date, '') AS birth_key FROM patient p WHERE %7) AS m%8 ORDER BY %9 LIMIT ?) AS m "
          "JOIN patient p ON p.id = m.id ORDER BY %9")
          .arg(createdColumn, modifiedColumn, kLastVisitOfP, kVisitCountOfP,
               keyColumns.join(QStringLiteral(", ")), order == poLastVisit ? kLastVisitOfP : kVisitCountOfP,
               where, afterClause, OrderBy(onSelection, descending));
  return statement;
}

TListingStatement PatientCountStatement(const TPatientFilter& filter) {
  TListingStatement statement;
  const QString where = FilterCondition(filter, statement.Values);
  statement.Sql = QStringLiteral("SELECT count(*) FROM patient p WHERE %1").arg(where);
  return statement;
}
