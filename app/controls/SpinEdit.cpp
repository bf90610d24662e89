/*
 * Implements number boxes whose text is their only stored value. A button press or a shortcut ends
 * in StepBy(), which the integer and decimal boxes implement by reading the text, adding the step,
 * clamping and writing the text back. Each text change then passes through AnnounceValue() to
 * assistive technology. The base class handles layout, wiring and the border, while the derived
 * classes hold the range and the number format.
 */
#include "app/controls/SpinEdit.h"

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygonF>

#include "app/controls/AutomaticDrag.h"
#include "app/controls/FlatEdit.h"
#include "chart/Chart.h"
#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/NumberFormat.h"

namespace {

constexpr int kButtonWidth = 15;
const QColor kBorderColor = ColorToQColor(clOlive);
const QColor kArrowColor = ColorToQColor(clDarkOlive);

}  // namespace

TSpinButton::TSpinButton(TDirection direction, QWidget* parent) : QWidget(parent), FDirection(direction) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  connect(&FRepeat, &QTimer::timeout, this, &TSpinButton::RepeatStep);
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  FDown = true;
  update();
  // The first interval is the long one; RepeatStep() shortens it when it first fires. A held
  // button thus steps at about 0, 400, 500 and 600 ms.
  FRepeat.start(kFirstRepeatMs);
  emit Step();
}

void TSpinButton::RepeatStep() {
  FRepeat.setInterval(kRepeatMs);
  emit Step();
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  FDown = false;
  FRepeat.stop();
  update();
}

// A button hidden while held may never get its release, so the repeat is stopped here, or the
// value would go on changing.
void TSpinButton::hideEvent(QHideEvent*) {
  FDown = false;
  FRepeat.stop();
}

void TSpinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorToQColor(FDown ? clSpinFaceDown : clSpinFace));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kArrowColor);
  const QPointF c = QRectF(rect()).center();
  // Half the arrow's width and height around the centre, so the triangle is 7 pixels wide and 4
  // high.
  const double w = 3.5, h = 2.0;
  QPolygonF arrow;
  if (FDirection == sdUp) {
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
  ApplyFlatLook(*this, Qt::white);
  TAutomaticDrag::Install(this);
}

void TSpinText::keyPressEvent(QKeyEvent* event) {
  // Any key that carries text counts as an edit, control characters included. Ctrl+C can carry one
  // too, hence the exception for Copy below. Keys without text, such as the arrows, go on to
  // QLineEdit.
  const bool edits = !event->text().isEmpty() || event->matches(QKeySequence::Paste) ||
                     event->matches(QKeySequence::Cut) || event->key() == Qt::Key_Backspace ||
                     event->key() == Qt::Key_Delete;
  if (edits && !event->matches(QKeySequence::Copy)) {
    QApplication::beep();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

TSpinEditBase::TSpinEditBase(QWidget* parent)
    : QWidget(parent),
      FTextPart(new TSpinText(this)),
      FUp(new TSpinButton(TSpinButton::sdUp, this)),
      FDown(new TSpinButton(TSpinButton::sdDown, this)) {
  setFocusPolicy(Qt::NoFocus);
  // The border is not drawn: the box fills itself with the border colour and the children leave
  // its edge uncovered.
  setAutoFillBackground(true);
  QPalette look = palette();
  look.setColor(QPalette::Window, kBorderColor);
  setPalette(look);
  connect(FUp, &TSpinButton::Step, this, [this] { StepBy(+1); });
  connect(FDown, &TSpinButton::Step, this, [this] { StepBy(-1); });
  // textChanged fires only when the text differs, so a step against a limit that rewrites the same
  // text announces nothing.
  connect(FTextPart, &QLineEdit::textChanged, this, &TSpinEditBase::AnnounceValue);
}

void TSpinEditBase::SetStepKeys(const QString& upKeys, const QString& downKeys) {
  FUpKeyText = upKeys;
  FDownKeyText = downKeys;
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
  // The text stops one pixel short of the buttons, leaving a dividing line. At a width of 60 it
  // covers columns 1 to 42, column 43 shows the border colour and the buttons start at 44.
  FTextPart->setGeometry(1, 1, width() - 3 - kButtonWidth, inner);
  FUp->setGeometry(width() - 1 - kButtonWidth, 1, kButtonWidth, inner / 2);
  // The lower button takes the odd pixel: an inner height of 21 is split into 10 and 11.
  FDown->setGeometry(width() - 1 - kButtonWidth, 1 + inner / 2, kButtonWidth, inner - inner / 2);
}

TIntSpinEdit::TIntSpinEdit(int minValue, int maxValue, int increment, QWidget* parent)
    : TSpinEditBase(parent), FMinValue(minValue), FMaxValue(maxValue), FIncrement(increment) {
  // Done here and not in the base constructor, because the text change can call NumericValue(),
  // which is still pure virtual there.
  SetValue(minValue);
}

int TIntSpinEdit::Value() const {
  try {
    return StrToInt(Text().toStdString());
  } catch (const EConvertError&) {
    return FMinValue;
  }
}

// std::clamp requires the minimum not to exceed the maximum, so the constructor's arguments must
// respect that order.
void TIntSpinEdit::SetValue(int value) { SetText(QString::number(std::clamp(value, FMinValue, FMaxValue))); }

void TIntSpinEdit::StepBy(int direction) {
  // Computed in long long so that a step near the limits of int cannot overflow before it is
  // clamped. With a maximum of 10, a step of 3 from 9 gives 12 and is written as 10; the next step
  // down gives 7, not 9.
  const long long next = static_cast<long long>(Value()) + static_cast<long long>(direction) * FIncrement;
  SetValue(static_cast<int>(std::clamp<long long>(next, FMinValue, FMaxValue)));
}

TFloatSpinEdit::TFloatSpinEdit(double minValue, double maxValue, double increment,
                               const TFormatSettings& settings, QWidget* parent)
    : TSpinEditBase(parent),
      FMinValue(minValue),
      FMaxValue(maxValue),
      FIncrement(increment),
      FSettings(settings) {
  SetValue(minValue);
}

// Reads with the same settings that SetValue() writes with, so the decimal separator survives the
// round trip.
double TFloatSpinEdit::Value() const {
  try {
    return static_cast<double>(StrToFloat(Text().toStdString(), FSettings));
  } catch (const EConvertError&) {
    return FMinValue;
  }
}

void TFloatSpinEdit::SetValue(double value) {
  SetText(
      QString::fromStdString(FloatToStrGeneral(std::clamp(value, FMinValue, FMaxValue), 9, 2, FSettings)));
}

// Each sum is rounded to 9 significant digits when written and read back from there, so binary
// rounding errors do not pile up: 0.2 plus 0.1 is slightly above 0.3 as a double but is stored as
// 0.3.
void TFloatSpinEdit::StepBy(int direction) { SetValue(Value() + direction * FIncrement); }
