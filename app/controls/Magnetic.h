#pragma once
// Dragging a frameless window by its own surface, with snapping: pressing the left button on one of
// the registered surfaces (the window itself, its labels and pictures) and moving the mouse drags the
// whole window, keeping its size; an edge closer than the snap distance to the matching edge of the
// screen or of the screen's free area (the part the taskbar leaves) snaps onto it. The window follows
// the mouse from its first pixel and snaps at every move; a press whose mouse travels less than the
// platform's drag distance still ends as a click on what was pressed. The window's edges are never
// resize handles.
//
// On Wayland a client cannot place its own window: once the mouse has travelled the drag distance
// the compositor is asked to move the window (QWindow::startSystemMove), and moves it as it likes.

#include <QObject>
#include <QPoint>

class QWidget;

class TMagnetic : public QObject {
  Q_OBJECT

public:
  // Drags `window` (which becomes the helper's Qt parent).
  TMagnetic(QWidget* window, int snapDistance);

  // Lets a press on `surface` (the window or one of its children) drag the window.
  void AddSurface(QWidget* surface);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void MoveTo(const QPoint& globalMouse);
  bool FollowMouse(const QPoint& globalMouse);

  QWidget* FWindow;
  int FSnapDistance;
  bool FPressed = false;
  bool FDragging = false;  // the mouse has travelled the drag distance since the press
  QPoint FPressGlobal;
  QPoint FPressWindowPos;
};
