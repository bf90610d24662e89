/*
 * Watches the mouse events of the registered surfaces and moves the window with them. A left press
 * records where the mouse and the window were, moves are measured from there, and the release ends
 * the drag. On Wayland, where a client cannot position its own window, the move is handed to the
 * compositor once the drag distance is reached.
 */
#include "app/Magnetic.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "app/WindowSnap.h"

namespace {

TSnapRect ToSnapRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

TMagnetic::TMagnetic(QWidget* window, int snapDistance)
    : QObject(window), Window(window), SnapDistance(snapDistance) {}

void TMagnetic::AddSurface(QWidget* surface) { surface->installEventFilter(this); }

// Starts from the position at the press, not the current one, so snapping never adds up: pressed
// at (500, 300) with the window at (100, 50), a mouse at (520, 310) asks for (120, 60) before
// snapping. Pulling further than the snap distance therefore frees a snapped edge.
void TMagnetic::MoveTo(const QPoint& globalMouse) {
  QRect moved = Window->frameGeometry();
  moved.moveTopLeft(PressWindowPos + (globalMouse - PressGlobal));
  const QScreen* screen = Window->screen();
  const TSnapPoint snapped = SnapWindowPosition(ToSnapRect(moved), ToSnapRect(screen->geometry()),
                                                ToSnapRect(screen->availableGeometry()), SnapDistance);
  Window->move(snapped.X, snapped.Y);
}

bool TMagnetic::FollowMouse(const QPoint& globalMouse) {
  // Once set, the flag stays until the release, even if the mouse returns to its starting point.
  // Elsewhere than on Wayland the window follows smaller moves too; the flag then only decides
  // whether the release counts as a click.
  if ((globalMouse - PressGlobal).manhattanLength() >= QApplication::startDragDistance()) Dragging = true;
  if (!OnWayland()) {
    MoveTo(globalMouse);
    return true;
  }
  // The compositor takes the mouse from here on: the release never reaches the window.
  if (Dragging && Window->windowHandle() != nullptr) {
    Pressed = Dragging = false;
    Window->windowHandle()->startSystemMove();
  }
  return true;
}

// Returning true keeps an event from the surface. Presses are passed on so that a picture can
// start its click, and moves are kept while a press is held.
bool TMagnetic::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        Pressed = true;
        Dragging = false;
        PressGlobal = mouse->globalPosition().toPoint();
        // The frame's corner is recorded because move() positions a top-level window by its frame.
        PressWindowPos = Window->frameGeometry().topLeft();
      }
      return false;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // The button state is tested as well, so a release that never arrived does not leave the
      // window stuck to the mouse.
      if (!Pressed || !(mouse->buttons() & Qt::LeftButton)) return false;
      return FollowMouse(mouse->globalPosition().toPoint());
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const bool wasDragging = Dragging;
      Pressed = Dragging = false;
      return wasDragging;  // a drag is no click; a trembling click still is one
    }
    default:
      return false;
  }
}
