/*
 * Serves a patient's visits to a Qt table view as read-only text, one row per visit. SetHistory
 * replaces the whole list and sorts it once, so a row number is simply an index into FEntries.
 * Cells are looked up through EntryAt and formatted at each request; no text is kept between
 * requests.
 */
#include "app/registerwindow/VisitListModel.h"

#include <algorithm>

#include "app/registerwindow/PatientListModel.h"
#include "platform/NumberFormat.h"

// Dividing by 2.0L instead of 2 keeps the half: 161 gives 80.5, where integer division would give
// 80.
QString ShownWeight(int32_t halfKg, const TFormatSettings& settings) {
  return QString::fromStdString(FloatToStrGeneral(halfKg / 2.0L, 9, 2, settings));
}

TVisitListModel::TVisitListModel(const TFormatSettings& settings, QObject* parent)
    : QAbstractTableModel(parent), FSettings(settings) {}

// The replacement and the sort both happen inside the model reset, so attached views drop their
// old indexes and read only the sorted list. Pointers obtained earlier from EntryAt must not be
// used after this call.
void TVisitListModel::SetHistory(std::vector<THistoryEntry> history) {
  beginResetModel();
  FEntries = std::move(history);
  // ISO dates sort as text in calendar order, so "2026-02-01" comes before "2025-12-31". Visits
  // with equal dates keep the order they arrived in.
  std::stable_sort(FEntries.begin(), FEntries.end(), [](const THistoryEntry& a, const THistoryEntry& b) {
    return a.Visit.Measures.ExamDate > b.Visit.Measures.ExamDate;
  });
  endResetModel();
}

const THistoryEntry* TVisitListModel::EntryAt(int row) const {
  if (row < 0 || row >= static_cast<int>(FEntries.size())) return nullptr;
  return &FEntries[static_cast<size_t>(row)];
}

// When several visits share the date, the topmost row is returned.
int TVisitListModel::RowOfDate(const QString& examDate) const {
  for (size_t row = 0; row < FEntries.size(); ++row)
    if (FEntries[row].Visit.Measures.ExamDate == examDate) return static_cast<int>(row);
  return -1;
}

int TVisitListModel::rowCount(const QModelIndex& parent) const {
  // Cells of a table have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(FEntries.size());
}

int TVisitListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : vcColumnCount;
}

QVariant TVisitListModel::data(const QModelIndex& index, int role) const {
  const THistoryEntry* entry = EntryAt(index.row());
  // An invalid index has row -1, so it also ends here.
  if (entry == nullptr) return {};
  if (role == Qt::TextAlignmentRole) {
    return index.column() == vcDate ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                    : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role == Qt::ToolTipRole) {
    return entry->Visit.Measures.Note.isEmpty()
               ? QVariant()
               : QVariant(QStringLiteral("Remarque\u00A0: ") + entry->Visit.Measures.Note);
  }
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const bool spoken = role == Qt::AccessibleTextRole;
  // Spoken, each value carries its unit, as the column header does on screen.
  auto with = [spoken](const QString& value, const char* unit) {
    // With a decimal comma, 161 half kilograms reads "80,5" on screen and "80,5 kg" when spoken.
    return spoken ? value + QStringLiteral(" ") + QString::fromUtf8(unit) : value;
  };
  const TWeightResults& r = entry->Results;
  switch (index.column()) {
    case vcDate:
      return ShownDate(entry->Visit.Measures.ExamDate, FSettings);
    case vcHeight:
      return with(QString::number(entry->Visit.Measures.HeightCm), "cm");
    case vcWeight:
      return with(ShownWeight(entry->Visit.Measures.WeightHalfKg, FSettings), "kg");
    case vcIndex:
      return with(QString::fromStdString(r.BodyMassIndex), "kg/m²");
    case vcIdeal:
      return with(QString::fromStdString(r.IdealWeight), "kg");
    case vcMinimal:
      return with(QString::fromStdString(r.MinimalWeight), "kg");
    case vcMaximal:
      return with(QString::fromStdString(r.MaximalWeight), "kg");
    case vcDifferential:
      return with(QString::fromStdString(r.DifferentialWeight), "kg");
    default:
      return {};
  }
}

QVariant TVisitListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
    // Row headers and other roles keep Qt's defaults.
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  // Indexed by section, so the texts must stay in the order of TColumn.
  const char* const headers[] = {"Date",        "Taille (cm)",   "Poids (kg)",    "IMC (kg/m²)",
                                 "Poids idéal", "Poids minimal", "Poids maximal", "Différentiel"};
  if (section < 0 || section >= vcColumnCount) return {};
  return QString::fromUtf8(headers[section]);
}
