// The worksheet from the keyboard alone: every command and both measurements, whichever field has
// the focus, on the real window; the keys as the pictures' tooltips and the help pages show them.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AboutForm.h"
#include "app/CommandPicture.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/controls/FlatEdit.h"
#include "app/controls/MMJPanel.h"
#include "app/controls/MaskEdit.h"
#include "app/controls/SpinEdit.h"
#include "tests/app/TestApplication.h"

namespace {

class KeyboardTest : public testing::Test, private TWithApplication {
protected:
  void SetUp() override {
    FForms = CreateProgramForms(PointSettings());
    FForm = FForms.Form1.get();
    FForm->SetHelpViewer(std::make_unique<TRecordingHelpViewer>(FHelp));
    ASSERT_TRUE(ShowAndWaitForStartup(*FForm));
  }

  // Presses `key` where the focus is, as a keyboard would, and lets what it started run.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The offscreen platform has no window manager to give the window back its activation after a
    // dialog: the test does.
    EXPECT_TRUE(QTest::qWaitFor([this] {
      if (QApplication::activeWindow() != FForm) FForm->activateWindow();
      return QApplication::activeWindow() == FForm;
    }));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : FForm, key, modifiers);
    QCoreApplication::processEvents();
  }

  // Presses `key` and describes the modal dialog that it opens, then closes the dialog; empty when
  // no dialog came.
  QString DialogOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    auto seen = std::make_shared<QString>();
    TModalAnswer answer([seen](QWidget* dialog) {
      *seen = Describe(dialog);
      static_cast<QDialog*>(dialog)->reject();
    });
    Press(key, modifiers);
    (void)QTest::qWaitFor([&answer] { return answer.Answered(); }, 3000);
    return *seen;
  }

  static QString Describe(QWidget* dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) return box->text();
    if (qobject_cast<QFileDialog*>(dialog) != nullptr) return QStringLiteral("save dialog");
    if (qobject_cast<TAboutForm*>(dialog) != nullptr) return QStringLiteral("about box");
    return QStringLiteral("another dialog");
  }

  THelpLog FHelp = std::make_shared<std::vector<THelpCall>>();
  TProgramForms FForms;
  TForm1* FForm = nullptr;
};

// Where the focus stands when the keys are pressed: the start-up panel, a line edit (which would
// keep Ctrl+E for itself), the date field, the sex list and a read-only result.
struct TFocusCase {
  const char* Name;
  QWidget* (*Widget)(TForm1&);
};

const TFocusCase kFocusCases[] = {
    {"ChartPanel", [](TForm1& f) -> QWidget* { return f.MMJPanel1; }},
    {"Surname", [](TForm1& f) -> QWidget* { return f.EditNOM; }},
    {"BirthDate", [](TForm1& f) -> QWidget* { return f.EditNAISSANCE; }},
    {"SexList", [](TForm1& f) -> QWidget* { return f.EditSEXE; }},
    {"BodyMassIndex", [](TForm1& f) -> QWidget* { return f.EDITIMC; }},
};

class KeysFromEveryField : public KeyboardTest, public testing::WithParamInterface<TFocusCase> {
protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    FFocus = GetParam().Widget(*FForm);
    FFocus->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == FFocus; }, 2000));
  }
  QWidget* FFocus = nullptr;
};

TEST_P(KeysFromEveryField, StepTheMeasurementsWhileTheFocusStaysPut) {
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Height;
    const char* Weight;
  } steps[] = {
      {Qt::Key_Up, Qt::ControlModifier, "171", "64.5"},
      {Qt::Key_Up, Qt::ControlModifier, "172", "64.5"},
      {Qt::Key_Down, Qt::ControlModifier, "171", "64.5"},
      {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, "171", "65"},
      {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, "171", "64.5"},
      {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, "171", "64"},
  };
  const QString surname = FForm->EditNOM->text();
  for (const auto& s : steps) {
    SCOPED_TRACE(QKeySequence(s.Modifiers | s.Key).toString().toStdString());
    Press(s.Key, s.Modifiers);
    EXPECT_EQ(FForm->EditTAILLE->Text(), QString::fromUtf8(s.Height));
    EXPECT_EQ(FForm->EditACTUEL->Text(), QString::fromUtf8(s.Weight));
    EXPECT_EQ(QApplication::focusWidget(), FFocus);
  }
  // Nothing else moved: no computation, no typing into the focused field, no other item chosen.
  EXPECT_EQ(FForm->EditIDEAL->text(), QStringLiteral("62.14"));
  EXPECT_EQ(FForm->EditNOM->text(), surname);
  EXPECT_EQ(FForm->EditSEXE->currentIndex(), 1);
}

TEST_P(KeysFromEveryField, RunTheCommandsOfThePictures) {
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Dialog;
  } dialogs[] = {
      {Qt::Key_P, Qt::ControlModifier, "Imprimer le contenu de la fiche en cours ?         "},
      {Qt::Key_E, Qt::ControlModifier, "save dialog"},
      {Qt::Key_F1, Qt::ControlModifier, "about box"},
      {Qt::Key_Q, Qt::ControlModifier, "Voulez-vous vraiment quitter le programme ?           "},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(QKeySequence(d.Modifiers | d.Key).toString().toStdString());
    EXPECT_EQ(DialogOf(d.Key, d.Modifiers), QString::fromUtf8(d.Dialog));
  }
  EXPECT_TRUE(FForm->isVisible());  // "Quitter" answered No

  FForm->EditTAILLE->SetValue(160);
  FForm->EditACTUEL->SetValue(60);
  Press(Qt::Key_F9, Qt::NoModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return FForm->EditIDEAL->text() == QStringLiteral("55.04"); }, 3000));
  EXPECT_EQ(FForm->EDITIMC->text(), QStringLiteral("23.44"));

  Press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return FForm->EditNOM->text().isEmpty(); }, 3000));
  EXPECT_EQ(FForm->EditIDEAL->text(), QString());
  EXPECT_EQ(QApplication::focusWidget(), FForm->EditNOM);
}

INSTANTIATE_TEST_SUITE_P(Focus, KeysFromEveryField, testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KeyboardTest, F1StillOpensTheHelpAboutTheFocusedField) {
  FForm->EditNOM->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == FForm->EditNOM; }, 2000));
  Press(Qt::Key_F1, Qt::NoModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !FHelp->empty(); }, 3000));
  ASSERT_EQ(FHelp->size(), 1u);
  EXPECT_EQ(FHelp->front().Command, THelpCommand::HelpContext);
  const auto* about = FForm->findChild<TAboutForm*>();  // built on first use
  EXPECT_TRUE(about == nullptr || about->isHidden());
}

// Each picture's tooltip: its caption and its key, as a French keyboard names it.
const struct {
  TCommandPicture* TForm1::*Picture;
  const char* Name;
  const char* ToolTip;
} kPictures[] = {
    {&TForm1::Image1, "nouveau", "Nouveau (Ctrl+N)"},
    {&TForm1::Image10, "calculer", "Calculer (F9)"},
    {&TForm1::Image11, "imprimer", "Imprimer (Ctrl+P)"},
    {&TForm1::Image12, "exporter", "Exporter (Ctrl+E)"},
    {&TForm1::Image7, "aide", "Aide (F1)"},
    {&TForm1::Image3, "apropos", "A propos (Ctrl+F1)"},
    {&TForm1::Image8, "quitter", "Quitter (Ctrl+Q)"},
    {&TForm1::Image13, "enregistrer", "Enregistrer (Ctrl+S)"},
    {&TForm1::Image14, "registre", "Registre (Ctrl+R)"},
};

TEST_F(KeyboardTest, EachPictureShowsItsCaptionAndKeyInItsToolTip) {
  for (const auto& p : kPictures) {
    const auto* caption =
        FForm->findChild<QLabel*>(QStringLiteral("Caption-%1").arg(QString::fromUtf8(p.Name)));
    ASSERT_NE(caption, nullptr) << p.Name;
    const QString toolTip = (FForm->*p.Picture)->toolTip();
    EXPECT_EQ(toolTip, QString::fromUtf8(p.ToolTip));
    EXPECT_TRUE(toolTip.startsWith(caption->text() + QStringLiteral(" ("))) << p.Name;
  }
}

TEST_F(KeyboardTest, TheHelpPagesListEveryKey) {
  QFile page(QString::fromLocal8Bit(qgetenv("CORPULIX_SOURCE_DIR")) +
             QStringLiteral("/assets/help/clavier.html"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  // One table row per key: the key, then what it does.
  auto listed = [&html](const QString& key, const QString& what) {
    const QRegularExpression row(QStringLiteral("<tr><td>%1</td><td>[^<]*%2")
                                     .arg(QRegularExpression::escape(key), QRegularExpression::escape(what)));
    return row.match(html).hasMatch();
  };
  for (const auto& p : kPictures) {
    TCommandPicture* picture = FForm->*p.Picture;
    EXPECT_TRUE(listed(picture->KeyText(), picture->Caption())) << p.Name;
  }
  for (TSpinEditBase* box :
       {static_cast<TSpinEditBase*>(FForm->EditTAILLE), static_cast<TSpinEditBase*>(FForm->EditACTUEL)}) {
    EXPECT_TRUE(listed(box->UpKeys(), box->accessibleName())) << box->objectName().toStdString();
    EXPECT_TRUE(listed(box->DownKeys(), box->accessibleName())) << box->objectName().toStdString();
  }
}

}  // namespace
