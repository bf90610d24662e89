/*
 * Runs the patient register's window: a search field filters the patient list, the chosen
 * patient's visits fill a second list and a weight curve, and buttons or keys open, delete or
 * export. Search, sorting and Reload change the patient model; a new current row leads to
 * PatientChosen, then ShowPatient reads the history and fills the rest. FShownPatient holds the id
 * whose visits are on show, 0 for nobody, and commands act only when it matches the list's current
 * row. Commands copy the patient before opening a box or calling the register. When the register
 * becomes unavailable, the window says so and closes.
 */
#include "app/registerwindow/RegisterWindow.h"

#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/SaveDialogPDF.h"
#include "app/controls/MessageDialog.h"
#include "app/controls/WindowLook.h"
#include "app/registerwindow/PatientListModel.h"
#include "app/registerwindow/PatientSearch.h"
#include "app/registerwindow/VisitListModel.h"
#include "app/registerwindow/WeightTrendView.h"
#include "outputs/HistoryDocument.h"
#include "outputs/WeightTrendData.h"
#include "platform/Color.h"
#include "platform/SafeFileWrite.h"
#include "register/PatientDataExport.h"
#include "register/RegisterHistory.h"
#include "worksheet/ExportFileName.h"
#include "worksheet/SavingFailureText.h"
#include "worksheet/WeightTrend.h"

namespace {

const QChar kNbsp(0x00A0);

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// French typography: a non-breaking space before « : ; ? ! » and inside the quotation marks.
QString Quoted(const QString& text) { return QStringLiteral("«%1%2%1»").arg(kNbsp).arg(text); }

QString NameOf(const TRegisterPatient& patient) {
  // The trim removes the space left over when the surname or the first name is empty.
  return (patient.Identity.Surname + QLatin1Char(' ') + patient.Identity.FirstName).trimmed();
}

// The register's sentence as a box says it: a capital first, a full stop last.
QString BoxSentence(const QString& message) {
  QString sentence = message.trimmed();
  if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
  if (!sentence.endsWith(QLatin1Char('.'))) sentence += QLatin1Char('.');
  return sentence;
}

// The save dialog of the data export: Qt's own file dialog in the program's French, as the
// sheet's export has, for JSON files.
class TDataSaveDialog final : public QFileDialog {
public:
  explicit TDataSaveDialog(QWidget* parent) : QFileDialog(parent) {
    // The French labels and the hidden sidebar below belong to Qt's own dialog; a native one need
    // not follow them.
    setOption(DontUseNativeDialog);
    setAcceptMode(AcceptSave);
    setWindowTitle(Utf8("Exporter les données du patient"));
    setLabelText(LookIn, Utf8("Voir dans\u00A0:"));
    setLabelText(FileName, Utf8("&Nom de fichier\u00A0:"));
    setLabelText(FileType, Utf8("Fichiers de type\u00A0:"));
    setLabelText(Accept, QStringLiteral("&Enregistrer"));
    setLabelText(Reject, QStringLiteral("Annuler"));
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QStringLiteral("json"));
    setNameFilter(QStringLiteral("Fichiers JSON (*.json)"));
    if (auto* places = findChild<QWidget*>(QStringLiteral("sidebar"))) places->hide();
  }

  // Asks in the program's own box before an existing file is replaced, « Non » by default.
  void accept() override {
    const QFileInfo chosen(selectedFiles().value(0));
    // A new name needs no question. A folder goes to the base class as well, which enters it
    // instead of ending the dialog.
    if (!chosen.exists() || chosen.isDir()) {
      QFileDialog::accept();
      return;
    }
    std::unique_ptr<QMessageBox> question = CreateMessageDialog(
        SaveDialogPDFReplaceQuestion(chosen.fileName()), mtConfirmation, mbYes | mbNo, this);
    for (QAbstractButton* button : question->buttons()) {
      if (question->buttonRole(button) == QMessageBox::NoRole)
        question->setDefaultButton(qobject_cast<QPushButton*>(button));
    }
    // After any answer but yes the file dialog stays open, so the user can choose another name.
    if (ExecMessageDialog(*question) != mrYes) return;
    // Qt would ask its own question about the same file inside accept. It is silenced for this one
    // call, then allowed again.
    setOption(DontConfirmOverwrite, true);
    QFileDialog::accept();
    setOption(DontConfirmOverwrite, false);
  }
};

QString ChooseDataFile(QWidget* parent, const QString& proposedName) {
  TDataSaveDialog dialog(parent);
  dialog.setDirectory(InitialExportFolder());
  dialog.selectFile(proposedName);
  // A cancelled dialog gives an empty path, which ExportChosen takes as nothing to do.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

// Where the printed history goes: the sheet's own PDF save dialog, made for this one question.
QString ChooseHistoryFile(QWidget* parent, const QString& proposedName) {
  const std::unique_ptr<QFileDialog> dialog(CreateSaveDialogPDF(parent, {}));
  return ExecSaveDialogPDF(*dialog, proposedName);
}

QPushButton* CommandButton(const char* text, const char* description, QWidget* parent) {
  auto* button = new QPushButton(Utf8(text), parent);
  QString name = Utf8(text);
  // The & marks the Alt key in the visible text; a screen reader should not be given it as part of
  // the name.
  name.remove(QLatin1Char('&'));
  button->setAccessibleName(name);
  button->setAccessibleDescription(Utf8(description));
  button->setToolTip(Utf8(description));
  button->setAutoDefault(false);
  return button;
}

QTableView* ListView(QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setAlternatingRowColors(true);
  view->setWordWrap(false);
  // Tab leaves the list instead of walking through its cells, which the tab order set in
  // BuildControls counts on.
  view->setTabKeyNavigation(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The row height follows the font: a text height of 16 pixels gives rows of 24.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  return view;
}

}  // namespace

TRegisterWindow::TRegisterWindow(TPatientRegister& patientRegister, QWidget* parent)
    : QWidget(parent, Qt::Window),
      FRegister(patientRegister),
      FSettings(TFormatSettings::FromLocale()),
      FToday(NowParts),
      FChooser([this](const QString& name) { return ChooseDataFile(this, name); }),
      FHistoryChooser([this](const QString& name) { return ChooseHistoryFile(this, name); }) {
  setObjectName(QStringLiteral("RegisterWindow"));
  setWindowTitle(QStringLiteral("Registre des patients"));
  setAccessibleName(QStringLiteral("Registre des patients"));
  FHelp = std::make_unique<THelpComponent>(QStringLiteral("help/registre.html"), this);
  // The models have to exist before BuildControls, which attaches them to the views and connects
  // to the selection models this creates. The patient model keeps a reference to FSettings, not a
  // copy.
  FPatients = new TPatientListModel(FRegister, FSettings, this);
  FVisits = new TVisitListModel(FSettings, this);
  BuildControls();
  // A failure met inside the view's own calls (a page fetched as it scrolls) is said once the
  // view is done, never from inside it.
  connect(FPatients, &TPatientListModel::RegisterFailed, this, &TRegisterWindow::RegisterFailed,
          Qt::QueuedConnection);
  setMinimumSize(940, 600);
  resize(1160, 720);
  // Puts the window in its empty state without reading the register; the first read waits for
  // showEvent.
  ShowPatient(nullptr, {});
}

TRegisterWindow::~TRegisterWindow() = default;

void TRegisterWindow::BuildControls() {
  const QString olive = StyleSheetColor(clOlive);
  const QString darkOlive = StyleSheetColor(clDarkOlive);
  // The rules with a # match the object names given to the widgets below, so a widget whose object
  // name changes loses its style unless the rule changes with it.
  setStyleSheet(
      QStringLiteral(
          "TRegisterWindow { background: rgb(247, 247, 238); }"
          "QLabel#Title { color: %1; font-size: 20px; font-weight: bold; }"
          "QLabel#Caption { color: %2; font-weight: bold; }"
          "QLabel#Count, QLabel#Status { color: rgb(70, 70, 60); }"
          "QLineEdit { padding: 4px 6px; border: 1px solid %1; border-radius: 3px; background: white; }"
          "QLineEdit:focus, QTableView:focus { border: 2px solid %2; }"
          "QTableView { background: white; alternate-background-color: rgb(246, 246, 232);"
          " border: 1px solid rgb(190, 190, 160); selection-background-color: %1;"
          " selection-color: white; gridline-color: rgb(228, 228, 210); }"
          "QHeaderView::section { background: rgb(232, 232, 205); color: %2; padding: 4px 6px;"
          " border: none; border-right: 1px solid rgb(210, 210, 180); border-bottom: 1px solid %1; }"
          "QPushButton { padding: 5px 12px; }")
          .arg(olive, darkOlive));

  auto* title = new QLabel(QStringLiteral("Registre des patients"), this);
  title->setObjectName(QStringLiteral("Title"));
  title->setAccessibleName(title->text());

  auto* searchLabel = new QLabel(Utf8("&Rechercher\u00A0:"), this);
  SearchEdit = new QLineEdit(this);
  SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  SearchEdit->setClearButtonEnabled(true);
  // The clear button Qt adds shows only a picture: a screen reader would find an unnamed button.
  for (QToolButton* clear : SearchEdit->findChildren<QToolButton*>()) {
    clear->setAccessibleName(QStringLiteral("Effacer la recherche"));
    clear->setToolTip(QStringLiteral("Effacer la recherche"));
  }
  SearchEdit->setPlaceholderText(Utf8("début du nom ou du prénom, ou date de naissance"));
  SearchEdit->setMinimumWidth(340);
  SearchEdit->setAccessibleName(QStringLiteral("Rechercher un patient"));
  // This description holds until the first ShowCount, which replaces it with one that starts with
  // the number of patients.
  SearchEdit->setAccessibleDescription(
      Utf8("Début du nom ou du prénom, sans se soucier des accents ni des majuscules, ou date de "
           "naissance (JJ/MM/AAAA, MM/AAAA ou AAAA)\u00A0; la liste des patients suit la frappe. "
           "Flèche bas ou Entrée\u00A0: aller à la liste."));
  searchLabel->setBuddy(SearchEdit);
  CountLabel = new QLabel(this);
  CountLabel->setObjectName(QStringLiteral("Count"));

  PatientList = ListView(this);
  PatientList->setObjectName(QStringLiteral("PatientList"));
  PatientList->setModel(FPatients);
  PatientList->setAccessibleName(QStringLiteral("Patients"));
  PatientList->setAccessibleDescription(
      Utf8("Entrée\u00A0: ouvrir la dernière visite dans la fiche\u00A0; Suppr\u00A0: supprimer le "
           "patient\u00A0; Ctrl+1 à Ctrl+6\u00A0: trier par la colonne de ce rang, une seconde fois en "
           "ordre inverse."));
  QHeaderView* header = PatientList->horizontalHeader();
  // Set before the connection below, so it triggers no read. It shows the order the model starts
  // with, and the two have to stay the same.
  header->setSortIndicator(TPatientListModel::pcSurname, Qt::AscendingOrder);
  header->setSortIndicatorShown(true);
  header->setSectionsClickable(true);
  // Both a click on a header and SortBy arrive here. Sorting resets the model and with it the
  // view's current row, so the patient is found again by id among the rows just read.
  connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
    const int64_t chosen = FShownPatient;
    FPatients->sort(column, order);
    KeepChosen(chosen);
  });
  // One width for each column of the model, in its order. They add up to 584; with the 4 and the
  // scroll bar's width added, the list's minimum width keeps all the columns in view.
  const int widths[] = {148, 118, 92, 50, 112, 64};
  int listWidth = 4 + PatientList->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < TPatientListModel::pcColumnCount; ++column) {
    PatientList->setColumnWidth(column, widths[column]);
    listWidth += widths[column];
  }
  PatientList->setMinimumWidth(listWidth);
  header->setStretchLastSection(true);

  TrendView = new TWeightTrendView(this);
  TrendView->setObjectName(QStringLiteral("TrendView"));

  VisitsCaption = new QLabel(this);
  VisitsCaption->setObjectName(QStringLiteral("Caption"));
  VisitList = ListView(this);
  VisitList->setObjectName(QStringLiteral("VisitList"));
  VisitList->setModel(FVisits);
  VisitList->setAccessibleDescription(
      Utf8("Les visites du patient, la plus récente en premier, avec les résultats de la fiche. "
           "Entrée\u00A0: ouvrir la visite dans la fiche\u00A0; Suppr\u00A0: supprimer la visite."));
  for (int column = 0; column < TVisitListModel::vcColumnCount; ++column)
    VisitList->setColumnWidth(column, column == 0 ? 96 : 104);
  VisitList->horizontalHeader()->setStretchLastSection(true);
  // The caption's text, set in ShowPatient, has its & before the t: with this buddy, Alt+T moves
  // the focus to the list of visits.
  VisitsCaption->setBuddy(VisitList);

  OpenButton = CommandButton("&Ouvrir dans la fiche",
                             "Ouvre la visite choisie dans la fiche, la plus récente si aucune ne l'est "
                             "(Entrée dans les listes, Alt+O)",
                             this);
  DeleteVisitButton =
      CommandButton("Supprimer la &visite",
                    "Supprime la visite choisie du registre, après confirmation (Suppr dans la "
                    "liste des visites, Alt+V)",
                    this);
  DeletePatientButton = CommandButton("Supprimer le &patient",
                                      "Supprime le patient et toutes ses visites du registre, après "
                                      "confirmation (Suppr dans la liste des patients, Alt+P)",
                                      this);
  ExportDataButton =
      CommandButton("Exporter les &données du patient",
                    "Enregistre le patient et ses visites dans un fichier JSON, mesures codées "
                    "LOINC avec leurs unités UCUM (Alt+D)",
                    this);
  ExportHistoryButton =
      CommandButton("Exporter l'&historique",
                    "Enregistre l'historique du patient en PDF : la courbe du poids, les "
                    "résultats de la dernière visite et le tableau de toutes ses visites (Alt+H)",
                    this);
  CloseButton = CommandButton("&Fermer", "Ferme le registre (Échap, Alt+F)", this);
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("Status"));

  // The layout: the search over the patients and the trend side by side, the visits below, the
  // commands at the foot.
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(searchLabel);
  searchRow->addWidget(SearchEdit, 1);
  searchRow->addSpacing(12);
  searchRow->addWidget(CountLabel, 1);

  auto* top = new QSplitter(Qt::Horizontal, this);
  top->addWidget(PatientList);
  top->addWidget(TrendView);
  top->setStretchFactor(0, 5);
  top->setStretchFactor(1, 4);
  top->setChildrenCollapsible(false);
  // The splitter shares out its real width in proportion to these two sizes, so they need not add
  // up to it.
  top->setSizes({listWidth, 1000 - listWidth});

  auto* visitsBox = new QWidget(this);
  auto* visitsLayout = new QVBoxLayout(visitsBox);
  visitsLayout->setContentsMargins(0, 4, 0, 0);
  visitsLayout->setSpacing(4);
  visitsLayout->addWidget(VisitsCaption);
  visitsLayout->addWidget(VisitList);
  auto* middle = new QSplitter(Qt::Vertical, this);
  middle->addWidget(top);
  middle->addWidget(visitsBox);
  middle->setStretchFactor(0, 3);
  middle->setStretchFactor(1, 2);
  middle->setChildrenCollapsible(false);

  auto* commands = new QHBoxLayout;
  commands->addWidget(OpenButton);
  commands->addSpacing(8);
  commands->addWidget(DeleteVisitButton);
  commands->addWidget(DeletePatientButton);
  commands->addSpacing(8);
  commands->addWidget(ExportHistoryButton);
  commands->addWidget(ExportDataButton);
  commands->addStretch(1);
  commands->addWidget(CloseButton);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 10);
  layout->setSpacing(8);
  layout->addWidget(title);
  layout->addLayout(searchRow);
  layout->addWidget(middle, 1);
  layout->addLayout(commands);
  layout->addWidget(StatusLabel);

  // Tab goes from the patients to their visits first and only then to the curve, although the
  // curve stands beside the patients on the screen.
  setTabOrder(SearchEdit, PatientList);
  setTabOrder(PatientList, VisitList);
  setTabOrder(VisitList, TrendView);
  setTabOrder(TrendView, OpenButton);
  setTabOrder(OpenButton, DeleteVisitButton);
  setTabOrder(DeleteVisitButton, DeletePatientButton);
  setTabOrder(DeletePatientButton, ExportHistoryButton);
  setTabOrder(ExportHistoryButton, ExportDataButton);
  setTabOrder(ExportDataButton, CloseButton);

  connect(SearchEdit, &QLineEdit::textChanged, this, &TRegisterWindow::Search);
  // setModel gives a view a new selection model, so these connections have to come after it; a
  // model set later would leave them on the old one.
  connect(PatientList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TRegisterWindow::PatientChosen);
  // SetFilter, ShowNobody, Refresh and a new sort order all reset the model, so the count is
  // written again after each. Pages fetched later insert rows without a reset, and the total does
  // not change with them.
  connect(FPatients, &QAbstractItemModel::modelReset, this, &TRegisterWindow::ShowCount);
  connect(VisitList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TRegisterWindow::UpdateCommands);
  connect(PatientList, &QAbstractItemView::doubleClicked, this, &TRegisterWindow::OpenInWorksheet);
  connect(VisitList, &QAbstractItemView::doubleClicked, this, &TRegisterWindow::OpenInWorksheet);
  connect(OpenButton, &QPushButton::clicked, this, &TRegisterWindow::OpenInWorksheet);
  connect(DeleteVisitButton, &QPushButton::clicked, this, &TRegisterWindow::DeleteVisit);
  connect(DeletePatientButton, &QPushButton::clicked, this, &TRegisterWindow::DeletePatient);
  connect(ExportHistoryButton, &QPushButton::clicked, this, &TRegisterWindow::ExportHistory);
  connect(ExportDataButton, &QPushButton::clicked, this, &TRegisterWindow::ExportPatientData);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { FHelp->DisplayIndex(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  // The filter sees the keys of these three widgets before they do, so Enter, Delete and the arrow
  // can be given the window's meaning instead of the widget's own.
  for (QWidget* watched : {static_cast<QWidget*>(SearchEdit), static_cast<QWidget*>(PatientList),
                           static_cast<QWidget*>(VisitList)}) {
    watched->installEventFilter(this);
  }
}

void TRegisterWindow::SetFormatSettings(const TFormatSettings& settings) {
  // The patient model reads this same object at each use, so the assignment reaches it. Reload
  // then rewrites the dates and reads the search text again, because « 03/04/1974 » may now mean
  // another day.
  FSettings = settings;
  Reload();
}

void TRegisterWindow::SetClock(std::function<TDateTimeParts()> today) {
  // An empty function puts the default back, so FToday can be called without a test. The two file
  // choosers below follow the same rule.
  FToday = today ? std::move(today) : std::function<TDateTimeParts()>(NowParts);
}

void TRegisterWindow::SetDataFileChooser(std::function<QString(const QString&)> chooser) {
  FChooser = chooser ? std::move(chooser)
                     : std::function<QString(const QString&)>(
                           [this](const QString& name) { return ChooseDataFile(this, name); });
}

void TRegisterWindow::SetHistoryFileChooser(std::function<QString(const QString&)> chooser) {
  FHistoryChooser = chooser ? std::move(chooser)
                            : std::function<QString(const QString&)>(
                                  [this](const QString& name) { return ChooseHistoryFile(this, name); });
}

void TRegisterWindow::SetHelpViewer(std::unique_ptr<THelpViewer> viewer) {
  FHelp->SetViewer(std::move(viewer));
}

void TRegisterWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A failure closes the window with this flag set, and Reload does nothing while it is. Showing
  // the window again counts as a new attempt.
  FFailing = false;
  Reload();
  SearchEdit->setFocus(Qt::OtherFocusReason);
}

bool TRegisterWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (watched == SearchEdit) {
    // From the search field, Down or Enter goes to the list and chooses the first patient if none
    // is current. With an empty list the key stays with the field.
    if ((key->key() == Qt::Key_Down || enter) && FPatients->rowCount() > 0) {
      if (!PatientList->currentIndex().isValid()) Select(PatientList, 0);
      PatientList->setFocus(Qt::TabFocusReason);
      return true;
    }
    return false;
  }
  if (enter && key->modifiers() == Qt::NoModifier) {
    OpenInWorksheet();
    return true;
  }
  if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
    if (watched == VisitList)
      DeleteVisit();
    else
      DeletePatient();
    return true;
  }
  if (watched == PatientList && key->modifiers() == Qt::ControlModifier && key->key() >= Qt::Key_1 &&
      key->key() < Qt::Key_1 + static_cast<int>(TPatientListModel::pcColumnCount)) {
    // The digit keys follow one another, so the distance from Key_1 is the column: Ctrl+3 gives 2,
    // the birth date.
    SortBy(key->key() - Qt::Key_1);
    return true;
  }
  return false;
}

// Only moves the header's sort indicator; the handler connected to it in BuildControls does the
// sorting. A column already sorted in ascending order turns to descending, and a third request
// turns it back.
void TRegisterWindow::SortBy(int column) {
  QHeaderView* header = PatientList->horizontalHeader();
  const bool again =
      header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder;
  header->setSortIndicator(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TRegisterWindow::Search() {
  const int64_t chosen = FShownPatient;
  const TPatientSearch search = PatientSearchOf(SearchEdit->text(), FSettings);
  // Set before the model is touched: the reset calls ShowCount at once, and ShowCount reads this
  // flag to choose its sentence.
  FIncompleteDate = search.IncompleteDate;
  if (search.IncompleteDate) {
    // An incomplete date comes with an empty filter, which would list the whole register if it
    // were applied.
    FPatients->ShowNobody();
  } else {
    FPatients->SetFilter(search.Filter);
  }
  KeepChosen(chosen);
}

void TRegisterWindow::KeepChosen(int64_t patientId) {
  // The patient shown stays chosen while the list still holds them.
  const int row = FPatients->RowOf(patientId);
  if (row >= 0) {
    // The new current row calls PatientChosen, which finds the same id already on show and does
    // not read the visits again.
    Select(PatientList, row);
  } else if (patientId != 0) {
    // RowOf looks only through the rows read so far, so a patient further down the new listing
    // also counts as gone and the visits are cleared.
    ShowPatient(nullptr, {});
  }
}

void TRegisterWindow::ShowCount() {
  QString text;
  const int total = FPatients->Total();
  // The order of the tests matters: after a failure or during an unfinished date the total can be
  // 0 as well, and testing it first would announce that no patient was found.
  if (FFailing || FPatients->Failed()) {
    text = Utf8("Le registre ne répond pas.");
  } else if (FIncompleteDate) {
    text = Utf8("Date de naissance en cours de saisie\u00A0: JJ/MM/AAAA, MM/AAAA ou AAAA.");
  } else if (total == 0) {
    text = SearchEdit->text().trimmed().isEmpty()
               ? Utf8("Aucun patient dans le registre.")
               : Utf8("Aucun patient ne correspond à ") + Quoted(SearchEdit->text().trimmed()) +
                     QLatin1Char('.');
  } else if (SearchEdit->text().trimmed().isEmpty()) {
    text =
        total == 1
            ? Utf8("1 patient dans le registre.")
            : QStringLiteral("%1 patients dans le registre.").arg(QLocale(QLocale::French).toString(total));
  } else {
    text = total == 1 ? Utf8("1 patient trouvé.")
                      : Utf8("%1 patients trouvés.").arg(QLocale(QLocale::French).toString(total));
  }
  CountLabel->setText(text);
  CountLabel->setAccessibleName(text);
  // The count follows the search field for assistive technology too.
  SearchEdit->setAccessibleDescription(text + QLatin1Char(' ') +
                                       Utf8("Début du nom ou du prénom, ou date de naissance (JJ/MM/AAAA, "
                                            "MM/AAAA ou AAAA)\u00A0; la liste suit la frappe. Flèche bas "
                                            "ou Entrée\u00A0: aller à la liste."));
  // The reset has also taken away the view's current row, on which the state of the buttons
  // depends.
  UpdateCommands();
}

void TRegisterWindow::Select(QTableView* view, int row) {
  const QModelIndex index = view->model()->index(row, 0);
  // A row the model does not hold, such as -1 or row 0 of an empty list, changes nothing. Callers
  // rely on this and pass such rows without a test.
  if (!index.isValid()) return;
  // The commands read the current index, not the selection, so the two are moved together. The
  // move raises currentRowChanged, which leads to PatientChosen for the patients and to
  // UpdateCommands for the visits.
  view->selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view->scrollTo(index);
}

void TRegisterWindow::PatientChosen() {
  const TRegisterPatient* patient = FPatients->PatientAt(PatientList->currentIndex().row());
  if (patient == nullptr) return;
  // Choosing the patient already on show reads nothing. Reload therefore sets FShownPatient to 0
  // when it wants the visits read again.
  if (patient->Id == FShownPatient) return;
  ShowPatient(patient, {});
}

void TRegisterWindow::ShowPatient(const TRegisterPatient* patient, const QString& visitDate) {
  // Set before the visits are filled in: choosing a visit further down calls UpdateCommands, which
  // compares this id with the list's current row.
  FShownPatient = patient != nullptr ? patient->Id : 0;
  std::vector<THistoryEntry> history;
  if (patient != nullptr) {
    try {
      history = PatientHistory(FRegister, patient->Id, FSettings);
    } catch (const ERegisterError& error) {
      // With nobody counted as shown, SelectedPatient answers null, so the commands do nothing
      // while the failure waits to be reported.
      FShownPatient = 0;
      FVisits->SetHistory({});
      // This can run inside the list's own change of row, while RegisterFailed opens a box and
      // empties that list. The call is therefore queued, with its own copy of the message, as the
      // exception is gone by then.
      QMetaObject::invokeMethod(
          this, [this, message = error.Message()] { RegisterFailed(message); }, Qt::QueuedConnection);
      return;
    }
  }
  std::vector<TWeightVisit> weights;
  for (const THistoryEntry& entry : history) {
    // The visit holds its weight in half kilograms: 145 gives 72.5 kg.
    weights.push_back({ExamDayFromIsoDate(entry.Visit.Measures.ExamDate.toStdString()),
                       entry.Visit.Measures.HeightCm, entry.Visit.Measures.WeightHalfKg / 2.0});
  }
  TWeightTrendChartData data = WeightTrendData(ComputeWeightTrend(std::move(weights), FSettings), FSettings);
  if (patient == nullptr) data.Empty = Utf8("Choisissez un patient dans la liste");
  TrendView->SetData(std::move(data));
  // Moved only now, because the loop above takes the weights from it. From here on the visits are
  // asked of FVisits.
  FVisits->SetHistory(std::move(history));
  if (patient != nullptr) {
    const QString name = NameOf(*patient);
    // An & in a name is doubled, or the label would take it for a shortcut mark. The accessible
    // name below is not read that way and gets the name as it is.
    VisitsCaption->setText(Utf8("Visi&tes de ") +
                           QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    VisitList->setAccessibleName(Utf8("Visites de ") + name);
    TrendView->setAccessibleName(TrendView->Chart().AccessibleName() + Utf8(", ") + name);
  } else {
    VisitsCaption->setText(Utf8("Visi&tes"));
    VisitList->setAccessibleName(Utf8("Visites"));
  }
  // A date that is not found gives a negative row, which max turns into 0, the most recent visit.
  // Without a date the same row is chosen.
  const int row = visitDate.isEmpty() ? 0 : std::max(0, FVisits->RowOfDate(visitDate));
  Select(VisitList, row);
  // Needed even after Select: with no visits, Select changes nothing, no signal comes and the
  // buttons would keep the state of the patient before.
  UpdateCommands();
}

void TRegisterWindow::UpdateCommands() {
  const bool patient = SelectedPatient() != nullptr;
  const bool visit = FVisits->rowCount() > 0;
  // One visit in the list is enough, since OpenInWorksheet takes the most recent when none is
  // chosen. Deleting asks for a chosen one.
  OpenButton->setEnabled(visit);
  DeleteVisitButton->setEnabled(SelectedVisit() != nullptr);
  DeletePatientButton->setEnabled(patient);
  ExportDataButton->setEnabled(patient);
  ExportHistoryButton->setEnabled(patient);
}

// The current row and the id on show have to agree. They can differ after a failed history read or
// while the list is being changed, and a command would then act on one patient beside the visits
// of another.
const TRegisterPatient* TRegisterWindow::SelectedPatient() const {
  const TRegisterPatient* patient = FPatients->PatientAt(PatientList->currentIndex().row());
  return patient != nullptr && patient->Id == FShownPatient ? patient : nullptr;
}

const THistoryEntry* TRegisterWindow::SelectedVisit() const {
  if (SelectedPatient() == nullptr) return nullptr;
  return FVisits->EntryAt(VisitList->currentIndex().row());
}

// Reads the list again and puts the user back in place: on the same patient and visit, or on those
// that now stand at the same rows. The id, date and rows to come back to are noted first, because
// the reset takes them away.
void TRegisterWindow::Reload() {
  if (FFailing) return;
  const int64_t patient = FShownPatient;
  const THistoryEntry* visit = SelectedVisit();
  const QString visitDate = visit != nullptr ? visit->Visit.Measures.ExamDate : QString();
  // Without a current row the index gives -1, which becomes 0.
  const int patientRow = std::max(0, PatientList->currentIndex().row());
  const int visitRow = std::max(0, VisitList->currentIndex().row());
  const int rows = FPatients->rowCount();
  const TPatientSearch search = PatientSearchOf(SearchEdit->text(), FSettings);
  FIncompleteDate = search.IncompleteDate;
  if (search.IncompleteDate) {
    FPatients->ShowNobody();
  } else if (FPatients->Filter() == search.Filter && rows > 0) {
    // With the same filter as many rows are read as were held, so a patient far down the list is
    // still found. An empty list goes through SetFilter instead, because Refresh does nothing
    // after ShowNobody.
    FPatients->Refresh(rows);
  } else {
    FPatients->SetFilter(search.Filter);
  }
  // The model has already sent RegisterFailed, which arrives through the event queue and clears
  // the window, so nothing is put back here.
  if (FPatients->Failed()) return;
  if (patient == 0) {
    ShowPatient(nullptr, {});
    return;
  }
  int row = FPatients->RowOf(patient);
  if (row < 0) {
    // The patient is gone (deleted here or in another room): the one now in their place.
    row = std::min(patientRow, FPatients->rowCount() - 1);
    FShownPatient = 0;
    // If the last of 5 patients is gone, min(4, 3) gives row 3, the new last one. Only an empty
    // list gives -1.
    if (row < 0) {
      ShowPatient(nullptr, {});
      return;
    }
    Select(PatientList, row);
    return;
  }
  FShownPatient = 0;  // read the visits again
  PatientList->selectionModel()->setCurrentIndex(
      FPatients->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The change of row above shows the patient without a date; this call passes the date on, so
  // that the same visit is chosen again.
  ShowPatient(FPatients->PatientAt(row), visitDate);
  // When the chosen visit is gone, the one now at its row is taken: with the last of 3 deleted,
  // min(2, 1) gives row 1. With no visit left the row is -1, which Select ignores.
  if (!visitDate.isEmpty() && FVisits->RowOfDate(visitDate) < 0)
    Select(VisitList, std::min(visitRow, FVisits->rowCount() - 1));
}

void TRegisterWindow::OpenInWorksheet() {
  const TRegisterPatient* patient = SelectedPatient();
  if (patient == nullptr || FVisits->rowCount() == 0) return;
  const THistoryEntry* visit = SelectedVisit();
  if (visit == nullptr) visit = FVisits->EntryAt(0);
  // Copies, because a slot that reloads this window would replace the rows these pointers lead to
  // while the signal still passes them on.
  const TRegisterPatient chosen = *patient;
  const TRegisterVisit opened = visit->Visit;
  Say(Utf8("Visite du %1 de %2 ouverte dans la fiche.")
          .arg(ShownDate(opened.Measures.ExamDate, FSettings), NameOf(chosen)));
  emit OpenInWorksheetRequested(chosen, opened);
}

bool TRegisterWindow::Confirm(const QString& question) {
  std::unique_ptr<QMessageBox> box = CreateMessageDialog(question, mtConfirmation, mbYes | mbNo, this);
  // Deleting cannot be undone: « Non » is the answer Entrée gives.
  for (QAbstractButton* button : box->buttons()) {
    if (box->buttonRole(button) == QMessageBox::NoRole)
      box->setDefaultButton(qobject_cast<QPushButton*>(button));
  }
  CentreDialogOn(box.get(), this);
  // Only an explicit yes counts; whatever else ends the box leaves the register as it is.
  return ExecMessageDialog(*box) == mrYes;
}

void TRegisterWindow::DeleteVisit() {
  const TRegisterPatient* patient = SelectedPatient();
  const THistoryEntry* visit = SelectedVisit();
  if (patient == nullptr || visit == nullptr) return;
  // Neither pointer is used after the copies: Reload replaces the rows they lead to, and the last
  // message still needs the name and the date.
  const TRegisterPatient chosen = *patient;
  const QString date = visit->Visit.Measures.ExamDate;
  const QString shown = ShownDate(date, FSettings);
  if (!Confirm(
          Utf8("Supprimer la visite du %1 de %2\u00A0?\nElle sera effacée du registre, sans retour possible.")
              .arg(shown, NameOf(chosen)))) {
    return;
  }
  try {
    FRegister.DeleteVisit(chosen.Id, date);
  } catch (const ERegisterError& error) {
    // The lists are left as they were, since the register reported that the deletion did not go
    // through.
    CommandFailed(error);
    return;
  }
  Reload();
  Say(Utf8("Visite du %1 de %2 supprimée.").arg(shown, NameOf(chosen)));
}

void TRegisterWindow::DeletePatient() {
  const TRegisterPatient* patient = SelectedPatient();
  if (patient == nullptr) return;
  const TRegisterPatient chosen = *patient;
  const QString born = chosen.Sex == QLatin1String("F")   ? Utf8("née")
                       : chosen.Sex == QLatin1String("M") ? Utf8("né")
                                                          : Utf8("né(e)");
  const QString who =
      chosen.Identity.BirthDate.isEmpty()
          ? Utf8("%1 (date de naissance inconnue)").arg(NameOf(chosen))
          : Utf8("%1, %2 le %3").arg(NameOf(chosen), born, ShownDate(chosen.Identity.BirthDate, FSettings));
  QString visits;
  // These are the visits on show, and they belong to this patient because SelectedPatient has
  // compared the ids.
  const int count = static_cast<int>(FVisits->rowCount());
  if (count == 0) {
    visits = Utf8("Aucune visite n'est enregistrée à son nom.");
  } else if (count == 1) {
    visits = Utf8("Sa visite du %1 sera effacée avec lui du registre, sans retour possible.")
                 .arg(ShownDate(FVisits->EntryAt(0)->Visit.Measures.ExamDate, FSettings));
  } else {
    // The list starts with the most recent visit, so the earliest date is in the last row: with 3
    // visits, row 2 gives the « du » date and row 0 the « au » date.
    visits =
        Utf8("Toutes ses visites, les %1 du %2 au %3, seront effacées du registre, sans retour possible.")
            .arg(count)
            .arg(ShownDate(FVisits->EntryAt(count - 1)->Visit.Measures.ExamDate, FSettings),
                 ShownDate(FVisits->EntryAt(0)->Visit.Measures.ExamDate, FSettings));
  }
  // Both texts go in with one arg call. With chained calls, a %2 inside the text put in first
  // would be taken for a place to fill.
  if (!Confirm(Utf8("Supprimer le patient %1\u00A0?\n%2").arg(who, visits))) return;
  try {
    FRegister.DeletePatient(chosen.Id);
  } catch (const ERegisterError& error) {
    CommandFailed(error);
    return;
  }
  Reload();
  Say(Utf8("Patient %1 supprimé du registre, avec ses visites.").arg(NameOf(chosen)));
}

void TRegisterWindow::ExportPatientData() {
  const TRegisterPatient* patient = SelectedPatient();
  if (patient == nullptr) return;
  const TRegisterPatient chosen = *patient;
  const QString proposed = QString::fromStdString(PatientDataFileName(
      chosen.Identity.Surname.toStdString(), chosen.Identity.FirstName.toStdString(), FToday()));
  // The chooser runs before ExportChosen is entered, and the function passed last runs only if a
  // path was chosen. It may capture by reference because ExportChosen calls it before returning.
  ExportChosen(
      chosen, FChooser(proposed), "Données de %1 enregistrées dans %2.", [&](const std::string& target) {
        // The whole text is made before the file is written, so a register that fails while the
        // visits are read leaves the chosen file untouched.
        const QByteArray json = PatientDataJson(chosen, FRegister.Visits(chosen.Id),
                                                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        WriteFileSafely(target, [&json](std::ostream& out) { out.write(json.constData(), json.size()); });
      });
}

void TRegisterWindow::ExportHistory() {
  const TRegisterPatient* patient = SelectedPatient();
  if (patient == nullptr) return;
  const TRegisterPatient chosen = *patient;
  // Taken once, so the file name and the document carry the same day even when the dialog stays
  // open past midnight.
  const TDateTimeParts today = FToday();
  const QString proposed = QString::fromStdString(DefaultHistoryFileName(
      chosen.Identity.Surname.toStdString(), chosen.Identity.FirstName.toStdString(), today));
  ExportChosen(chosen, FHistoryChooser(proposed), "Historique de %1 enregistré dans %2.",
               [&](const std::string& target) {
                 // Read from the register at this moment, not from the list on show, and before
                 // the saving starts: a read that fails leaves no half-written history.
                 const std::vector<THistoryVisit> visits =
                     HistoryVisitsOf(PatientHistory(FRegister, chosen.Id, FSettings));
                 SavePatientHistory(target, HistoryPatientOf(chosen), visits, FSettings, today);
               });
}

// The common end of both exports. The write function gets the path in the file system's encoding
// and reports trouble by throwing; register errors and file errors then go to different boxes. The
// text in said is UTF-8, with %1 for the patient and %2 for the file.
void TRegisterWindow::ExportChosen(const TRegisterPatient& chosen, const QString& path, const char* said,
                                   const std::function<void(const std::string& target)>& write) {
  if (path.isEmpty()) return;
  try {
    write(QFile::encodeName(path).toStdString());
    // Reached only once the file is written, as a failed write throws past it. If the recording
    // itself fails, the file stays and the user sees the register's error instead of the
    // confirmation.
    FRegister.RecordPatientExport(chosen.Id);
  } catch (const ERegisterError& error) {
    CommandFailed(error);
    return;
  } catch (const ESaveError& failure) {
    SavingFailed(path, failure);
    return;
  }
  Say(Utf8(said).arg(NameOf(chosen), Quoted(QFileInfo(path).fileName())));
}

void TRegisterWindow::SavingFailed(const QString& path, const ESaveError& failure) {
  std::unique_ptr<QMessageBox> box = CreateMessageDialog(
      QString::fromStdString(SavingFailureSentence(path.toStdString(), failure)), mtError, mbOK, this);
  CentreDialogOn(box.get(), this);
  ExecMessageDialog(*box);
}

void TRegisterWindow::Say(const QString& text) {
  StatusLabel->setText(text);
  StatusLabel->setAccessibleName(text);
  // The accessible name is already set at this point, so a screen reader that asks for it on
  // receiving the event gets the new text. No event is built when no assistive technology is
  // active.
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(StatusLabel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

void TRegisterWindow::CommandFailed(const ERegisterError& error) {
  // Only an unavailable register ends the window's work. Any other error concerns the one command:
  // its box is shown and the window stays open.
  if (error.Kind() == ERegisterError::rkUnavailable) {
    RegisterFailed(error.Message());
    return;
  }
  std::unique_ptr<QMessageBox> box = CreateMessageDialog(BoxSentence(error.Message()), mtWarning, mbOK, this);
  CentreDialogOn(box.get(), this);
  ExecMessageDialog(*box);
}

void TRegisterWindow::RegisterFailed(const QString& message) {
  if (FFailing) return;
  // Set before the box opens, because the model's signal and a command can both report the same
  // loss. Later reports are dropped until the window is shown again.
  FFailing = true;
  std::unique_ptr<QMessageBox> box = CreateMessageDialog(
      BoxSentence(message) + Utf8("\nLe registre se ferme\u00A0; la fiche reste utilisable."), mtError, mbOK,
      this);
  CentreDialogOn(box.get(), this);
  ExecMessageDialog(*box);
  // This also clears the model's own failed state, so from here on FFailing alone makes ShowCount
  // say that the register does not answer.
  FPatients->ShowNobody();
  FShownPatient = 0;
  ShowPatient(nullptr, {});
  ShowCount();
  close();
}
