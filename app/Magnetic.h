#pragma once
// Dragging a frameless window by its own surface, with snapping: pressing the left button on one of
// the registered surfaces (the window itself, its labels and pictures) and moving the mouse drags the
// whole window, keeping its size; an edge closer than the snap distance to the matching edge of the
// screen or of the screen's free area (the part the taskbar leaves) snaps onto it. A press that moves
// less than the platform's drag distance stays a click. The window's edges are never resize handles.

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

  QWidget* Window;
  int SnapDistance;
  bool Pressed = false;
  bool Dragging = false;
  QPoint PressGlobal;
  QPoint PressWindowPos;
};
