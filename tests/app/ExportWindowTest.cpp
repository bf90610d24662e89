// "Exporter" on the real window, as a user drives it: the click, the save dialog answered from
// inside its modal loop, the overwrite question, the file written, and what the export leaves as
// it was (the clipboard, the date fields).

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/CommandPicture.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "chart/Chart.h"
#include "layout/PRJpegImage.h"
#include "layout/PRLabels.h"
#include "layout/PReport.h"
#include "outputs/ExportSheet.h"
#include "outputs/QuickReportImage.h"
#include "platform/CodePage.h"
#include "report/ReportItems.h"
#include "tests/app/FreshHome.h"
#include "tests/app/SheetPdfFile.h"
#include "tests/app/TestApplication.h"
#include "tests/support/PdfReaders.h"

namespace {

// Answers the first visible modal widget of kind T that comes up while this object lives, from
// inside its modal loop. Polling stops when the object dies, so it never answers a later dialog.
template <class T>
class TAnswerOf {
public:
  explicit TAnswerOf(std::function<void(T&)> answer) {
    QObject::connect(&FPoll, &QTimer::timeout, [this, answer = std::move(answer)] {
      T* widget = qobject_cast<T*>(QApplication::activeModalWidget());
      if (widget == nullptr || !widget->isVisible()) return;
      FPoll.stop();
      Answered = true;
      answer(*widget);
    });
    FPoll.start(10);
  }
  bool Answered = false;

private:
  QTimer FPoll;
};

QString FileOf(const QFileDialog& dialog) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
}

// Types `name` over the proposed one and presses Enter, as a user confirms a name.
void TypeAndConfirm(QFileDialog& dialog, const QString& name) {
  QLineEdit* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // Typed as a user types, into the focused field. The dialog lists its folder on a thread of its
  // own and then selects the proposed file; typing takes that selection away only from a focused
  // field, so without the focus the proposed file, when the listing came first, would still be
  // the one chosen.
  dialog.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
  edit->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 5000));
  edit->selectAll();
  QTest::keyClicks(edit, name);
  QTest::keyClick(edit, Qt::Key_Return);
}

void ConfirmProposed(QFileDialog& dialog) {
  QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
}

std::string ReadBytes(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExportWindowTest : public testing::Test, private TWithApplication {
protected:
  void SetUp() override {
    FHome.Make("Corpulix");
    FForms = CreateProgramForms(Settings());
    FForm = FForms.Form1.get();
    FForm->SetHelpViewer(std::make_unique<TRecordingHelpViewer>(std::make_shared<std::vector<THelpCall>>()));
    FForm->SetClock([] { return TDateTimeParts{2026, 12, 15}; });
    ASSERT_TRUE(ShowAndWaitForStartup(*FForm));
    FForm->EditNOM->setText(QStringLiteral("ABC"));
    FForm->EditPRENOM->setText(QStringLiteral("Def"));
  }

  virtual TFormatSettings Settings() const { return CommaSettings(); }

  // Clicks "Exporter" and lets `answer` handle the save dialog; returns whether a dialog came.
  bool Export(const std::function<void(QFileDialog&)>& answer) {
    TAnswerOf<QFileDialog> dialog([&](QFileDialog& d) {
      FProposed = FileOf(d);
      FOpenedIn = d.directory().path();
      answer(d);
    });
    QTest::mouseClick(FForm->Image12, Qt::LeftButton);
    QCoreApplication::processEvents();
    return dialog.Answered;
  }

  QString InCorpulix(const char* name) const {
    return QDir(FHome.Path("Corpulix")).filePath(QString::fromUtf8(name));
  }
  QStringList CorpulixFiles() const { return QDir(FHome.Path("Corpulix")).entryList(QDir::Files); }

  FreshHome FHome;
  TProgramForms FForms;
  TForm1* FForm = nullptr;
  QString FProposed;
  QString FOpenedIn;
};

TEST_F(ExportWindowTest, ProposesSurnameFirstNameAndDateInTheCorpulixFolder) {
  QString title, filter;
  QStringList filters;
  QPoint place;
  ASSERT_TRUE(Export([&](QFileDialog& d) {
    title = d.windowTitle();
    filters = d.nameFilters();
    filter = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
    EXPECT_EQ(d.defaultSuffix(), QStringLiteral("pdf"));
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(d.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("sidebar"))->isVisible()) << "no places bar";
    // Once shown, the dialog moves to (left + 104, top + 130) of the main window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.pos() == FForm->pos() + QPoint(104, 130); }, 2000));
    place = d.pos();
    d.reject();
  }));
  EXPECT_EQ(FProposed, QStringLiteral("ABC Def_15 12 2026.pdf"));
  EXPECT_EQ(FOpenedIn, FHome.Path("Corpulix"));
  EXPECT_EQ(title, QStringLiteral(" Créer un document PDF"));
  EXPECT_EQ(filter, QStringLiteral(" Fichiers Acrobat Format (*.PDF)"));
  // The one filter's pattern is "*.pdf" (Qt keeps its filters without the outer blanks).
  EXPECT_EQ(filters, QStringList{QStringLiteral("Fichiers Acrobat Format (*.PDF) (*.pdf)")});
  EXPECT_EQ(place, FForm->pos() + QPoint(104, 130));
}

TEST_F(ExportWindowTest, EmptyNamesGiveABlankAnUnderscoreAndTheDate) {
  QTest::mouseClick(FForm->Image1, Qt::LeftButton);  // "Nouveau"
  QCoreApplication::processEvents();
  ASSERT_TRUE(Export([](QFileDialog& d) { d.reject(); }));
  EXPECT_EQ(FProposed, QStringLiteral(" _15 12 2026.pdf"));
}

TEST_F(ExportWindowTest, CancellingWritesNothingButTheSheetHoldsTheFields) {
  FForm->Chart1->resize(200, 150);  // the snapshot keeps its own size whatever the window chart's
  ASSERT_TRUE(Export([](QFileDialog& d) { d.reject(); }));
  EXPECT_TRUE(CorpulixFiles().isEmpty());
  EXPECT_EQ(FForm->ExportSheet->PRLabel9->Caption(), "ABC");
  EXPECT_EQ(FForm->ExportSheet->PRLabel17->Caption(), "F\xE9minin");
  EXPECT_EQ(FForm->ExportSheet->PRLabel59->Caption(), FForm->EditIDEAL->text().toStdString());
  EXPECT_EQ(FForm->ExportSheet->PRJpegImage1->Picture().Width(), 457);
  EXPECT_EQ(FForm->ExportSheet->PRJpegImage1->Picture().Height(), 337);
  EXPECT_EQ(FForm->ExportSheet->PReport1->Document(), nullptr);
}

// A weight changed without "Calculer": the sheet, its snapshot and the window show results of the
// weight they show.
TEST_F(ExportWindowTest, AWeightChangedSinceTheComputationIsComputedFirst) {
  FForm->EditACTUEL->SetValue(80);
  ASSERT_TRUE(Export([](QFileDialog& d) { d.reject(); }));
  EXPECT_EQ(FForm->ExportSheet->PRLabel61->Caption(), "80");
  EXPECT_EQ(FForm->ExportSheet->PRLabel59->Caption(), "62,14");
  EXPECT_EQ(FForm->ExportSheet->PRLabel65->Caption(), "17,86");
  EXPECT_EQ(FForm->EDITIMC->text().toStdString(), "27,68");
  EXPECT_EQ(FForm->Chart2->Series(0)->Point(2).Y, 80.0);
}

// The snapshot chart: the window chart's look and a copy of its bars, recoloured for paper, at its
// own size; the window chart keeps its own.
TEST_F(ExportWindowTest, TheSnapshotChartCopiesTheWindowChartForPaper) {
  TChartSettings look = FForm->Chart1->Settings();
  look.Color = RgbColor(10, 20, 30);
  look.Title.BackColor = RgbColor(40, 50, 60);
  look.Title.Font.Color = RgbColor(200, 0, 0);
  look.BottomAxis.LabelsFont.Color = RgbColor(0, 200, 0);
  look.BackImage = QImage(4, 4, QImage::Format_RGB32);
  FForm->Chart1->SetSettings(look);
  ASSERT_TRUE(Export([](QFileDialog& d) { d.reject(); }));

  const TChart& snapshot = *FForm->Chart2;
  TChartSettings expected = look;
  expected.Color = clWhite;
  expected.Title.BackColor = clWhite;
  expected.Title.Font.Color = clBlack;
  expected.BottomAxis.LabelsFont.Color = clBlack;
  expected.BackImage = QImage();
  EXPECT_TRUE(snapshot.Settings() == expected);
  EXPECT_EQ(snapshot.size(), QSize(457, 337));
  ASSERT_EQ(snapshot.SeriesCount(), FForm->Chart1->SeriesCount());
  for (int i = 0; i < snapshot.SeriesCount(); ++i) {
    ASSERT_EQ(snapshot.Series(i)->Count(), FForm->Chart1->Series(i)->Count());
    for (int p = 0; p < snapshot.Series(i)->Count(); ++p)
      EXPECT_EQ(snapshot.Series(i)->Point(p), FForm->Chart1->Series(i)->Point(p));
    EXPECT_NE(snapshot.Series(i), FForm->Chart1->Series(i));
  }
  EXPECT_TRUE(FForm->Chart1->Settings() == look);
}

// The file of one export, read back: one page, the two pictures, the fields as the window shows
// them, and the snapshot's bars where the chart goes.
TEST_F(ExportWindowTest, ConfirmingWritesTheSheetWithTheFieldsAsShown) {
  ASSERT_TRUE(Export(ConfirmProposed));
  const QString path = InCorpulix("ABC Def_15 12 2026.pdf");
  ASSERT_EQ(CorpulixFiles(), QStringList{QStringLiteral("ABC Def_15 12 2026.pdf")});
  EXPECT_TRUE(PassesPdfReaders(QFile::encodeName(path).toStdString()));
  const TSheetPdfFile file(ReadBytes(path));
  ASSERT_EQ(file.OfType("Page").size(), 1u);
  const int page = file.OfType("Page")[0];
  EXPECT_EQ(file.Value(page, "MediaBox"), "[0 0 794 1129 ]");
  const int snapshot = TSheetPdfFile::Reference(file.Value(page, "PRJpegImage1"));
  EXPECT_EQ(file.Value(snapshot, "Width"), "457");
  EXPECT_EQ(file.Value(snapshot, "Height"), "337");

  const CommandResult text =
      RunCommand("pdftotext -layout -enc UTF-8 " + ShellQuoted(QFile::encodeName(path).toStdString()) + " -");
  for (const QString& shown :
       {FForm->EditNOM->text(), FForm->EditPRENOM->text(), FForm->EditNAISSANCE->Text(),
        FForm->EditEXAMEN->Text(), FForm->EditSEXE->currentText(), FForm->EditTAILLE->Text(),
        FForm->EditIDEAL->text(), FForm->EditACTUEL->Text(), FForm->EditMINIMAL->text(),
        FForm->EditMAXIMAL->text(), FForm->EditDIFFERENCE->text()}) {
    EXPECT_NE(text.Output.find(shown.toStdString()), std::string::npos) << shown.toStdString() << "\n"
                                                                        << text.Output;
  }
  EXPECT_EQ(text.Output.find(FForm->EDITIMC->text().toStdString()), std::string::npos)
      << "the body-mass index";

  const QString stem = QDir(FHome.Path("")).filePath(QStringLiteral("render"));
  ASSERT_EQ(
      RunCommand("pdftoppm -r 72 -png -singlefile " + ShellQuoted(QFile::encodeName(path).toStdString()) +
                 " " + ShellQuoted(QFile::encodeName(stem).toStdString()))
          .ExitCode,
      0);
  const QImage rendering(stem + QStringLiteral(".png"));
  // The snapshot lies at x 243 to 689, y 281 to 610: white chart, the orange ideal bar and the
  // dark red current bar somewhere in it; nothing of it outside.
  const auto near = [](const QColor& c, int r, int g, int b) {
    return std::abs(c.red() - r) < 30 && std::abs(c.green() - g) < 30 && std::abs(c.blue() - b) < 30;
  };
  bool orange = false, darkRed = false;
  for (int y = 281; y < 610; ++y) {
    for (int x = 243; x < 689; ++x) {
      const QColor c = rendering.pixelColor(x, y);
      orange = orange || near(c, 255, 128, 0);
      darkRed = darkRed || near(c, 168, 0, 0);
    }
  }
  EXPECT_TRUE(orange);
  EXPECT_TRUE(darkRed);
  EXPECT_EQ(rendering.pixelColor(240, 445), QColor(Qt::white));
  EXPECT_EQ(rendering.pixelColor(692, 445), QColor(Qt::white));
  EXPECT_GT(rendering.pixelColor(250, 290).lightness(), 235);
  // The banner down the left edge: olive in its middle.
  EXPECT_LT(rendering.pixelColor(40, 555).blue(), 60);
}

TEST_F(ExportWindowTest, ATypedNameWithoutExtensionGetsPdf) {
  ASSERT_TRUE(Export([](QFileDialog& d) { TypeAndConfirm(d, QStringLiteral("fiche")); }));
  EXPECT_EQ(CorpulixFiles(), QStringList{QStringLiteral("fiche.pdf")});
}

// Clicks the button of `box` whose text is `text`; fails the test when there is none.
void ClickButton(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons()) {
    if (button->text() == text) {
      button->click();
      return;
    }
  }
  ADD_FAILURE() << "no button " << text.toStdString();
  box.reject();
}

// Double quotes in a name neither make the dialog read a list of files nor save a hidden file: the
// proposed name has none, and a hidden or non-PDF name typed by hand is refused with the reason,
// the dialog staying open.
TEST_F(ExportWindowTest, QuotesOrAHiddenNameNeverSaveAnotherFile) {
  FForm->EditNOM->setText(QString());
  FForm->EditPRENOM->setText(QStringLiteral("\".bashrc\""));
  ASSERT_TRUE(Export([](QFileDialog& d) { ConfirmProposed(d); }));
  EXPECT_EQ(FProposed, QStringLiteral(" _.bashrc__15 12 2026.pdf"));
  EXPECT_EQ(CorpulixFiles(), QStringList{FProposed});

  for (const QString& typed : {QStringLiteral("\".bashrc\""), QStringLiteral("notes.txt")}) {
    SCOPED_TRACE(typed.toStdString());
    QString refusal;
    ASSERT_TRUE(Export([&](QFileDialog& d) {
      {
        TAnswerOf<QMessageBox> ok([&](QMessageBox& box) {
          refusal = box.text();
          QTest::keyClick(&box, Qt::Key_Return);
        });
        TypeAndConfirm(d, typed);
        EXPECT_TRUE(ok.Answered);
      }
      EXPECT_TRUE(d.isVisible()) << "the dialog stays open for another name";
      d.reject();
    }));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Le nom"))) << refusal.toStdString();
  }
  EXPECT_EQ(CorpulixFiles(), QStringList{FProposed});
  EXPECT_FALSE(QFileInfo::exists(FHome.Path(".bashrc")));
  EXPECT_FALSE(QFileInfo::exists(InCorpulix(".bashrc")));
}

// A save killed while it wrote the file in place left the old bytes in its backup: the next export
// puts them back before it writes, and a box says so.
TEST_F(ExportWindowTest, AnExportAfterAKilledSaveSaysItRepairedIt) {
  const QString path = InCorpulix("ABC Def_15 12 2026.pdf");
  { std::ofstream(QFile::encodeName(path).toStdString()) << "earlier sheet"; }
  // A second link, so that the export writes the file in place.
  ASSERT_EQ(
      ::link(QFile::encodeName(path).constData(), QFile::encodeName(InCorpulix("copie.pdf")).constData()), 0);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  const QString backup = InCorpulix(".ABC Def_15 12 2026.pdf.corpulix-") +
                         QStringLiteral("%1").arg(info.st_ino, 16, 16, QLatin1Char('0'));
  { std::ofstream(QFile::encodeName(backup).toStdString()) << "earlier sheet"; }
  ::chmod(QFile::encodeName(backup).constData(), 0600);
  { std::ofstream(QFile::encodeName(path).toStdString()) << "half a sheet"; }

  // Every box that comes up: Oui to the replace question, the others read and closed.
  QStringList boxes;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    boxes << box->text();
    const bool asksToReplace = box->text().startsWith(QStringLiteral("Le fichier"));
    if (asksToReplace) {
      ClickButton(*box, QStringLiteral("&Oui"));
    } else {
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  answer.start(10);
  ASSERT_TRUE(Export(ConfirmProposed));
  answer.stop();
  ASSERT_EQ(boxes.size(), 2) << boxes.join('|').toStdString();
  EXPECT_EQ(boxes[1],
            QStringLiteral("Un enregistrement interrompu de «\u00A0%1\u00A0» a été réparé avant celui-ci.")
                .arg(path));
  EXPECT_EQ(ReadBytes(path).substr(0, 8), "%PDF-1.2");
  EXPECT_FALSE(QFileInfo::exists(backup));
}

TEST_F(ExportWindowTest, AnExistingFileIsReplacedOnlyAfterOui) {
  const QString path = InCorpulix("ABC Def_15 12 2026.pdf");
  { std::ofstream(QFile::encodeName(path).toStdString()) << "earlier sheet"; }
  QString question, defaultButton;
  ASSERT_TRUE(Export([&](QFileDialog& d) {
    {
      TAnswerOf<QMessageBox> no([&](QMessageBox& box) {
        question = box.text();
        defaultButton = box.defaultButton() != nullptr ? box.defaultButton()->text() : QString();
        ClickButton(box, QStringLiteral("&Non"));
      });
      ConfirmProposed(d);
      EXPECT_TRUE(no.Answered);
    }
    EXPECT_TRUE(d.isVisible()) << "answering Non goes back to the dialog";
    d.reject();
  }));
  EXPECT_EQ(question, QString::fromUtf8("Le fichier «\u00A0ABC Def_15 12 2026.pdf\u00A0» existe déjà.\n"
                                        "Voulez-vous le remplacer\u00A0?"));
  EXPECT_EQ(defaultButton, QStringLiteral("&Non")) << "replacing cannot be undone";
  EXPECT_EQ(ReadBytes(path), "earlier sheet");

  ASSERT_TRUE(Export([&](QFileDialog& d) {
    TAnswerOf<QMessageBox> yes([](QMessageBox& box) { ClickButton(box, QStringLiteral("&Oui")); });
    ConfirmProposed(d);
    EXPECT_TRUE(yes.Answered);
  }));
  EXPECT_EQ(ReadBytes(path).substr(0, 8), "%PDF-1.2");
}

// Qt's French comes from a package the program only recommends. A translator that answers every
// text with its English source stands for a system without it: the dialog's labels, its buttons
// and the question before a file is replaced still read French.
class TUntranslated : public QTranslator {
public:
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    return QString::fromUtf8(sourceText);
  }
  bool isEmpty() const override { return false; }
};

TEST_F(ExportWindowTest, TheDialogSpeaksFrenchWithoutQtsTranslations) {
  TUntranslated english;
  QCoreApplication::installTranslator(&english);
  { std::ofstream(QFile::encodeName(InCorpulix("ABC Def_15 12 2026.pdf")).toStdString()) << "earlier"; }
  QStringList labels;
  QStringList buttons;
  ASSERT_TRUE(Export([&](QFileDialog& d) {
    for (auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
                       QFileDialog::Reject}) {
      labels << d.labelText(label);
    }
    TAnswerOf<QMessageBox> no([&](QMessageBox& box) {
      for (QAbstractButton* button : box.buttons()) buttons << button->text();
      ClickButton(box, QStringLiteral("&Non"));
    });
    ConfirmProposed(d);
    d.reject();
  }));
  QCoreApplication::removeTranslator(&english);
  EXPECT_EQ(labels,
            (QStringList{QString::fromUtf8("Voir dans\u00A0:"), QString::fromUtf8("&Nom de fichier\u00A0:"),
                         QString::fromUtf8("Fichiers de type\u00A0:"), QStringLiteral("&Enregistrer"),
                         QStringLiteral("Annuler")}));
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non")}));
}

TEST_F(ExportWindowTest, TwoExportsInARowGiveTwoIndependentOnePageFiles) {
  ASSERT_TRUE(Export([](QFileDialog& d) { TypeAndConfirm(d, QStringLiteral("premier.pdf")); }));
  const std::string first = ReadBytes(InCorpulix("premier.pdf"));
  FForm->EditNOM->setText(QStringLiteral("XYZ"));
  ASSERT_TRUE(Export([](QFileDialog& d) { TypeAndConfirm(d, QStringLiteral("second.pdf")); }));
  EXPECT_EQ(FProposed, QStringLiteral("XYZ Def_15 12 2026.pdf"));
  EXPECT_EQ(ReadBytes(InCorpulix("premier.pdf")), first);
  for (const char* name : {"premier.pdf", "second.pdf"}) {
    const TSheetPdfFile file(ReadBytes(InCorpulix(name)));
    EXPECT_EQ(file.OfType("Page").size(), 1u) << name;
    EXPECT_EQ(file.OfType("XObject").size(), 2u) << name;
    const int page = file.OfType("Page")[0];
    EXPECT_NE(file.Value(page, "PRJpegImage1"), "") << name;
    EXPECT_NE(file.Value(page, "PRJpegImage3"), "") << name;
  }
  const auto shows = [this](const char* name, const char* text) {
    return RunCommand("pdftotext " + ShellQuoted(QFile::encodeName(InCorpulix(name)).toStdString()) + " -")
               .Output.find(text) != std::string::npos;
  };
  EXPECT_TRUE(shows("premier.pdf", "ABC"));
  EXPECT_FALSE(shows("premier.pdf", "XYZ"));
  EXPECT_TRUE(shows("second.pdf", "XYZ"));
}

TEST_F(ExportWindowTest, TheClipboardHoldsWhatItHeldBefore) {
  QApplication::clipboard()->setText(QStringLiteral("note du docteur"));
  ASSERT_TRUE(Export(ConfirmProposed));
  ASSERT_EQ(CorpulixFiles().size(), 1);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("note du docteur"));
  ASSERT_TRUE(Export([](QFileDialog& d) { d.reject(); }));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("note du docteur"));
}

// A save that fails reaches the error box as one French sentence naming the file and the reason;
// no file is left and the window goes on.
TEST_F(ExportWindowTest, AFailedSaveIsToldInFrenchAndLeavesNoFile) {
  const QString path = InCorpulix("ABC Def_15 12 2026.pdf");
  const QString sentence = QStringLiteral("Impossible d'enregistrer le fichier \u00AB\u00A0") + path +
                           QStringLiteral("\u00A0\u00BB\u00A0: ");
  struct Case {
    const char* Name;
    std::function<void()> Break;
    QString Reason;
  };
  const Case cases[] = {
      {"a full disk",
       [this] {
         FForm->ExportSheet->PReport1->SetByteWriter([](int, const char*, std::size_t) -> ssize_t {
           errno = ENOSPC;
           return -1;
         });
       },
       QStringLiteral("le disque est plein.")},
      {"a link to itself in the file's place", [&] { QFile::link(path, path); },
       QStringLiteral("les liens symboliques de ce chemin forment une boucle.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Break();
    QString title, message;
    // The error comes once the dialog has closed, from the export itself.
    TAnswerOf<QMessageBox> box([&](QMessageBox& b) {
      title = b.windowTitle();
      message = b.text();
      QTest::keyClick(&b, Qt::Key_Return);
    });
    ASSERT_TRUE(Export(ConfirmProposed));
    EXPECT_TRUE(box.Answered);
    EXPECT_EQ(title, QStringLiteral(" CORPULIX 4.0"));
    EXPECT_EQ(message, sentence + c.Reason);
    EXPECT_TRUE(CorpulixFiles().isEmpty());

    FForm->ExportSheet->PReport1->SetByteWriter({});
    QFile::remove(path);
    ASSERT_TRUE(Export(ConfirmProposed));
    EXPECT_EQ(CorpulixFiles(), QStringList{QStringLiteral("ABC Def_15 12 2026.pdf")});
    QFile::remove(path);
  }
}

// The sheet's footer lines are the printed report's.
TEST_F(ExportWindowTest, TheFooterLinesAreThePrintedReportsOnes) {
  const auto caption = [this](const char* name) {
    return Win1252ToUtf8(
        dynamic_cast<TPRLabel*>(FForm->ExportSheet->Components.FindComponent(name))->Caption());
  };
  EXPECT_EQ(caption("PRLabel1"), FForm->ReportForm().QRLabel11->Caption.toStdString());
  EXPECT_EQ(caption("PRLabel2"), FForm->ReportForm().QRLabel13->Caption.toStdString());
}

// A system whose dates read 15-12-2026: the export's blanks never reach the fields.
class ExportUnderDashedDates : public ExportWindowTest {
protected:
  TFormatSettings Settings() const override {
    TFormatSettings settings = CommaSettings();
    settings.DateSeparator = '-';
    return settings;
  }
};

TEST_F(ExportUnderDashedDates, TheDateFieldsKeepTheSystemsSeparator) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Export([](QFileDialog& d) { d.reject(); }));
    EXPECT_EQ(FProposed, QStringLiteral("ABC Def_15 12 2026.pdf")) << round;
  }
  EXPECT_EQ(FForm->FormatSettings().DateSeparator, '-');
  EXPECT_EQ(FForm->EditEXAMEN->Text().count(QLatin1Char('-')), 2) << FForm->EditEXAMEN->Text().toStdString();
  FForm->EditNAISSANCE->SetText(QString());
  FForm->EditNAISSANCE->setFocus();
  TypeText(FForm->EditNAISSANCE, QStringLiteral("01021990"));
  EXPECT_EQ(FForm->EditNAISSANCE->Text(), QStringLiteral("01-02-1990"));
}

}  // namespace
