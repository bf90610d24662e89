#include "app/CommandPicture.h"

#include <QMouseEvent>

TCommandPicture::TCommandPicture(const QString& resource, QWidget* parent)
    : TWindowPicture(resource, parent) {
  setCursor(Qt::PointingHandCursor);
}

void TCommandPicture::mousePressEvent(QMouseEvent* event) {
  Pressed = event->button() == Qt::LeftButton;
  event->setAccepted(Pressed);  // other buttons go on to the window (its context menu)
}

void TCommandPicture::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      Pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  Pressed = false;
  if (click) emit Clicked();
}

void TCommandPicture::SetCaption(const QString& caption) {
  CaptionText = caption;
  setAccessibleName(caption);
  UpdateToolTip();
}

void TCommandPicture::SetKeyText(const QString& keyText) {
  KeyHint = keyText;
  UpdateToolTip();
}

void TCommandPicture::UpdateToolTip() {
  setToolTip(KeyHint.isEmpty() ? CaptionText : QStringLiteral("%1 (%2)").arg(CaptionText, KeyHint));
}
