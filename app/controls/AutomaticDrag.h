#pragma once
// A left-button press on a watched control starts a drag that no control accepts, as the
// read-only fields of the worksheet behave: the press neither focuses the control nor selects any
// text, and the mouse shows the no-drop cursor until the button is released. The Tab key can still
// reach a focusable control.

#include <QObject>

class QWidget;

class TAutomaticDrag : public QObject {
  Q_OBJECT

public:
  // Watches `control` for as long as both live; `control` becomes the Qt parent of the filter.
  static void Install(QWidget* control);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  explicit TAutomaticDrag(QWidget* control);
  void EndDrag();

  bool FDragging = false;
};
