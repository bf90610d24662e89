#include "app/Principal.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include "app/AboutForm.h"
#include "app/Accessibility.h"
#include "app/CommandPicture.h"
#include "app/CorpulixApplication.h"
#include "app/HelpComponent.h"
#include "app/SaveDialogPDF.h"
#include "app/Shortcuts.h"
#include "app/WindowPicture.h"
#include "app/controls/AutomaticDrag.h"
#include "app/controls/FieldWidget.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/FocusFrame.h"
#include "app/controls/MMJPanel.h"
#include "app/controls/Magnetic.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "app/controls/UrlLabel.h"
#include "app/controls/WindowLook.h"
#include "chart/Chart.h"
#include "chart/WeightChart.h"
#include "outputs/BitmapFromImage.h"
#include "outputs/ExportSheet.h"
#include "outputs/ExportSnapshot.h"
#include "outputs/QuickReportImage.h"
#include "platform/Color.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/NumberFormat.h"
#include "platform/SafeFileWrite.h"
#include "register/RegisterHistory.h"
#include "worksheet/ExportFileName.h"
#include "worksheet/FieldCatalogue.h"
#include "worksheet/ProgramTexts.h"
#include "worksheet/SavingFailureText.h"
#include "worksheet/WeightComputation.h"

namespace {

constexpr QSize kClientSize(704, 529);
constexpr int kFieldX = 208;
constexpr int kFieldWidth = 106;
constexpr int kCaptionX = 26;
constexpr int kCaptionWidth = 150;
constexpr int kUnitX = 150;
constexpr int kUnitWidth = 54;

const char kHelpFile[] = "help/index.html";
const char kQuitQuestion[] = "Voulez-vous vraiment quitter le programme ?           ";
const char kPrintQuestion[] = "Imprimer le contenu de la fiche en cours ?         ";
const char kCredit[] = "Logiciel conçu et réalisé par le Docteur Étienne Marcillac";

QString Utf8(const char* text) { return QString::fromUtf8(text); }

void SetTextColor(QWidget& widget, const QColor& color) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, color);
  widget.setPalette(palette);
}

}  // namespace

TForm1::TForm1(const TFormatSettings& settings)
    : QWidget(nullptr, Qt::FramelessWindowHint), FSettings(settings) {
  setWindowTitle(TCorpulixApplication::Title());
  setFixedSize(kClientSize);
  PrepareRoundedWindow(*this);
  setFont(ArialFont(11));  // the window's "MS Sans Serif"
  QPalette background = palette();
  background.setColor(QPalette::Window, ColorToQColor(clDarkOlive));
  setPalette(background);

  Magnetic1 = new TMagnetic(this, 10);
  Magnetic1->AddSurface(this);
  HHComp1 = std::make_unique<THelpComponent>(Utf8(kHelpFile), this);

  CreateDecoration();
  CreateCommandRow();
  CreateRegisterCommands();
  CreatePatientFields();
  CreateResultFields();
  MMJPanel1 = new TMMJPanel(QSize(345, 298), 32, this);
  MMJPanel1->setObjectName(QStringLiteral("MMJPanel1"));
  MMJPanel1->move(336, 150);
  Chart1 = new TChart(MMJPanel1);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setGeometry(kWeightChartBounds);
  BarSeries1 = ConfigureWeightChart(*Chart1, FSettings);
  CreateExportComponents();
  SetTabOrder();
  // Over every other control, so that its ring shows on top of the one it stands around.
  FocusFrame1 = new TFocusFrame(this);

  // Key preview: F1 reaches the window whichever of its controls has the focus.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::WindowShortcut);
  connect(help, &QShortcut::activated, this, &TForm1::ShowHelpForFocusedControl, Qt::QueuedConnection);

  // The session manager asks for the program's data before it ends the session; no question may
  // stop it then. The call is direct: the session goes on as soon as the signal returns.
  connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::SessionEnding, Qt::DirectConnection);

  FormCreate();
  FExamDay = EditEXAMEN->Text();
  FollowTheDay();
  MMJPanel1->setFocus();
  // Beyond the mouse: names for screen readers, and a key for every command.
  DescribeWorksheet(*this);
  InstallWorksheetShortcuts(*this);
}

TForm1::~TForm1() = default;

void TForm1::SetClock(std::function<TDateTimeParts()> today) { FToday = today ? std::move(today) : NowParts; }

QLabel* TForm1::AddLabel(const QString& text, const QRect& bounds, const QFont& font,
                         Qt::Alignment alignment) {
  auto* label = new QLabel(text, this);
  label->setGeometry(bounds);
  label->setFont(font);
  label->setAlignment(alignment);
  SetTextColor(*label, Qt::white);
  return label;
}

void TForm1::CreateDecoration() {
  AddWindowPicture(this, QStringLiteral(":/images/title.png"), QStringLiteral("ImageTitle"),
                   QRect(42, 24, 323, 60));
  AddWindowPicture(this, QStringLiteral(":/images/logo.png"), QStringLiteral("ImageLogo"),
                   QRect(598, 14, 70, 70));

  QLabel* heading =
      AddLabel(Utf8("Calculer le poids idéal"), QRect(42, 84, 0, 0), ArialFont(24), Qt::AlignLeft);
  heading->adjustSize();
  SetTextColor(*heading, ColorToQColor(clHeadingYellow));

  AddLabel(Utf8(kCredit), QRect(96, 466, 513, 25), ArialFont(19), Qt::AlignCenter);
  ContactLink = new TUrlLabel(Utf8(kContactAddress), QUrl(Utf8(kContactMailto)), this);
  ContactLink->setObjectName(QStringLiteral("ContactLink"));
  ContactLink->setFont(ArialFont(19));
  ContactLink->setAlignment(Qt::AlignCenter);
  ContactLink->setGeometry(230, 488, 245, 25);

  const struct {
    const char* Name;
    const char* Resource;
    QRect Bounds;
  } pictures[] = {{"ImageNaissance", ":/images/field-naissance.png", QRect(176, 198, 18, 18)},
                  {"ImageExamen", ":/images/field-examen.png", QRect(176, 222, 18, 18)},
                  {"ImageSexe", ":/images/field-sexe.png", QRect(174, 245, 20, 20)}};
  for (const auto& p : pictures) AddWindowPicture(this, Utf8(p.Resource), Utf8(p.Name), p.Bounds);
}

TCommandPicture* TForm1::AddCommand(const char* name, const QString& caption, int pictureX, int captionX,
                                    int captionWidth, int pictureY) {
  auto* picture = new TCommandPicture(QStringLiteral(":/images/cmd-%1.png").arg(Utf8(name)), this);
  picture->setGeometry(pictureX, pictureY, 32, 32);
  picture->SetCaption(caption);
  Magnetic1->AddSurface(picture);
  QLabel* label =
      AddLabel(caption, QRect(captionX, pictureY + 32, captionWidth, 18), ArialFont(11), Qt::AlignCenter);
  label->setObjectName(QStringLiteral("Caption-%1").arg(Utf8(name)));
  return picture;
}

void TForm1::CreateCommandRow() {
  Image1 = AddCommand("nouveau", QStringLiteral("Nouveau"), 352, 339, 57);
  Image10 = AddCommand("calculer", QStringLiteral("Calculer"), 400, 387, 57);
  Image11 = AddCommand("imprimer", QStringLiteral("Imprimer"), 448, 436, 55);
  Image12 = AddCommand("exporter", QStringLiteral("Exporter"), 496, 484, 55);
  Image7 = AddCommand("aide", QStringLiteral("Aide"), 544, 532, 55);
  Image3 = AddCommand("apropos", QStringLiteral("A propos"), 592, 580, 55);
  Image8 = AddCommand("quitter", QStringLiteral("Quitter"), 641, 630, 55);
  // Handlers run from the event loop, after the click has been delivered: an error they raise then
  // reaches the error box without unwinding through the toolkit's mouse handling.
  connect(Image1, &TCommandPicture::Clicked, this, &TForm1::Image1Click, Qt::QueuedConnection);
  connect(Image10, &TCommandPicture::Clicked, this, &TForm1::Image10Click, Qt::QueuedConnection);
  connect(Image11, &TCommandPicture::Clicked, this, &TForm1::Image11Click, Qt::QueuedConnection);
  connect(Image12, &TCommandPicture::Clicked, this, &TForm1::Image12Click, Qt::QueuedConnection);
  connect(Image7, &TCommandPicture::Clicked, this, &TForm1::Image7Click, Qt::QueuedConnection);
  connect(Image3, &TCommandPicture::Clicked, this, &TForm1::Image3Click, Qt::QueuedConnection);
  connect(Image8, &TCommandPicture::Clicked, this, &TForm1::PopupMenu1Popup, Qt::QueuedConnection);
  // The windows of these commands are built when the pointer first comes over their picture.
  for (TCommandPicture* command : {Image11, Image12, Image3}) command->installEventFilter(this);
}

void TForm1::CreatePatientFields() {
  // Where the patient's fields stand: the row of each caption and unit, and whether it is bold.
  const struct {
    std::string TPatientRecord::*Member;
    int Y;
    bool Bold;
  } rows[] = {{&TPatientRecord::Surname, 150, false},     {&TPatientRecord::FirstName, 174, false},
              {&TPatientRecord::BirthDate, 198, false},   {&TPatientRecord::ExamDate, 223, false},
              {&TPatientRecord::Sex, 247, false},         {&TPatientRecord::Height, 277, true},
              {&TPatientRecord::CurrentWeight, 301, true}};
  for (const auto& row : rows) {
    AddLabel(Utf8(FieldOf(row.Member).Caption), QRect(kCaptionX, row.Y, kCaptionWidth, 20),
             ArialFont(11, row.Bold), Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (const auto& row : rows) {
    if (*FieldOf(row.Member).Unit == '\0') continue;
    AddLabel(Utf8(FieldOf(row.Member).Unit), QRect(kUnitX, row.Y, kUnitWidth, 20), ArialFont(11),
             Qt::AlignRight | Qt::AlignVCenter);
  }

  EditNOM = new TFlatEdit(this);
  EditNOM->setObjectName(QStringLiteral("EditNOM"));
  EditNOM->setGeometry(kFieldX, 150, kFieldWidth, 20);
  EditNOM->SetUpperCase(true);
  EditNOM->setText(QStringLiteral("VEZIVODIDE"));

  EditPRENOM = new TFlatEdit(this);
  EditPRENOM->setObjectName(QStringLiteral("EditPRENOM"));
  EditPRENOM->setGeometry(kFieldX, 174, kFieldWidth, 20);
  EditPRENOM->setText(Utf8("Véronique"));
  EditPRENOM->installEventFilter(this);

  EditNAISSANCE = new TMaskEdit(FSettings.DateSeparator, this);
  EditNAISSANCE->setObjectName(QStringLiteral("EditNAISSANCE"));
  EditNAISSANCE->setGeometry(kFieldX, 198, kFieldWidth, 20);
  ApplyFlatLook(*EditNAISSANCE, Qt::white);
  EditNAISSANCE->SetText(QStringLiteral("21/08/1984"));

  EditEXAMEN = new TMaskEdit(FSettings.DateSeparator, this);
  EditEXAMEN->setObjectName(QStringLiteral("EditEXAMEN"));
  EditEXAMEN->setGeometry(kFieldX, 222, kFieldWidth, 20);
  ApplyFlatLook(*EditEXAMEN, Qt::white);
  EditEXAMEN->setReadOnly(true);
  EditEXAMEN->setCursor(Qt::ArrowCursor);
  TAutomaticDrag::Install(EditEXAMEN);

  EditSEXE = new QComboBox(this);
  EditSEXE->setObjectName(QStringLiteral("EditSEXE"));
  EditSEXE->setGeometry(kFieldX, 246, kFieldWidth, 19);
  EditSEXE->setEditable(false);
  EditSEXE->setView(new QListView(EditSEXE));  // a plain list whose item height the style sheet sets
  EditSEXE->setStyleSheet(
      QStringLiteral("QComboBox { background-color: white; color: black; border: 1px solid %1; "
                     "padding: 0px 2px; }"
                     "QComboBox QAbstractItemView { background-color: white; }"
                     "QComboBox QAbstractItemView::item { height: 13px; }")
          .arg(StyleSheetColor(clOlive)));
  for (const char* choice : FieldOf(&TPatientRecord::Sex).Choices) EditSEXE->addItem(Utf8(choice));
  EditSEXE->setCurrentIndex(-1);
  // The list has no menu of its own, yet a right-click on a combo box never reaches the window:
  // the window's filter asks the quit question for it.
  EditSEXE->installEventFilter(this);

  const TWorksheetField& height = FieldOf(&TPatientRecord::Height);
  EditTAILLE = new TIntSpinEdit(static_cast<int>(height.Minimum), static_cast<int>(height.Maximum),
                                static_cast<int>(height.Step), this);
  EditTAILLE->setObjectName(QStringLiteral("EditTAILLE"));
  EditTAILLE->setGeometry(kFieldX, 277, kFieldWidth, 20);
  EditTAILLE->SetValue(170);

  const TWorksheetField& weight = FieldOf(&TPatientRecord::CurrentWeight);
  EditACTUEL = new TFloatSpinEdit(weight.Minimum, weight.Maximum, weight.Step, FSettings, this);
  EditACTUEL->setObjectName(QStringLiteral("EditACTUEL"));
  EditACTUEL->setGeometry(kFieldX, 301, kFieldWidth, 20);
  EditACTUEL->SetValue(64.5);

  FFieldWidgets = {{&FieldOf(&TPatientRecord::Surname), EditNOM},
                   {&FieldOf(&TPatientRecord::FirstName), EditPRENOM},
                   {&FieldOf(&TPatientRecord::BirthDate), EditNAISSANCE},
                   {&FieldOf(&TPatientRecord::ExamDate), EditEXAMEN},
                   {&FieldOf(&TPatientRecord::Sex), EditSEXE},
                   {&FieldOf(&TPatientRecord::Height), EditTAILLE},
                   {&FieldOf(&TPatientRecord::CurrentWeight), EditACTUEL}};

  connect(EditNOM, &QLineEdit::textChanged, this, &TForm1::EditNOMChange);
  connect(EditPRENOM, &QLineEdit::textChanged, this, &TForm1::EditPRENOMChange);
}

void TForm1::CreateResultFields() {
  // Where the results stand: the row of each, and its field.
  const struct {
    std::string TPatientRecord::*Member;
    int Y;
    TFlatEdit** Field;
    const char* Name;
  } results[] = {{&TPatientRecord::BodyMassIndex, 325, &EDITIMC, "EDITIMC"},
                 {&TPatientRecord::IdealWeight, 356, &EditIDEAL, "EditIDEAL"},
                 {&TPatientRecord::MinimalWeight, 380, &EditMINIMAL, "EditMINIMAL"},
                 {&TPatientRecord::MaximalWeight, 404, &EditMAXIMAL, "EditMAXIMAL"},
                 {&TPatientRecord::DifferentialWeight, 428, &EditDIFFERENCE, "EditDIFFERENCE"}};
  for (const auto& r : results) {
    const TWorksheetField& shown = FieldOf(r.Member);
    AddLabel(Utf8(shown.Caption), QRect(kCaptionX, r.Y, kCaptionWidth, 20), ArialFont(11),
             Qt::AlignLeft | Qt::AlignVCenter);
    AddLabel(Utf8(shown.Unit), QRect(kUnitX, r.Y, kUnitWidth, 20), ArialFont(11),
             Qt::AlignRight | Qt::AlignVCenter);
    auto* field = new TFlatEdit(this);
    field->setObjectName(Utf8(r.Name));
    field->setGeometry(kFieldX, r.Y, kFieldWidth, 19);
    field->setReadOnly(true);
    field->SetColor(ColorToQColor(clResultYellow));
    field->setCursor(Qt::ArrowCursor);
    TAutomaticDrag::Install(field);
    *r.Field = field;
    FFieldWidgets.push_back({&shown, field});
  }
}

void TForm1::CreateExportComponents() {
  ImageCopy = new QLabel(this);
  ImageCopy->setObjectName(QStringLiteral("ImageCopy"));
  ImageCopy->setGeometry(800, 16, 105, 105);
  Chart2 = new TChart(this);
  Chart2->setObjectName(QStringLiteral("Chart2"));
  DesignSnapshotChart(*Chart2);
  ExportSheet = std::make_unique<TExportSheet>();
}

void TForm1::SetTabOrder() {
  // The design's tab order: 0 to 9, then 12 to 14 (no control holds 10 or 11). The chart panel (9)
  // holds the focus at start and the two spin boxes (13, 14) never take it: all three are
  // Qt::NoFocus, and setTabOrder ignores such a widget. So every control of the chain is a tab stop
  // while the chain is built, then gets its own policy back. Tab from the panel then reaches the sex
  // list and Shift+Tab the body-mass index, and Tab from any other control skips all three. The
  // contact link comes last, after the fields, so that their order stays the design's.
  QWidget* order[] = {EditDIFFERENCE, EditMAXIMAL, EditMINIMAL, EditIDEAL,  EditEXAMEN,
                      EditNAISSANCE,  EditPRENOM,  EditNOM,     EDITIMC,    MMJPanel1,
                      EditSEXE,       EditACTUEL,  EditTAILLE,  ContactLink};
  std::vector<std::pair<QWidget*, Qt::FocusPolicy>> policies;
  for (QWidget* widget : order) {
    policies.emplace_back(widget, widget->focusPolicy());
    widget->setFocusPolicy(Qt::TabFocus);
  }
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  for (const auto& [widget, policy] : policies) widget->setFocusPolicy(policy);
}

void TForm1::CenterOnScreen() { move(screen()->geometry().center() - QRect(QPoint(), size()).center()); }

void TForm1::FormCreate() {
  ShapeWindow(*this, RoundRectRegion(2, 2, kClientSize.width(), kClientSize.height(), 125, 125));
  UpdateChartTitle();
  EditNAISSANCE->SetText(QStringLiteral("12/09/1974"));
  EditEXAMEN->SetText(QString::fromStdString(FormatShortDate(NowParts(), FSettings)));
  EditSEXE->setCurrentIndex(1);
}

bool TForm1::event(QEvent* event) {
  // The computation runs when the window first becomes the active window, at start-up; later
  // activations (after a dialog, the help window or another program) leave the results alone.
  if (event->type() == QEvent::WindowActivate && !FActivatedOnce) {
    FActivatedOnce = true;
    QMetaObject::invokeMethod(this, &TForm1::Image10Click, Qt::QueuedConnection);
  }
  if (event->type() == QEvent::WindowActivate) FollowTheDay();
  return QWidget::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) BuildWindowOfCommand(watched);
  if (watched == EditPRENOM && event->type() == QEvent::KeyPress) {
    return EditPRENOMKeyPress(*static_cast<QKeyEvent*>(event));
  }
  if (watched == EditSEXE && event->type() == QEvent::ContextMenu) {
    event->accept();
    PopupMenu1Popup();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  ClipToShape(painter, *this);
  PaintHorizontalGradient(painter, rect(), ColorToQColor(clDarkOlive), ColorToQColor(clLightOlive));
  // Shape1: the white outline from (1, 1) to (703, 528).
  PaintRoundedOutline(painter, QRect(1, 1, 702, 527), 3, 131, Qt::white);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  PopupMenu1Popup();
}

TModalResult TForm1::ShowCenteredDialog(const QString& message, TMsgDlgType kind, TMsgDlgButtons buttons) {
  std::unique_ptr<QMessageBox> dialog = CreateMessageDialog(message, kind, buttons, this);
  CentreDialogOn(dialog.get(), this);
  return ExecMessageDialog(*dialog);
}

void TForm1::PopupMenu1Popup() {
  if (ShowCenteredDialog(Utf8(kQuitQuestion), mtConfirmation, mbYes | mbNo) != mrYes) return;
  FClosingAllowed = true;
  QApplication::quit();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!FClosingAllowed && ShowCenteredDialog(Utf8(kQuitQuestion), mtConfirmation, mbYes | mbNo) != mrYes) {
    event->ignore();
    return;
  }
  // The program ends as the last of its windows that keep it running closes.
  FClosingAllowed = true;
  event->accept();
}

void TForm1::SessionEnding() { FClosingAllowed = true; }

void TForm1::Image7Click() { HHComp1->DisplayIndex(); }

// No control of the window has a help context of its own, so F1 asks for context 0 whichever has
// the focus.
void TForm1::ShowHelpForFocusedControl() { HHComp1->ShowContext(0); }

void TForm1::Image3Click() { AboutBox().ShowCenteredOn(this); }

void TForm1::BuildWindowOfCommand(const QObject* picture) {
  // A pointer on its way to a click gives the window time to build before the click, so the
  // first print, export or about box opens as fast as the next ones.
  if (picture == Image11) ReportForm();
  if (picture == Image12) SaveDialog();
  if (picture == Image3) AboutBox();
}

TQuickReportImage& TForm1::ReportForm() {
  if (!FQuickReportImage) FQuickReportImage = std::make_unique<TQuickReportImage>(Chart1);
  return *FQuickReportImage;
}

TAboutForm& TForm1::AboutBox() {
  if (FAboutForm == nullptr) FAboutForm = new TAboutForm(this);
  return *FAboutForm;
}

QFileDialog& TForm1::SaveDialog() {
  if (FSaveDialogPDF == nullptr) {
    FSaveDialogPDF = CreateSaveDialogPDF(this, [this](QWidget* dialog) { SaveDialogPDFShow(dialog); });
  }
  return *FSaveDialogPDF;
}

void TForm1::Image11Click() {
  if (ShowCenteredDialog(Utf8(kPrintQuestion), mtConfirmation, mbYes | mbNo) != mrYes) return;
  // The page shows the fields, after bringing results computed from other measurements up to date.
  BringResultsUpToDate();
  TQuickReportImage& report = ReportForm();
  report.CopyRecord(Record());
  report.Print();
}

void TForm1::Image12Click() {
  const QString path = ExecSaveDialogPDF(SaveDialog(), PrepareExport());
  if (path.isEmpty()) return;
  WriteExport(path);
}

QString TForm1::PrepareExport() {
  // The snapshot and the sheet agree with the measurements shown: results computed from others are
  // brought up to date first.
  BringResultsUpToDate();
  // The snapshot goes straight into ImageCopy, never through the clipboard: whatever the user had
  // copied is still there after the export.
  ImageCopy->setPixmap(QPixmap::fromImage(RenderSnapshot(*Chart2, *Chart1)));
  show();
  raise();
  activateWindow();
  // The fields as they are shown, whatever the user answers next.
  const TPatientRecord record = Record();
  ExportSheet->CopyRecord(record);
  ExportSheet->SetSnapshot(BitmapFromImage(ImageCopy->pixmap().toImage()));
  return QString::fromStdString(DefaultExportFileName(record.Surname, record.FirstName, FToday(), FSettings));
}

void TForm1::WriteExport(const QString& path) {
  TSaveResult saved;
  try {
    saved = ExportSheet->Write(QFile::encodeName(path).toStdString());
  } catch (const ESaveError& failure) {
    // The saving library speaks English; the user reads why in French, with the file's name.
    throw Exception(SavingFailureSentence(path.toStdString(), failure));
  }
  if (saved.RepairedInterruptedSave)
    ShowCenteredDialog(QString::fromStdString(RepairedSaveSentence(path.toStdString())), mtInformation, mbOK);
}

void TForm1::SaveDialogPDFShow(QWidget* dialog) { dialog->move(x() + 104, y() + 130); }

void TForm1::EditNOMChange() { UpdateChartTitle(); }
void TForm1::EditPRENOMChange() { UpdateChartTitle(); }

bool TForm1::EditPRENOMKeyPress(const QKeyEvent& key) {
  // A key the first-name rule leaves as typed passes on to the field unchanged.
  const QString text = key.text();
  const int caret =
      EditPRENOM->hasSelectedText() ? EditPRENOM->selectionStart() : EditPRENOM->cursorPosition();
  const QString kept = FirstNameKeyText(text, caret);
  if (kept == text) return false;
  EditPRENOM->insert(kept);
  return true;
}

void TForm1::UpdateChartTitle() { SetWeightChartTitle(*Chart1, EditNOM->text(), EditPRENOM->text()); }

void TForm1::RefillChart() {
  RefillWeightChart(*BarSeries1, PoidsMinimal, PoidsIdeal, PoidsActuel, PoidsMaximal);
}

double TForm1::ReadNumber(const QString& text) const {
  return static_cast<double>(StrToFloat(text.toStdString(), FSettings));
}

void TForm1::Image10Click() {
  // The measurements are read one after the other: a weight that does not read leaves the height
  // taken and the results as they were.
  TailleCm = StrToInt(EditTAILLE->Text().toStdString());
  PoidsActuel = ReadNumber(EditACTUEL->Text());
  const TWeightResults results = ComputeWeightResults(TailleCm, PoidsActuel, FSettings);
  for (const auto& [field, widget] : FFieldWidgets) {
    if (field->Result != nullptr) SetFieldWidgetText(*widget, QString::fromStdString(results.*field->Result));
  }
  PoidsIdeal = results.PoidsIdeal;
  PoidsMinimal = results.PoidsMinimal;
  PoidsMaximal = results.PoidsMaximal;
  RefillChart();
}

bool TForm1::ResultsOutOfDate() const {
  // After "Nouveau" there are no results to bring up to date: they stay empty.
  if (EditIDEAL->text().isEmpty()) return false;
  try {
    return StrToInt(EditTAILLE->Text().toStdString()) != TailleCm ||
           ReadNumber(EditACTUEL->Text()) != PoidsActuel;
  } catch (const EConvertError&) {
    return true;  // the computation then tells the user which measurement does not read
  }
}

void TForm1::BringResultsUpToDate() {
  if (ResultsOutOfDate()) Image10Click();
}

QWidget* TForm1::FieldWidget(const TWorksheetField& field) const {
  for (const auto& [shown, widget] : FFieldWidgets)
    if (shown == &field) return widget;
  return nullptr;
}

TPatientRecord TForm1::Record() const {
  return BuildRecord([this](const TWorksheetField& field) {
    const QWidget* widget = FieldWidget(field);
    return widget != nullptr ? FieldWidgetText(*widget).toStdString() : std::string();
  });
}

void TForm1::Image1Click() {
  // Every field the user fills, and every result, back to what "Nouveau" leaves. The exam date is
  // the day's: the one it showed unless a visit opened from the register (or a night gone by) left
  // another date there, which the next patient's visit must not take.
  for (const auto& [field, widget] : FFieldWidgets) {
    const QString text = field->Kind == fkToday ? QString::fromStdString(FormatShortDate(FToday(), FSettings))
                                                : QString::fromStdString(DefaultText(*field, FSettings));
    if (field->Kind != fkToday || FieldWidgetText(*widget) != text) SetFieldWidgetText(*widget, text);
  }
  FExamDay = EditEXAMEN->Text();
  PoidsActuel = PoidsIdeal = PoidsMinimal = PoidsMaximal = 0;
  RefillChart();
  EditNOM->setFocus();
}

// ---- The patient register: "Enregistrer", "Registre", the context menu, an opened visit ----

namespace {

// Where the register's two commands stand: a pair above the row, in the free band between the
// title and the logo, over "Imprimer" and "Exporter" (the two other ways a visit leaves the
// screen). Their captions are longer than the row's, so the pair is 64 px apart, not 48.
constexpr int kRegisterCommandsY = 28;
constexpr int kEnregistrerX = 440;
constexpr int kRegistreX = 504;
// The status text: under the heading, over the patient's fields.
constexpr QRect kStatusBounds(42, 116, 290, 30);
// How long the status text stays.
constexpr int kStatusMilliseconds = 5000;

const char kReplaceQuestion[] = "Remplacer la visite du %1\u00a0?";
const char kNoName[] =
    "Le registre range les visites sous le nom du patient\u00a0: saisissez son nom ou son prénom, puis "
    "enregistrez la fiche.";
const char kRefusedAdvice[] =
    "Rien n'a été enregistré\u00a0: corrigez la fiche, puis enregistrez-la de nouveau.";
const char kFilingAdvice[] =
    "La visite n'est pas enregistrée et reste à l'écran\u00a0: vous pouvez réessayer, l'imprimer ou "
    "l'exporter.";
const char kOpeningAdvice[] =
    "La fiche reste à l'écran telle quelle\u00a0: vous pouvez l'imprimer ou l'exporter. Corpulix essaiera "
    "de nouveau d'ouvrir le registre à la prochaine commande qui s'en sert.";

// An ISO date ("2027-01-02") as the date fields show it.
QString ShortDateOf(const QString& iso, const TFormatSettings& settings) {
  const QStringList parts = iso.split(QLatin1Char('-'));
  if (parts.size() != 3) return {};
  return QString::fromStdString(FormatShortDate(
      {.Year = parts[0].toInt(), .Month = parts[1].toInt(), .Day = parts[2].toInt()}, settings));
}

// Whether the register holds a visit of the entry's patient on the entry's exam date.
bool HasVisitOnDate(TPatientRegister& patientRegister, const TRegisterEntry& entry) {
  const std::optional<TRegisterPatient> patient = patientRegister.FindPatient(entry.Identity);
  if (!patient) return false;
  for (const TRegisterVisit& visit : patientRegister.Visits(patient->Id)) {
    if (visit.Measures.ExamDate == entry.Measures.ExamDate) return true;
  }
  return false;
}

}  // namespace

void TForm1::CreateRegisterCommands() {
  Image13 = AddCommand("enregistrer", QStringLiteral("Enregistrer"), kEnregistrerX, kEnregistrerX - 16, 64,
                       kRegisterCommandsY);
  Image14 =
      AddCommand("registre", QStringLiteral("Registre"), kRegistreX, kRegistreX - 16, 64, kRegisterCommandsY);
  connect(Image13, &TCommandPicture::Clicked, this, &TForm1::Image13Click, Qt::QueuedConnection);
  connect(Image14, &TCommandPicture::Clicked, this, &TForm1::Image14Click, Qt::QueuedConnection);

  StatusText = AddLabel(QString(), kStatusBounds, ArialFont(11, true), Qt::AlignLeft | Qt::AlignTop);
  StatusText->setObjectName(QStringLiteral("StatusText"));
  StatusText->setWordWrap(true);
  SetTextColor(*StatusText, ColorToQColor(clHeadingYellow));
  StatusText->hide();
  FStatusTimer = new QTimer(this);
  FStatusTimer->setSingleShot(true);
  FStatusTimer->setInterval(kStatusMilliseconds);
  connect(FStatusTimer, &QTimer::timeout, this, &TForm1::HideStatus);

  FDayTimer = new QTimer(this);
  FDayTimer->setSingleShot(true);
  FDayTimer->setTimerType(Qt::VeryCoarseTimer);
  connect(FDayTimer, &QTimer::timeout, this, &TForm1::FollowTheDay);
}

void TForm1::FollowTheDay() {
  // The exam date follows the day as long as it is the day the program put there: a window left
  // open overnight files the morning's visits under their own date. A date that came with an opened
  // visit stays. Checked at midnight, and again whenever the window becomes active and before a
  // visit is filed, since a timer does not run while the computer sleeps.
  const TDateTimeParts now = FToday();
  const QString today = QString::fromStdString(FormatShortDate(now, FSettings));
  if (!FExamDay.isEmpty() && EditEXAMEN->Text() == FExamDay && today != FExamDay) {
    EditEXAMEN->SetText(today);
    FExamDay = today;
  }
  const int sinceMidnight = ((now.Hour * 60 + now.Minute) * 60 + now.Second) * 1000 + now.Millisecond;
  FDayTimer->start(std::max(1000, 24 * 3600 * 1000 - sinceMidnight + 1000));
}

void TForm1::ShowRegisterFailure(const ERegisterError& error, const QString& advice) {
  // The register's sentence starts a box: a capital, and French typography's non-breaking spaces
  // inside « » and before a colon.
  QString sentence = error.Message()
                         .replace(QStringLiteral(" :"), QStringLiteral("\u00a0:"))
                         .replace(QStringLiteral("« "), QStringLiteral("«\u00a0"))
                         .replace(QStringLiteral(" »"), QStringLiteral("\u00a0»"));
  if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
  ShowCenteredDialog(sentence + QStringLiteral("\n\n") + advice, mtError, mbOK);
}

TPatientRegister* TForm1::PatientRegister() {
  if (FPatientRegister) return FPatientRegister.get();
  try {
    // Kept only once open: a register that fails to open leaves nothing behind to half-use.
    FPatientRegister = TPatientRegister::Open(ResolveRegisterAddress(FRegisterOption));
  } catch (const ERegisterError& failure) {
    ShowRegisterFailure(failure, Utf8(kOpeningAdvice));
    return nullptr;
  }
  return FPatientRegister.get();
}

void TForm1::Image13Click() {
  // The register gets the visit as the window shows it, its results brought up to date first as
  // for the page and the sheet (the register keeps the measurements; the results follow them).
  FollowTheDay();
  BringResultsUpToDate();
  FileVisit(Record());
}

bool TForm1::FileVisit(const TPatientRecord& record) {
  if (record.Surname.empty() && record.FirstName.empty()) {
    ShowCenteredDialog(Utf8(kNoName), mtWarning, mbOK);
    return false;
  }
  TRegisterEntry entry;
  try {
    entry = RegisterEntryOf(record, QString(), FSettings);
  } catch (const ERegisterError& refused) {
    ShowRegisterFailure(refused, Utf8(kRefusedAdvice));
    return false;
  }
  TPatientRegister* patientRegister = PatientRegister();
  if (patientRegister == nullptr) return false;
  const QString examDate = QString::fromStdString(record.ExamDate);
  TFilingOutcome outcome;
  try {
    if (HasVisitOnDate(*patientRegister, entry)) {
      // Replacing cannot be undone: "Non" is the default.
      std::unique_ptr<QMessageBox> question =
          CreateMessageDialog(Utf8(kReplaceQuestion).arg(examDate), mtConfirmation, mbYes | mbNo, this);
      for (QAbstractButton* button : question->buttons()) {
        if (question->buttonRole(button) == QMessageBox::NoRole)
          question->setDefaultButton(qobject_cast<QPushButton*>(button));
      }
      CentreDialogOn(question.get(), this);
      if (ExecMessageDialog(*question) != mrYes) return false;
    }
    outcome = patientRegister->FileVisit(entry.Identity, entry.Sex, entry.Measures);
  } catch (const ERegisterError& failure) {
    ShowRegisterFailure(failure, Utf8(kFilingAdvice));
    return false;
  }
  const QString count = outcome.VisitCount == 1 ? QStringLiteral("1 visite")
                                                : QStringLiteral("%1 visites").arg(outcome.VisitCount);
  ShowStatus((outcome.Replaced ? QStringLiteral("Visite du %1 remplacée (%2 du patient au registre).")
                               : QStringLiteral("Visite du %1 enregistrée (%2 du patient au registre)."))
                 .arg(examDate, count));
  emit VisitFiled(outcome.PatientId);
  return true;
}

void TForm1::ShowStatus(const QString& text) {
  StatusText->setText(text);
  StatusText->setAccessibleName(text);
  // Hidden and shown again: a screen reader announces the text each time it appears, also when
  // a second visit is filed while the first one's text still stands.
  StatusText->hide();
  StatusText->show();
  FStatusTimer->start();
  Image13->SetNote(text);
  // A pointer resting on the picture (a click) sees the note at once.
  if (Image13->underMouse()) QToolTip::showText(QCursor::pos(), Image13->toolTip(), Image13);
}

void TForm1::HideStatus() {
  StatusText->hide();
  StatusText->clear();
  Image13->SetNote(QString());
}

void TForm1::Image14Click() {
  if (TPatientRegister* patientRegister = PatientRegister()) emit RegisterWindowRequested(*patientRegister);
}

void TForm1::OpenVisit(const TRegisterPatient& patient, const TRegisterVisit& visit) {
  // Each text as the field would hold it once typed: the surname's edit keeps capitals, the first
  // name's first letter follows its rule, the dates go through their masks, the sex is an item of
  // the list, and the measurements are steps of their boxes.
  const TPatientIdentity& identity = patient.Identity;
  const QString firstName = identity.FirstName.isEmpty()
                                ? QString()
                                : FirstNameKeyText(identity.FirstName.left(1), 0) + identity.FirstName.mid(1);
  const QString sex = patient.Sex == QLatin1String("M")   ? QStringLiteral("Masculin")
                      : patient.Sex == QLatin1String("F") ? Utf8("Féminin")
                                                          : QString();
  SetFieldWidgetText(*EditNOM, UpperCaseEachCharacter(identity.Surname));
  SetFieldWidgetText(*EditPRENOM, firstName);
  SetFieldWidgetText(*EditNAISSANCE,
                     identity.BirthDate.isEmpty()
                         ? QString::fromStdString(DefaultText(FieldOf(&TPatientRecord::BirthDate), FSettings))
                         : ShortDateOf(identity.BirthDate, FSettings));
  SetFieldWidgetText(*EditEXAMEN, ShortDateOf(visit.Measures.ExamDate, FSettings));
  SetFieldWidgetText(*EditSEXE, sex);
  EditTAILLE->SetValue(visit.Measures.HeightCm);
  EditACTUEL->SetValue(visit.Measures.WeightHalfKg / 2.0);
  Image10Click();
}
