#pragma once
// The register window's list of patients: Nom, Prénom, Naissance, Sexe, Dernière visite and
// Visites, in any of the six columns' orders, read from the register a page at a time as the view
// scrolls (canFetchMore and fetchMore), never the whole register at once. Each page follows the
// last one by its sort values (TPatientRegister::ListPatients), so that scrolling through 10 000
// patients costs one small read per page.
//
// A register that fails while it is read (a server gone, a damaged file) stops the fetching; the
// model keeps what it had and says why once, through RegisterFailed, rather than throwing into
// the view.

#include <cstdint>
#include <vector>

#include <QAbstractTableModel>

#include "platform/FormatSettings.h"
#include "register/PatientRegister.h"

class TPatientListModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum TColumn { pcSurname, pcFirstName, pcBirthDate, pcSex, pcLastVisit, pcVisitCount, pcColumnCount };
  // Patients read from the register at each fetch.
  static constexpr int kPageSize = 100;

  // Reads `patientRegister` (not owned; it outlives the model); dates are written in the short
  // form of `settings` (not copied: the caller's, read at each use). Empty until SetFilter.
  TPatientListModel(TPatientRegister& patientRegister, const TFormatSettings& settings,
                    QObject* parent = nullptr);

  // Lists the patients `filter` selects from the first page on, in the current order, and counts
  // them (Total). ShowNobody empties the list without asking the register.
  void SetFilter(const TPatientFilter& filter);
  void ShowNobody();
  // Reads again from the first page, as many pages as hold `rows` rows at least.
  void Refresh(int rows);
  // Reads further pages until `rows` rows are held or the listing ends.
  void FetchUpTo(int rows);

  // How many patients the filter selects (0 after ShowNobody or a failure).
  int Total() const { return FTotal; }
  // Whether the last read failed; nothing more is fetched until the next SetFilter or Refresh.
  bool Failed() const { return FFailed; }
  const TPatientFilter& Filter() const { return FFilter; }
  TPatientOrder Order() const { return FOrder; }
  bool Descending() const { return FDescending; }
  // The patient of `row`, null outside the rows held.
  const TRegisterPatient* PatientAt(int row) const;
  // The row of the patient `id` among the rows held, or -1.
  int RowOf(int64_t id) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Sorts on `column` (TColumn), from the first page.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

signals:
  // The register failed while it was read; `message` is its French sentence.
  void RegisterFailed(const QString& message);

private:
  void Restart(int rows);
  // The next page (the first when none is held); empty, with Failed() set, when the read failed.
  std::vector<TRegisterPatient> ReadPage();

  TPatientRegister& FRegister;
  const TFormatSettings& FSettings;  // the caller's, which outlive the model
  TPatientFilter FFilter;
  bool FNobody = true;
  TPatientOrder FOrder = poSurname;
  bool FDescending = false;
  std::vector<TRegisterPatient> FPatients;
  TPatientCursor FCursor;
  bool FMore = false;
  bool FFailed = false;
  int FTotal = 0;
};

// A register date (ISO, empty for none) in the short form of `settings`: "12/09/1974".
QString ShownDate(const QString& isoDate, const TFormatSettings& settings);
