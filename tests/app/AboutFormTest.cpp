// The about box: shown modally centred on its owner, shaped round at every activation, closed by
// a right click anywhere, with its text strip cycling through the author's qualifications.

#include "app/AboutForm.h"

#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "about_form_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own globals are gone before a static application would be.
  static auto* application = new QApplication(argc, argv);
  (void)application;
}

// Created first, so that the fixture's widgets find the application.
struct TApplicationFirst {
  TApplicationFirst() { EnsureApplication(); }
};

class AboutFormTest : public ::testing::Test, private TApplicationFirst {
protected:
  void SetUp() override {
    FOwner.setWindowFlags(Qt::FramelessWindowHint);
    FOwner.setFixedSize(704, 529);
    FOwner.move(100, 80);
    FOwner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FOwner));
  }

  // Shows the box modally on the owner and runs `whileShown` inside its modal loop; the box must
  // be closed by then, else it is closed here and the test fails.
  void ShowAndRun(const std::function<void()>& whileShown) {
    bool ran = false;
    QTimer::singleShot(0, &FBox, [&] {
      ran = true;
      EXPECT_EQ(QApplication::activeModalWidget(), &FBox);
      whileShown();
      if (FBox.isVisible()) {
        ADD_FAILURE() << "the about box is still open";
        FBox.reject();
      }
    });
    FBox.ShowCenteredOn(&FOwner);
    EXPECT_TRUE(ran);
  }

  // A click at `at` (box coordinates) through the box's window, as the mouse makes one: it reaches
  // whatever widget of the box is there, and a right button raises the context menu event.
  void ClickAt(Qt::MouseButton button, QPoint at) { QTest::mouseClick(FBox.windowHandle(), button, {}, at); }

  QWidget FOwner;
  TAboutForm FBox{&FOwner};
};

TEST_F(AboutFormTest, OpensCentredOnTheOwnerEveryTimeAlsoAfterTheOwnerMoved) {
  for (const QPoint ownerAt : {QPoint(100, 80), QPoint(100, 80), QPoint(420, 230)}) {
    FOwner.move(ownerAt);
    ShowAndRun([&] {
      EXPECT_EQ(FBox.size(), QSize(404, 239));
      EXPECT_EQ(FBox.pos(), ownerAt + QPoint((704 - 404) / 2, (529 - 239) / 2));
      EXPECT_TRUE(FBox.windowFlags() & Qt::FramelessWindowHint);
      FBox.reject();
    });
  }
}

TEST_F(AboutFormTest, RightClickAnywhereClosesTheBox) {
  // Background, credit lines, text strip, a caption and a link.
  for (const QPoint at :
       {QPoint(20, 120), QPoint(200, 115), QPoint(200, 162), QPoint(70, 184), QPoint(160, 184)}) {
    SCOPED_TRACE(at.x());
    ShowAndRun([&] { ClickAt(Qt::RightButton, at); });
    EXPECT_FALSE(FBox.isVisible());
  }
}

TEST_F(AboutFormTest, EscapeAndEnterCloseTheBoxAsTheRightClickDoes) {
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    ShowAndRun([&] { QTest::keyClick(FBox.windowHandle(), key); });
    EXPECT_FALSE(FBox.isVisible());
    EXPECT_EQ(FBox.result(), QDialog::Rejected);
  }
}

TEST_F(AboutFormTest, LeftClicksOutsideTheLinksDoNothing) {
  ShowAndRun([&] {
    for (const QPoint at : {QPoint(20, 120), QPoint(200, 115), QPoint(200, 162), QPoint(70, 184)})
      ClickAt(Qt::LeftButton, at);
    QApplication::processEvents();
    EXPECT_TRUE(FBox.isVisible());
    EXPECT_EQ(FBox.pos(), FOwner.pos() + QPoint(150, 145));
    FBox.reject();
  });
}

TEST_F(AboutFormTest, RoundedRegionIsSetAtEveryShowing) {
  for (int showing = 0; showing < 2; ++showing) {
    FBox.clearMask();  // whatever happened in between, the next showing shapes it again
    ShowAndRun([&] {
      const QRegion region = FBox.mask();
      for (const QPoint inside :
           {QPoint(202, 1), QPoint(1, 120), QPoint(403, 120), QPoint(202, 238), QPoint(30, 10)})
        EXPECT_TRUE(region.contains(inside)) << inside.x() << "," << inside.y();
      for (const QPoint outside :
           {QPoint(0, 120), QPoint(202, 0), QPoint(3, 3), QPoint(401, 236), QPoint(403, 3)})
        EXPECT_FALSE(region.contains(outside)) << outside.x() << "," << outside.y();
      FBox.reject();
    });
  }
}

TEST_F(AboutFormTest, ShowsTheReversedGradientTheOutlineAndWhiteCredit) {
  for (int step = 0; step < 25; ++step) FBox.Fader()->Step();
  const QImage image = FBox.grab().toImage();
  if (const char* dir = std::getenv("CORPULIX_ABOUT_PNG_DIR"))
    image.save(QString::fromLocal8Bit(dir) + "/about-box.png");
  const auto near = [](QColor c, QColor expected) {
    return std::abs(c.red() - expected.red()) <= 4 && std::abs(c.green() - expected.green()) <= 4 &&
           std::abs(c.blue() - expected.blue()) <= 4;
  };
  // Light olive on the left, dark on the right, just inside the outline.
  EXPECT_TRUE(near(image.pixelColor(6, 150), QColor(183, 183, 0)))
      << image.pixelColor(6, 150).name().toStdString();
  EXPECT_TRUE(near(image.pixelColor(397, 150), QColor(57, 57, 0)))
      << image.pixelColor(397, 150).name().toStdString();
  // The white outline runs along every side.
  for (const QPoint on : {QPoint(1, 120), QPoint(402, 120), QPoint(202, 1), QPoint(202, 237)})
    EXPECT_EQ(image.pixelColor(on), QColor(Qt::white)) << on.x() << "," << on.y();
  // White text in each credit line, the strip and the contact lines (the olive has no blue).
  for (const int row : {88, 108, 132, 152, 176, 198}) {
    bool white = false;
    for (int y = row; y < row + 20 && !white; ++y)
      for (int x = 20; x < 384 && !white; ++x) white = image.pixelColor(x, y).blue() > 220;
    EXPECT_TRUE(white) << "row " << row;
  }
}

TEST_F(AboutFormTest, TextStripRunsFromTheBoxCreationOn) {
  TAboutForm hidden;
  TTextFader* fader = hidden.Fader();
  ASSERT_NE(fader, nullptr);
  EXPECT_FALSE(fader->Lines().isEmpty());
  EXPECT_EQ(fader->geometry(), QRect(8, 152, 377, 25));
  EXPECT_TRUE(fader->IsRunning());
  QTRY_VERIFY(fader->FadePercent() > 0);  // its own timer moves it on, the box never shown
  EXPECT_EQ(fader->CurrentLine(), 0);
}

TEST(TextFader, FadesInStepsThenHoldsThenMovesOnAndWraps) {
  EnsureApplication();
  TTextFader fader({QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois")});
  EXPECT_EQ(fader.CurrentLine(), 0);
  EXPECT_EQ(fader.PreviousLine(), -1);
  EXPECT_EQ(fader.FadePercent(), 0);
  EXPECT_EQ(fader.NextStepMs(), 30);

  // The first line fades in from nothing; every later one over the line before it. Each fade
  // takes 25 steps of 4 % every 30 ms, then the line rests 1250 ms.
  // From the step just made (the first of a fade), the fade's remaining steps.
  const auto fadeIn = [&](int line, int previous) {
    for (int step = 1; step <= 25; ++step) {
      if (step > 1) fader.Step();
      ASSERT_EQ(fader.FadePercent(), 4 * step);
      ASSERT_EQ(fader.NextStepMs(), step < 25 ? 30 : 1250);
      ASSERT_EQ(fader.CurrentLine(), line);
      ASSERT_EQ(fader.PreviousLine(), previous);
    }
  };
  fader.Step();
  fadeIn(0, -1);
  // After the rest, one step brings the next line in at 4 %; after the last comes the first.
  for (const auto& [line, previous] : {std::pair{1, 0}, {2, 1}, {0, 2}, {1, 0}}) {
    fader.Step();
    fadeIn(line, previous);
  }
}

TEST(TextFader, ShowsTheLineOnlyAsItFadesIn) {
  EnsureApplication();
  QWidget backdrop;
  backdrop.resize(377, 25);
  QPalette palette = backdrop.palette();
  palette.setColor(QPalette::Window, QColor(108, 108, 0));
  backdrop.setPalette(palette);
  backdrop.setAutoFillBackground(true);
  auto* fader = new TTextFader({QStringLiteral("Capacité de médecine du sport")}, &backdrop);
  fader->setGeometry(0, 0, 377, 25);
  const auto whitest = [&] {
    const QImage image = backdrop.grab().toImage();
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) best = std::max(best, image.pixelColor(x, y).blue());
    return best;
  };
  EXPECT_EQ(whitest(), 0);  // nothing yet over the olive background
  for (int step = 0; step < 12; ++step) fader->Step();
  const int halfway = whitest();
  for (int step = 0; step < 13; ++step) fader->Step();
  EXPECT_GT(halfway, 60);
  EXPECT_LT(halfway, 200);
  EXPECT_GT(whitest(), 240);
}

}  // namespace
