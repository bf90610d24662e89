/*
 * Two read-only number boxes, one for whole numbers and one for decimals, each with a pair of
 * stacked step buttons. The number is not stored apart from the text: a step parses the text, adds
 * the increment, clamps to the range and writes the text back. Buttons emit Step, which the base
 * class turns into StepBy(+1) or StepBy(-1) for the derived box to carry out. A change of text
 * also notifies screen readers, since neither the box nor its parts take the keyboard focus.
 */
#include "app/SpinEdit.h"

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>

#include "app/AutomaticDrag.h"
#include "app/FlatEdit.h"
#include "chart/Chart.h"
#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/NumberFormat.h"

namespace {

constexpr int kButtonWidth = 15;
const QColor kBorderColor = ColorToQColor(clOlive);
const QColor kArrowColor = ColorToQColor(clDarkOlive);

}  // namespace

TSpinButton::TSpinButton(TDirection direction, QWidget* parent) : QWidget(parent), Direction(direction) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  connect(&Repeat, &QTimer::timeout, this, &TSpinButton::RepeatStep);
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Down = true;
  update();
  // The press itself steps once; the timer then waits kFirstRepeatMs before the first repeat, so a
  // short click gives a single step.
  Repeat.start(kFirstRepeatMs);
  emit Step();
}

void TSpinButton::RepeatStep() {
  // From the first timeout on, the longer-running press repeats every kRepeatMs instead of the
  // initial delay.
  Repeat.setInterval(kRepeatMs);
  emit Step();
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Down = false;
  Repeat.stop();
  update();
}

// A button hidden while held may get no release event, so the timer must stop here or the value
// would go on stepping.
void TSpinButton::hideEvent(QHideEvent*) {
  Down = false;
  Repeat.stop();
}

void TSpinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorToQColor(Down ? clSpinFaceDown : clSpinFace));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kArrowColor);
  const QPointF c = QRectF(rect()).center();
  const double w = 3.5, h = 2.0;
  QPolygonF arrow;
  if (Direction == sdUp) {
    arrow << QPointF(c.x() - w, c.y() + h) << QPointF(c.x() + w, c.y() + h) << QPointF(c.x(), c.y() - h);
  } else {
    arrow << QPointF(c.x() - w, c.y() - h) << QPointF(c.x() + w, c.y() - h) << QPointF(c.x(), c.y() + h);
  }
  painter.drawPolygon(arrow);
}

TSpinText::TSpinText(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setFocusPolicy(Qt::NoFocus);
  setFrame(false);
  setAcceptDrops(false);
  setCursor(Qt::ArrowCursor);
  setStyleSheet(FlatStyleSheet("QLineEdit", Qt::white, false));
  TAutomaticDrag::Install(this);
}

void TSpinText::keyPressEvent(QKeyEvent* event) {
  const bool edits = !event->text().isEmpty() || event->matches(QKeySequence::Paste) ||
                     event->matches(QKeySequence::Cut) || event->key() == Qt::Key_Backspace ||
                     event->key() == Qt::Key_Delete;
  // Ctrl+C arrives with a control character as its text and so counts as an edit above; the Copy
  // test lets it through.
  if (edits && !event->matches(QKeySequence::Copy)) {
    QApplication::beep();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

TSpinEditBase::TSpinEditBase(QWidget* parent)
    : QWidget(parent),
      TextPart(new TSpinText(this)),
      Up(new TSpinButton(TSpinButton::sdUp, this)),
      Down(new TSpinButton(TSpinButton::sdDown, this)) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette look = palette();
  // The window colour becomes the border: it shows wherever resizeEvent leaves a pixel uncovered.
  look.setColor(QPalette::Window, kBorderColor);
  setPalette(look);
  connect(Up, &TSpinButton::Step, this, [this] { StepBy(+1); });
  connect(Down, &TSpinButton::Step, this, [this] { StepBy(-1); });
  connect(TextPart, &QLineEdit::textChanged, this, &TSpinEditBase::AnnounceValue);
}

void TSpinEditBase::SetStepKeys(const QString& upKeys, const QString& downKeys) {
  UpKeyText = upKeys;
  DownKeyText = downKeys;
}

void TSpinEditBase::AnnounceValue() {
  // A screen reader follows the box through its value, since the box never has the focus.
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(this, NumericValue());
  QAccessible::updateAccessibility(&event);
}

void TSpinEditBase::resizeEvent(QResizeEvent*) {
  // A one-pixel border (the background showing through), the text, then the two stacked buttons.
  const int inner = height() - 2;
  // For a width of 60 the text covers x 1 to 42 and the buttons 44 to 58, leaving border lines at
  // 0, 43 and 59.
  TextPart->setGeometry(1, 1, width() - 3 - kButtonWidth, inner);
  Up->setGeometry(width() - 1 - kButtonWidth, 1, kButtonWidth, inner / 2);
  // The lower button takes the odd pixel: an inner height of 19 splits into 9 and 10.
  Down->setGeometry(width() - 1 - kButtonWidth, 1 + inner / 2, kButtonWidth, inner - inner / 2);
}

TIntSpinEdit::TIntSpinEdit(int minValue, int maxValue, int increment, QWidget* parent)
    : TSpinEditBase(parent), MinValue(minValue), MaxValue(maxValue), Increment(increment) {
  SetValue(minValue);
}

int TIntSpinEdit::Value() const {
  try {
    return StrToInt(Text().toStdString());
  } catch (const EConvertError&) {
    // Text that does not parse counts as the minimum, so a step up from it gives MinValue +
    // Increment.
    return MinValue;
  }
}

// std::clamp requires MinValue <= MaxValue, which the constructor does not check.
void TIntSpinEdit::SetValue(int value) { SetText(QString::number(std::clamp(value, MinValue, MaxValue))); }

void TIntSpinEdit::StepBy(int direction) {
  // Computed in 64 bits and clamped before narrowing, so a step near the limits of int cannot
  // overflow.
  const long long next = static_cast<long long>(Value()) + static_cast<long long>(direction) * Increment;
  SetValue(static_cast<int>(std::clamp<long long>(next, MinValue, MaxValue)));
}

TFloatSpinEdit::TFloatSpinEdit(double minValue, double maxValue, double increment,
                               const TFormatSettings& settings, QWidget* parent)
    : TSpinEditBase(parent),
      MinValue(minValue),
      MaxValue(maxValue),
      Increment(increment),
      Settings(settings) {
  SetValue(minValue);
}

double TFloatSpinEdit::Value() const {
  try {
    // Reading must use the same Settings as SetValue's formatting, or the decimal separator would
    // not match.
    return static_cast<double>(StrToFloat(Text().toStdString(), Settings));
  } catch (const EConvertError&) {
    return MinValue;
  }
}

void TFloatSpinEdit::SetValue(double value) {
  SetText(QString::fromStdString(FloatToStrGeneral(std::clamp(value, MinValue, MaxValue), 9, 2, Settings)));
}

// SetValue does the clamping. The next step starts from the formatted text, not from a hidden
// unrounded value.
void TFloatSpinEdit::StepBy(int direction) { SetValue(Value() + direction * Increment); }
