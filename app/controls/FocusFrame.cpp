#include "app/controls/FocusFrame.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include "app/controls/UrlLabel.h"
#include "chart/Chart.h"
#include "platform/Color.h"

TFocusFrame::TFocusFrame(QWidget* window) : QWidget(window), FWindow(window) {
  setObjectName(QStringLiteral("FocusFrame"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

QRegion TFocusFrame::RingOf(const QWidget& target) {
  const QRegion shape = target.mask().isEmpty() ? QRegion(target.rect()) : target.mask();
  // A pixel is inside the ring when one of the pixels kWidth away (straight or diagonally) lies
  // outside the shape.
  QRegion inner = shape;
  for (int dx = -kWidth; dx <= kWidth; dx += kWidth) {
    for (int dy = -kWidth; dy <= kWidth; dy += kWidth) inner &= shape.translated(dx, dy);
  }
  return shape.subtracted(inner);
}

void TFocusFrame::Follow(QWidget* focused) {
  // Only the window's own controls, and not a link, which shows its focus itself.
  const bool ringed = focused != nullptr && focused != FWindow && focused->window() == FWindow &&
                      FWindow->isAncestorOf(focused) && qobject_cast<TUrlLabel*>(focused) == nullptr;
  if (FTarget != nullptr) FTarget->removeEventFilter(this);
  FTarget = ringed ? focused : nullptr;
  if (FTarget == nullptr) {
    hide();
    return;
  }
  FTarget->installEventFilter(this);
  Place();
}

void TFocusFrame::Place() {
  if (FTarget == nullptr || !FTarget->isVisible()) {
    hide();
    return;
  }
  setGeometry(QRect(FTarget->mapTo(FWindow, QPoint(0, 0)), FTarget->size()));
  setMask(RingOf(*FTarget));
  raise();
  show();
  update();
}

bool TFocusFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FTarget) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        Place();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFocusFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The mask is the ring: filling the whole widget paints the ring alone.
  painter.fillRect(rect(), ColorToQColor(clDarkOlive));
}
