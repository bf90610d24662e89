#pragma once
// A picture of the command row: shows its picture (sharp at any scale, see TWindowPicture) with the hand
// cursor and reports
// a left click (press and release over it). A press that turns into a window drag is no click: the
// window's drag helper then takes the release.

#include "app/WindowPicture.h"

class TCommandPicture : public TWindowPicture {
  Q_OBJECT

public:
  // Shows the picture of resource `resource` (":/images/cmd-aide.png").
  TCommandPicture(const QString& resource, QWidget* parent);

signals:
  void Clicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool Pressed = false;
};
