#pragma once
// The main window of Corpulix: a frameless, rounded 704 x 529 window with an olive gradient, the
// command row, the patient fields on the left, the results below them and the chart panel on the
// right. It owns the patient record: the texts of its fields and the five numbers kept beside them.
//
// The components carry the names the rest of the program uses (EditNOM, Image10, MMJPanel1...);
// they are children of the window, which owns them, and are public so that tests can drive and
// read them. The outputs never read them one by one: Record() gathers the record in one place.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QWidget>

#include "app/HelpComponent.h"
#include "app/controls/MessageDialog.h"
#include "platform/FormatSettings.h"
#include "register/PatientRegister.h"
#include "worksheet/PatientRecord.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QTimer;
class TAboutForm;
class TBarSeries;
class TChart;
class TQuickReportImage;
class TCommandPicture;
class TExportSheet;
class TFlatEdit;
class TFocusFrame;
class TFloatSpinEdit;
class TIntSpinEdit;
class TMagnetic;
class TMaskEdit;
class TMMJPanel;
class TUrlLabel;
struct TWorksheetField;

class TForm1 : public QWidget {
  Q_OBJECT

public:
  // Builds the window with its design-time contents, then runs FormCreate. `settings` are the
  // user's number and date formats, read once at start.
  explicit TForm1(const TFormatSettings& settings);
  ~TForm1() override;

  // The windows that only a command needs, built when the pointer first comes over the command's
  // picture or at the latest when the command runs, so that the first frame waits for none of
  // them; each lives as long as the main window. The printed report takes Chart1 as the chart it
  // copies; the about box is a child of this window.
  TQuickReportImage& ReportForm();
  TAboutForm& AboutBox();
  QFileDialog& SaveDialog();
  // Places the window at the centre of its screen.
  void CenterOnScreen();

  // The confirmation dialog of the worksheet: a standard dialog with `message`, `kind` and
  // `buttons`, centred on this window, shown modally; returns the button chosen.
  TModalResult ShowCenteredDialog(const QString& message, TMsgDlgType kind, TMsgDlgButtons buttons);

  const TFormatSettings& FormatSettings() const { return FSettings; }

  // What the window asks of the system, replaced by tests through these setters; an empty or null
  // argument restores the real one. The clock gives the date the export's proposed file name
  // carries, the exam date "Nouveau" sets and the day the exam date follows; the help viewer shows
  // the help (HHComp1).
  void SetClock(std::function<TDateTimeParts()> today);
  void SetHelpViewer(std::unique_ptr<THelpViewer> viewer) { HHComp1->SetViewer(std::move(viewer)); }

  // The patient record as the window shows it: the one place where the outputs read the fields.
  TPatientRecord Record() const;

  // The widget that shows each field of the worksheet, in the catalogue's order; FieldWidget gives
  // one field's widget (null for a field the window does not show).
  const std::vector<std::pair<const TWorksheetField*, QWidget*>>& FieldWidgets() const {
    return FFieldWidgets;
  }
  QWidget* FieldWidget(const TWorksheetField& field) const;

  // Command handlers, bound to the pictures of the command row.
  void Image1Click();      // "Nouveau": reset the patient record
  void Image10Click();     // "Calculer": the weight computation
  void Image11Click();     // "Imprimer": the question, the results brought up to date, the print
  void Image12Click();     // "Exporter": PrepareExport, the save dialog, WriteExport
  void Image7Click();      // "Aide": the help at its index
  void Image3Click();      // "A propos": the about box
  void Image13Click();     // "Enregistrer": the visit shown filed in the patient register
  void Image14Click();     // "Registre": the register opened for its window
  void PopupMenu1Popup();  // "Quitter" and the window's context menu: the quit question
  // The desktop session is ending (the session manager asks the program to save its data): from
  // now on the window closes without asking, so that logging out or shutting down is not held up.
  void SessionEnding();
  // Runs once the export's save dialog has appeared: moves it to (left + 104, top + 130) of this
  // window, keeping its size.
  void SaveDialogPDFShow(QWidget* dialog);
  // The export's steps on either side of the save dialog. PrepareExport brings the results up to
  // date (as "Imprimer" does), draws the chart snapshot, copies the record into the sheet, gives it the
  // snapshot as a JPEG picture and returns the file name to propose; WriteExport writes the sheet at `path`.
  // Both throw what the sheet throws (ExportSheet.h).
  QString PrepareExport();
  void WriteExport(const QString& path);

  // The patient register. It is opened the first time a command needs it (never while the program
  // starts), at `--registre`'s address when the program was given one (SetRegisterAddress), else at
  // the one ResolveRegisterAddress finds, and stays open, one connection, as long as the window.
  // A register that cannot be opened is not kept: the window says why in a box and the next command
  // tries again. The register is destroyed before the window's child widgets: a window that uses it
  // must not use it once the main window is being destroyed.
  void SetRegisterAddress(std::optional<QString> commandLine) { FRegisterOption = std::move(commandLine); }
  // The open register, opening it now if need be; null (after the box) when it cannot be opened.
  TPatientRegister* PatientRegister();
  // Fills the fields with `patient` and `visit` as typing them would (the surname in capitals, the
  // first name's first letter, the two dates through their masks, the sex chosen from the list, the
  // height and weight in the boxes), then computes: the visit reads as it did when it was filed.
  void OpenVisit(const TRegisterPatient& patient, const TRegisterVisit& visit);
  // What the window says after a visit is filed, for a few seconds, without a box to dismiss (also
  // announced to screen readers); hidden the rest of the time.
  QLabel* StatusText;

  // The patient record's numbers, all 0 at creation.
  int32_t TailleCm = 0;
  double PoidsActuel = 0;
  double PoidsIdeal = 0;
  double PoidsMinimal = 0;
  double PoidsMaximal = 0;

  // Patient fields.
  TFlatEdit* EditNOM;
  TFlatEdit* EditPRENOM;
  TMaskEdit* EditNAISSANCE;
  TMaskEdit* EditEXAMEN;
  QComboBox* EditSEXE;
  TIntSpinEdit* EditTAILLE;
  TFloatSpinEdit* EditACTUEL;
  // Result fields.
  TFlatEdit* EDITIMC;
  TFlatEdit* EditIDEAL;
  TFlatEdit* EditMINIMAL;
  TFlatEdit* EditMAXIMAL;
  TFlatEdit* EditDIFFERENCE;
  // Command row.
  TCommandPicture* Image1;
  TCommandPicture* Image10;
  TCommandPicture* Image11;
  TCommandPicture* Image12;
  TCommandPicture* Image7;
  TCommandPicture* Image3;
  TCommandPicture* Image8;
  // The register's two commands, above the row: "Enregistrer" and "Registre".
  TCommandPicture* Image13;
  TCommandPicture* Image14;
  // The author's mail address, a link that Tab reaches after the fields.
  TUrlLabel* ContactLink;
  // The chart's panel, and the weight chart in it with its one bar series (owned by the chart).
  TMMJPanel* MMJPanel1;
  TChart* Chart1;
  TBarSeries* BarSeries1;
  // The ring around the control that has the keyboard focus, drawn only while one has it.
  TFocusFrame* FocusFrame1;
  // Window dragging with snapping, and the help file.
  TMagnetic* Magnetic1;
  std::unique_ptr<THelpComponent> HHComp1;
  // The export: the snapshot chart (457 x 337, one bar series, disabled) and the picture that
  // receives its snapshot, both beyond the visible area; the PDF sheet template with its report
  // component. The save dialog is SaveDialog().
  TChart* Chart2;
  QLabel* ImageCopy;
  std::unique_ptr<TExportSheet> ExportSheet;

signals:
  // "Registre" asks for the register window, once the register is open. Connect it directly (the
  // reference is to the window's own register, which no queued call could carry).
  void RegisterWindowRequested(TPatientRegister& patientRegister);
  // A visit of the patient `patientId` was filed (new or replacing the one of its date).
  void VisitFiled(int64_t patientId);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A close from outside (Alt+F4, the task bar, the window manager) asks the quit question first.
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateDecoration();
  void CreateCommandRow();
  void CreatePatientFields();
  void CreateResultFields();
  void CreateExportComponents();
  void SetTabOrder();
  QLabel* AddLabel(const QString& text, const QRect& bounds, const QFont& font, Qt::Alignment alignment);
  TCommandPicture* AddCommand(const char* name, const QString& caption, int pictureX, int captionX,
                              int captionWidth, int pictureY = 88);

  void FormCreate();
  void EditNOMChange();
  void EditPRENOMChange();
  bool EditPRENOMKeyPress(const QKeyEvent& key);
  void ShowHelpForFocusedControl();
  void BuildWindowOfCommand(const QObject* picture);

  // The chart follows the record through these two: the title after every change of either name
  // field, the bars after every computation and reset.
  void UpdateChartTitle();
  void RefillChart();

  // True when results are shown that were computed from another height or weight than the ones
  // shown now; "Imprimer" and "Exporter" then compute first, so that page, sheet and window agree.
  bool ResultsOutOfDate() const;
  void BringResultsUpToDate();

  double ReadNumber(const QString& text) const;

  // The register's side of the window.
  void CreateRegisterCommands();
  // Files `record` (the fields as shown); false when nothing was filed (refused, not replaced,
  // failed), the box having said why.
  bool FileVisit(const TPatientRecord& record);
  // Moves the exam date to a new day, unless it holds another date than the day's.
  void FollowTheDay();
  void ShowStatus(const QString& text);
  void HideStatus();
  // A box with the register's sentence (its first letter raised) followed by `advice`.
  void ShowRegisterFailure(const ERegisterError& error, const QString& advice);

  const TFormatSettings FSettings;
  std::vector<std::pair<const TWorksheetField*, QWidget*>> FFieldWidgets;
  // Built on first use (ReportForm, AboutBox, SaveDialog). The report goes before the widgets
  // are destroyed, since it reads Chart1; the other two are children of the window.
  std::unique_ptr<TQuickReportImage> FQuickReportImage;
  TAboutForm* FAboutForm = nullptr;
  QFileDialog* FSaveDialogPDF = nullptr;
  std::function<TDateTimeParts()> FToday = NowParts;
  bool FActivatedOnce = false;
  // Set once quitting is decided (answered Yes) or the session is ending: closing then asks nothing.
  bool FClosingAllowed = false;
  std::optional<QString> FRegisterOption;
  std::unique_ptr<TPatientRegister> FPatientRegister;
  QTimer* FStatusTimer = nullptr;
  // The exam date the program last put in as the day's, and the timer that wakes at midnight.
  QString FExamDay;
  QTimer* FDayTimer = nullptr;
};
