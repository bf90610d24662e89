#pragma once
// The register window, « Registre des patients »: find a patient as the name or birth date is
// typed, read their visits with the worksheet's results and the trend of their weight, open a
// visit in the worksheet, delete a visit or a patient, print their history and hand the patient
// their data.
//
// A top-level window over the one register connection of the main window (not owned: the main
// window keeps it open and outlives this window). Each time the window is shown it reads the
// register again and gives the search field the focus. Every command has a key (the buttons'
// underlined letters with Alt; Entrée and Suppr in the lists; Échap closes; F1 opens the help
// page of the register, help/registre.html), and every control
// a French accessible name and description.
//
// A register that fails while the window reads or writes it (a server gone, a damaged file) is
// said in a French box with the register's own sentence; the window then empties its lists and
// closes, rather than show what it can no longer keep up to date. The main window goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QString>
#include <QWidget>

#include "app/HelpComponent.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "register/PatientRegister.h"

class ESaveError;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TPatientListModel;
class TVisitListModel;
class TWeightTrendView;
struct THistoryEntry;

class TRegisterWindow : public QWidget {
  Q_OBJECT

public:
  TRegisterWindow(TPatientRegister& patientRegister, QWidget* parent = nullptr);
  ~TRegisterWindow() override;

  // What the window asks of the system, replaced by tests; an empty argument restores the real
  // one. The settings are the user's dates and numbers (the locale's, read at construction); the
  // clock gives the date the history and the data export carry in their proposed names (and the
  // history on its first page); a chooser asks where a document goes, given the proposed file
  // name, and returns the path or an empty text (the real ones are the program's save dialogs, for
  // JSON files and for PDF files).
  void SetFormatSettings(const TFormatSettings& settings);
  void SetClock(std::function<TDateTimeParts()> today);
  void SetDataFileChooser(std::function<QString(const QString& proposedName)> chooser);
  void SetHistoryFileChooser(std::function<QString(const QString& proposedName)> chooser);
  // F1 shows the register's help page with `viewer` (null: the program's help window).
  void SetHelpViewer(std::unique_ptr<THelpViewer> viewer);

  // The patient and the visit chosen in the lists, null for none.
  const TRegisterPatient* SelectedPatient() const;
  const THistoryEntry* SelectedVisit() const;
  TPatientListModel& PatientModel() const { return *FPatients; }
  TVisitListModel& VisitModel() const { return *FVisits; }

  // The commands, as their buttons and keys run them.
  // « Ouvrir dans la fiche »: the chosen visit (the newest when none is chosen) goes to the
  // worksheet through OpenInWorksheetRequested.
  void OpenInWorksheet();
  // « Supprimer la visite » and « Supprimer le patient »: each asks first, naming the patient and
  // the date, « Non » by default.
  void DeleteVisit();
  void DeletePatient();
  // « Exporter les données du patient »: the chosen patient's data as JSON (PatientDataExport.h),
  // saved safely where the user says, and noted in the register's audit.
  void ExportPatientData();
  // « Exporter l'historique »: the chosen patient's printed history (outputs/HistoryDocument.h),
  // saved safely where the user says, and noted in the register's audit.
  void ExportHistory();

  QLineEdit* SearchEdit;
  QLabel* CountLabel;
  QTableView* PatientList;
  QLabel* VisitsCaption;
  QTableView* VisitList;
  TWeightTrendView* TrendView;
  QPushButton* OpenButton;
  QPushButton* DeleteVisitButton;
  QPushButton* DeletePatientButton;
  QPushButton* ExportDataButton;
  QPushButton* ExportHistoryButton;
  QPushButton* CloseButton;
  // What the last command did, said without a box to dismiss.
  QLabel* StatusLabel;

public slots:
  // Reads the lists again, keeping the chosen patient and visit where they still are (the
  // worksheet calls it after filing a visit).
  void Reload();

signals:
  // « Ouvrir dans la fiche »: the worksheet fills its fields from these.
  void OpenInWorksheetRequested(const TRegisterPatient& patient, const TRegisterVisit& visit);

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildControls();
  void Search();
  // Chooses the patient `patientId` again after the list was read anew, or shows nobody when the
  // list no longer holds them.
  void KeepChosen(int64_t patientId);
  void ShowCount();
  void PatientChosen();
  void ShowPatient(const TRegisterPatient* patient, const QString& visitDate);
  void UpdateCommands();
  void Select(QTableView* view, int row);
  void SortBy(int column);
  void Say(const QString& text);
  // The register failed: the box, then the window empties and closes.
  void RegisterFailed(const QString& message);
  // A command's register call failed with `error`: a refused value is said and the window goes on;
  // a register that cannot be used is RegisterFailed.
  void CommandFailed(const ERegisterError& error);
  bool Confirm(const QString& question);
  // What both exports of the chosen patient do once `path` is chosen (nothing when it is empty):
  // `write` saves the document there (throwing ERegisterError or ESaveError), the register's audit
  // notes the export, and the window says `said` with the patient's name and the file's.
  void ExportChosen(const TRegisterPatient& chosen, const QString& path, const char* said,
                    const std::function<void(const std::string& target)>& write);
  // The box that says why a document could not be saved at `path`.
  void SavingFailed(const QString& path, const ESaveError& failure);

  TPatientRegister& FRegister;
  TFormatSettings FSettings;
  std::function<TDateTimeParts()> FToday;
  std::function<QString(const QString&)> FChooser;
  std::function<QString(const QString&)> FHistoryChooser;
  std::unique_ptr<THelpComponent> FHelp;
  TPatientListModel* FPatients;
  TVisitListModel* FVisits;
  int64_t FShownPatient = 0;
  bool FIncompleteDate = false;
  bool FFailing = false;
};
