/*
 * Moves a window by mouse events caught on its registered surfaces through an event filter. A left
 * press records the mouse and window positions; each later move computes a new place from those
 * two points, snaps it and moves the window, or on Wayland hands the move to the compositor. The
 * release ends the press and is withheld from the surface only if the mouse had travelled far
 * enough to count as a drag.
 */
#include "app/controls/Magnetic.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "worksheet/WindowSnap.h"

namespace {

TSnapRect ToSnapRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

TMagnetic::TMagnetic(QWidget* window, int snapDistance)
    : QObject(window), FWindow(window), FSnapDistance(snapDistance) {}

void TMagnetic::AddSurface(QWidget* surface) { surface->installEventFilter(this); }

// Works from the positions stored at the press, not from the last move, so a snap never shifts
// later positions. With the window at (100, 100) and a press at (500, 300), a mouse at (520, 310)
// asks for (120, 110) before snapping.
void TMagnetic::MoveTo(const QPoint& globalMouse) {
  QRect moved = FWindow->frameGeometry();
  moved.moveTopLeft(FPressWindowPos + (globalMouse - FPressGlobal));
  const QScreen* screen = FWindow->screen();
  const TSnapPoint snapped = SnapWindowPosition(ToSnapRect(moved), ToSnapRect(screen->geometry()),
                                                ToSnapRect(screen->availableGeometry()), FSnapDistance);
  FWindow->move(snapped.X, snapped.Y);
}

bool TMagnetic::FollowMouse(const QPoint& globalMouse) {
  // Once set, the flag stays set until the release, so bringing the mouse back to its starting
  // point does not turn a drag into a click.
  if ((globalMouse - FPressGlobal).manhattanLength() >= QApplication::startDragDistance()) FDragging = true;
  if (!OnWayland()) {
    MoveTo(globalMouse);
    return true;
  }
  // The compositor takes the mouse from here on: the release never reaches the window.
  if (FDragging && FWindow->windowHandle() != nullptr) {
    FPressed = FDragging = false;
    FWindow->windowHandle()->startSystemMove();
  }
  return true;
}

bool TMagnetic::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        FPressed = true;
        FDragging = false;
        FPressGlobal = mouse->globalPosition().toPoint();
        FPressWindowPos = FWindow->frameGeometry().topLeft();
      }
      return false;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // The button state is checked as well as FPressed, so a press whose release was missed does
      // not keep dragging the window.
      if (!FPressed || !(mouse->buttons() & Qt::LeftButton)) return false;
      return FollowMouse(mouse->globalPosition().toPoint());
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const bool wasDragging = FDragging;
      FPressed = FDragging = false;
      return wasDragging;  // a drag is no click; a trembling click still is one
    }
    default:
      return false;
  }
}
