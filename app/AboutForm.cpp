/*
 * Builds and runs the modal about box. The constructor creates the pictures, the white labels, the
 * text strip and the two links as children, then gives them their texts for screen readers. The
 * strip drives itself: each timer shot makes one step, asks for a repaint and sets the wait before
 * the next. A showing clears old focus, moves the box over its owner and blocks in exec until a
 * key or a right click ends in reject.
 */
#include "app/AboutForm.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "app/WindowPicture.h"
#include "app/controls/UrlLabel.h"
#include "app/controls/WindowLook.h"
#include "chart/Chart.h"
#include "platform/Color.h"
#include "worksheet/ProgramTexts.h"

namespace {

// Who wrote the program, as the box presents him.
const char kCreditIntro[] = "Logiciel développé par le";
const char kAuthor[] = "Docteur Étienne Marcillac";
const char kProfession[] = "Médecin nutritionniste";
// Built at the first call and shared by reference afterwards; the strip shows these lines one by
// one, while the screen reader gets them joined into one text.
const QStringList& Qualifications() {
  static const QStringList lines{
      QStringLiteral("Docteur en médecine de la Faculté de Lyon"),
      QStringLiteral("Diplôme universitaire de nutrition clinique et de diététique"),
      QStringLiteral("Capacité de médecine du sport"),
      QStringLiteral("Ancien attaché des hôpitaux, service d'endocrinologie"),
      QStringLiteral("Consultations de prévention de l'obésité de l'enfant et de l'adulte"),
  };
  return lines;
}
const char kWebText[] = "www.corpulix-marcillac.fr";
const char kWebTarget[] = "https://www.corpulix-marcillac.fr/";

constexpr QSize kClientSize(404, 239);

// Only the WindowText role changes; the palette is copied, altered and set back so that the
// widget's other colours stay as they were.
void MakeWhite(QWidget& widget) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  widget.setPalette(palette);
}

QLabel* AddLabel(QWidget* parent, const QString& text, const QFont& font, const QRect& bounds,
                 Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  MakeWhite(*label);
  label->setAlignment(alignment);
  label->setGeometry(bounds);
  return label;
}

// What a screen reader says of the box: its name, the credit as description, the strip's lines.
void DescribeForScreenReaders(TAboutForm& box) {
  box.setAccessibleName(QStringLiteral("A propos de CORPULIX"));
  box.setAccessibleDescription(
      QStringLiteral("%1 %2, %3. Tab mène aux deux liens\u00a0; Échap, Entrée ou un clic droit ferment la "
                     "fenêtre.")
          .arg(QString::fromUtf8(kCreditIntro), QString::fromUtf8(kAuthor), QString::fromUtf8(kProfession)));
  box.Fader()->setAccessibleName(QStringLiteral("Titres et qualifications"));
  box.Fader()->setAccessibleDescription(Qualifications().join(QStringLiteral(". ")));
  box.WebLink()->setAccessibleDescription(QStringLiteral("Site Web de l'auteur"));
  box.MailLink()->setAccessibleDescription(QStringLiteral("Adresse électronique de l'auteur"));
}

}  // namespace

// TTextFader ------------------------------------------------------------------------------------

TTextFader::TTextFader(const QStringList& lines, QWidget* parent) : QWidget(parent), FFaderLines(lines) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setFont(ArialFont(11));
  // Single shot because the wait varies: each shot steps first, then restarts with the delay that
  // fits the new percentage, 30 ms during a fade and 1250 ms once it reaches 100.
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, [this] {
    Step();
    FTimer.start(NextStepMs());
  });
  // With no lines the timer never starts, so the strip stays blank and idle.
  if (!FFaderLines.isEmpty()) FTimer.start(NextStepMs());
}

void TTextFader::Step() {
  if (FFaderLines.isEmpty()) return;
  // The step has to divide 100 exactly: 4, 8 and so on to 100. A step that overshot would give
  // paintEvent an opacity above 1 for the current line and below 0 for the previous one.
  if (FPercent < 100) {
    FPercent += kFadeStepPercent;
  } else {
    // The line has stayed its time: the next one starts fading in over it.
    FPrevious = FCurrent;
    // Wraps to the first line: with five lines, index 4 gives (4 + 1) % 5 = 0. A single line
    // follows itself, and paintEvent then draws no outgoing copy.
    FCurrent = (FCurrent + 1) % FFaderLines.size();
    FPercent = kFadeStepPercent;
  }
  update();
}

void TTextFader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The two opacities add up to 1: at 4 % the old line is drawn at 0.96 and the new one at 0.04.
  // At 100 % the old one gets 0, which DrawLine skips.
  if (FPrevious >= 0 && FPrevious != FCurrent) DrawLine(painter, FPrevious, (100 - FPercent) / 100.0);
  DrawLine(painter, FCurrent, FPercent / 100.0);
}

void TTextFader::DrawLine(QPainter& painter, int line, double opacity) const {
  // Also covers an empty list, where the current index 0 is already out of range.
  if (line < 0 || line >= FFaderLines.size() || opacity <= 0) return;
  painter.setOpacity(opacity);
  painter.setPen(Qt::white);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, FFaderLines[line]);
}

// TAboutForm ------------------------------------------------------------------------------------

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setFixedSize(kClientSize);
  PrepareRoundedWindow(*this);
  setModal(true);
  setFont(ArialFont(11));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorToQColor(clAboutOlive));
  setPalette(palette);
  // The title stands over the logo's lower half, as it is drawn after it.
  AddWindowPicture(this, QStringLiteral(":/images/logo.png"), QStringLiteral("ImageLogo"),
                   QRect(165, 14, 70, 70));
  AddWindowPicture(this, QStringLiteral(":/images/about-title.png"), QStringLiteral("ImageTitle"),
                   QRect(53, 20, 297, 55));
  BuildCredit();
  FTextFader1 = new TTextFader(Qualifications(), this);
  FTextFader1->setGeometry(8, 152, 377, 25);
  BuildContacts();
  // Must come last, since it dereferences the strip and both links.
  DescribeForScreenReaders(*this);
}

void TAboutForm::BuildCredit() {
  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
  AddLabel(this, QString::fromUtf8(kCreditIntro), ArialFont(16, true), QRect(55, 88, 289, 19), centred);
  AddLabel(this, QString::fromUtf8(kAuthor), ArialFont(21), QRect(55, 108, 289, 24), centred);
  AddLabel(this, QString::fromUtf8(kProfession), ArialFont(16), QRect(55, 132, 289, 19), centred);
}

void TAboutForm::BuildContacts() {
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
  AddLabel(this, QStringLiteral("Site Web :"), ArialFont(16, true), QRect(58, 176, 83, 19), left);
  AddLabel(this, QStringLiteral("E mail :"), ArialFont(16, true), QRect(72, 198, 61, 19), left);
  FWebLabel = new TUrlLabel(QString::fromUtf8(kWebText), QUrl(QString::fromUtf8(kWebTarget)), this);
  FMailLabel =
      new TUrlLabel(QString::fromUtf8(kContactAddress), QUrl(QString::fromUtf8(kContactMailto)), this);
  // The font is set before adjustSize, because the size that fits the text depends on it.
  for (TUrlLabel* link : {FWebLabel, FMailLabel}) {
    link->setFont(ArialFont(16));
    link->adjustSize();
  }
  // Each link starts where its caption's rectangle ends: 58 + 83 = 141 and 72 + 61 = 133.
  FWebLabel->move(141, 176);
  FMailLabel->move(133, 198);
}

QPoint TAboutForm::CentredPositionOn(const QWidget* owner) const {
  // Without an owner the box keeps its present position.
  if (owner == nullptr) return pos();
  const QRect frame = owner->frameGeometry();
  // An owner frame at left 100, 1000 wide, puts the box at 100 + (1000 - 404) / 2 = 398. For an
  // owner narrower than the box the offset is negative, so the box overhangs evenly on both sides.
  return QPoint(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
}

void TAboutForm::ShowCenteredOn(QWidget* owner) {
  // A position rule holds for one showing only, so it is applied before every one.
  move(CentredPositionOn(owner));
  // A link that had the focus at the last showing gives it up: the box opens with the focus on
  // itself (see event), so that Enter closes it, and Tab leads to the links.
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  exec();
}

bool TAboutForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) FormActivate();
  const bool handled = QDialog::event(event);
  // Checked after QDialog has handled the activation, so a focus already held by some widget is
  // left alone; otherwise the box takes it and receives the keys itself.
  if (event->type() == QEvent::WindowActivate && QApplication::focusWidget() == nullptr) {
    setFocus(Qt::ActiveWindowFocusReason);
  }
  return handled;
}

void TAboutForm::FormActivate() {
  // Uses the same size constant as setFixedSize, so the region follows if the box is resized in
  // code.
  ShapeWindow(*this, RoundRectRegion(1, 1, kClientSize.width(), kClientSize.height(), 58, 54));
  update();
}

void TAboutForm::contextMenuEvent(QContextMenuEvent* event) {
  // Accepting stops the event from travelling on to the parent widget.
  event->accept();
  PopupMenu1Popup();
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
  // The box has no button to be the default one, so Enter would do nothing; it closes the box as
  // Escape and the right click do.
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      PopupMenu1Popup();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// Shared exit of the mouse and the keys: reject hides the box and ends the exec in ShowCenteredOn,
// without deleting it, so it can be shown again.
void TAboutForm::PopupMenu1Popup() { reject(); }

void TAboutForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The clip is set before painting so that it bounds both the gradient and the outline; the
  // outline comes last, or the gradient would cover it.
  ClipToShape(painter, *this);
  PaintHorizontalGradient(painter, rect(), ColorToQColor(clLightOlive), ColorToQColor(clDarkOlive));
  PaintRoundedOutline(painter, rect(), 3, 59, Qt::white);
}
