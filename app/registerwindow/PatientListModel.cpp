/*
 * Feeds a table view with the patients a filter selects, read from the register page by page.
 * SetFilter, Refresh and a new sort order go through Restart, which clears the rows and the
 * cursor, counts the selection and reads the first pages; fetchMore adds later ones. Both take
 * their rows from ReadPage, which moves the cursor on and turns a register error into the failed
 * state and a signal. FNobody keeps the list empty, without asking the register, until the next
 * SetFilter.
 */
#include "app/registerwindow/PatientListModel.h"

#include <algorithm>

#include "platform/DateTime.h"

namespace {

TPatientOrder OrderOfColumn(int column) {
  switch (column) {
    case TPatientListModel::pcFirstName:
      return poFirstName;
    case TPatientListModel::pcBirthDate:
      return poBirthDate;
    case TPatientListModel::pcSex:
      return poSex;
    case TPatientListModel::pcLastVisit:
      return poLastVisit;
    case TPatientListModel::pcVisitCount:
      return poVisitCount;
    // Surname also answers for a column outside the list, such as the -1 of a header without a
    // sorted section.
    default:
      return poSurname;
  }
}

}  // namespace

QString ShownDate(const QString& isoDate, const TFormatSettings& settings) {
  // The parts are cut out by position: "1974-09-12" gives 1974, 9 and 12. An empty date gives an
  // empty text.
  if (isoDate.size() != 10) return {};
  TDateTimeParts parts;
  parts.Year = isoDate.left(4).toInt();
  parts.Month = isoDate.mid(5, 2).toInt();
  parts.Day = isoDate.mid(8, 2).toInt();
  return QString::fromStdString(FormatShortDate(parts, settings));
}

TPatientListModel::TPatientListModel(TPatientRegister& patientRegister, const TFormatSettings& settings,
                                     QObject* parent)
    : QAbstractTableModel(parent), FRegister(patientRegister), FSettings(settings) {}

void TPatientListModel::SetFilter(const TPatientFilter& filter) {
  FFilter = filter;
  FNobody = false;
  Restart(kPageSize);
}

void TPatientListModel::ShowNobody() {
  beginResetModel();
  FNobody = true;
  FPatients.clear();
  FMore = false;
  FFailed = false;
  FTotal = 0;
  endResetModel();
}

void TPatientListModel::Refresh(int rows) {
  if (FNobody) return;
  // For 250 rows Restart reads full pages of 100 until it holds 300; a smaller request still reads
  // one page.
  Restart(std::max(rows, kPageSize));
}

void TPatientListModel::Restart(int rows) {
  beginResetModel();
  FPatients.clear();
  FCursor = {};
  FMore = false;
  FFailed = false;
  FTotal = 0;
  try {
    FTotal = FRegister.CountPatients(FFilter);
    // Set here so that the loop below starts; ReadPage then replaces it with the register's
    // answer.
    FMore = true;
  } catch (const ERegisterError& error) {
    FFailed = true;
    // The reset is closed before the signal goes out, so a slot that asks the model finds it empty
    // and consistent.
    endResetModel();
    emit RegisterFailed(error.Message());
    return;
  }
  // The first pages go in with the reset: a view then lays out once.
  while (FMore && static_cast<int>(FPatients.size()) < rows) {
    std::vector<TRegisterPatient> page = ReadPage();
    for (TRegisterPatient& patient : page) FPatients.push_back(std::move(patient));
  }
  endResetModel();
}

std::vector<TRegisterPatient> TPatientListModel::ReadPage() {
  try {
    // With no row held there is nothing to follow, and the null cursor asks for the first page.
    TPatientPage page = FRegister.ListPatients(FFilter, FOrder, FDescending,
                                               FPatients.empty() ? nullptr : &FCursor, kPageSize);
    FMore = page.More;
    FCursor = std::move(page.Next);
    return std::move(page.Patients);
  } catch (const ERegisterError& error) {
    FFailed = true;
    // Ends the loop in Restart, which tests FMore and the row count but not FFailed.
    FMore = false;
    emit RegisterFailed(error.Message());
    return {};
  }
}

// A failed read ends the loop too, since canFetchMore then answers no.
void TPatientListModel::FetchUpTo(int rows) {
  while (canFetchMore(QModelIndex()) && rowCount() < rows) fetchMore(QModelIndex());
}

// The pointer leads into FPatients: it holds only until the next fetch or reset, so a caller that
// goes on to change the list has to copy the patient first.
const TRegisterPatient* TPatientListModel::PatientAt(int row) const {
  if (row < 0 || row >= static_cast<int>(FPatients.size())) return nullptr;
  return &FPatients[static_cast<size_t>(row)];
}

int TPatientListModel::RowOf(int64_t id) const {
  for (size_t row = 0; row < FPatients.size(); ++row)
    if (FPatients[row].Id == id) return static_cast<int>(row);
  return -1;
}

int TPatientListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FPatients.size());
}

int TPatientListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : pcColumnCount;
}

QVariant TPatientListModel::data(const QModelIndex& index, int role) const {
  const TRegisterPatient* patient = PatientAt(index.row());
  if (patient == nullptr) return {};
  if (role == Qt::TextAlignmentRole) {
    return index.column() == pcVisitCount ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                          : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  // The spoken text differs from the shown one where a cell is blank or a single letter: it says
  // in words what the eye takes from the column.
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const bool spoken = role == Qt::AccessibleTextRole;
  switch (index.column()) {
    case pcSurname:
      return patient->Identity.Surname;
    case pcFirstName:
      return patient->Identity.FirstName;
    case pcBirthDate:
      if (patient->Identity.BirthDate.isEmpty() && spoken)
        return QStringLiteral("date de naissance inconnue");
      return ShownDate(patient->Identity.BirthDate, FSettings);
    case pcSex:
      if (spoken) {
        return patient->Sex == QLatin1String("F")   ? QString::fromUtf8("Féminin")
               : patient->Sex == QLatin1String("M") ? QStringLiteral("Masculin")
                                                    : QStringLiteral("sexe non renseigné");
      }
      return patient->Sex;
    case pcLastVisit:
      if (patient->LastVisitDate.isEmpty() && spoken) return QStringLiteral("aucune visite");
      return ShownDate(patient->LastVisitDate, FSettings);
    case pcVisitCount:
      return patient->VisitCount;
    default:
      return {};
  }
}

QVariant TPatientListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (section) {
    case pcSurname:
      return QStringLiteral("Nom");
    case pcFirstName:
      return QString::fromUtf8("Prénom");
    case pcBirthDate:
      return QStringLiteral("Naissance");
    case pcSex:
      return QStringLiteral("Sexe");
    case pcLastVisit:
      return QString::fromUtf8("Dernière visite");
    case pcVisitCount:
      return role == Qt::AccessibleTextRole ? QStringLiteral("Nombre de visites") : QStringLiteral("Visites");
    default:
      return {};
  }
}

void TPatientListModel::sort(int column, Qt::SortOrder order) {
  const TPatientOrder wanted = OrderOfColumn(column);
  const bool descending = order == Qt::DescendingOrder;
  if (wanted == FOrder && descending == FDescending) return;
  FOrder = wanted;
  FDescending = descending;
  // While nobody is listed the order is only remembered, and the next SetFilter reads in it.
  if (!FNobody) Restart(kPageSize);
}

bool TPatientListModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !FNobody && FMore && !FFailed;
}

void TPatientListModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  // The page is read first, then announced with its exact size.
  std::vector<TRegisterPatient> page = ReadPage();
  // An empty page must not be announced, as its last row would come before its first. A failed
  // read ends here too.
  if (page.empty()) return;
  const int first = rowCount();
  // With 100 rows held and a page of 37, rows 100 to 136 are announced.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.size()) - 1);
  for (TRegisterPatient& patient : page) FPatients.push_back(std::move(patient));
  endInsertRows();
}
