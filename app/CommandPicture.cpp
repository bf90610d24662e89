/*
 * Turns a left press and release on the picture into Clicked, and rebuilds the tooltip whenever
 * the caption, the key text or the note changes.
 */
#include "app/CommandPicture.h"

#include <QMouseEvent>

TCommandPicture::TCommandPicture(const QString& resource, QWidget* parent)
    : TWindowPicture(resource, parent) {
  setCursor(Qt::PointingHandCursor);
}

// Pressing another button while the left one is held clears FPressed, so the release that follows
// is no click.
void TCommandPicture::mousePressEvent(QMouseEvent* event) {
  FPressed = event->button() == Qt::LeftButton;
  event->setAccepted(FPressed);  // other buttons go on to the window (its context menu)
}

void TCommandPicture::mouseReleaseEvent(QMouseEvent* event) {
  // The release reaches the widget that took the press even when the mouse has left it, hence the
  // test of the position.
  const bool click =
      FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // Cleared before the signal, so a slot that opens a dialog finds no press pending.
  FPressed = false;
  if (click) emit Clicked();
}

void TCommandPicture::SetCaption(const QString& caption) {
  FCaptionText = caption;
  setAccessibleName(caption);
  UpdateToolTip();
}

void TCommandPicture::SetKeyText(const QString& keyText) {
  FKeyHint = keyText;
  UpdateToolTip();
}

void TCommandPicture::SetNote(const QString& note) {
  FNote = note;
  UpdateToolTip();
}

void TCommandPicture::UpdateToolTip() {
  // Both texts go into one arg call, so a "%2" inside the caption is not taken for a placeholder.
  const QString named =
      FKeyHint.isEmpty() ? FCaptionText : QStringLiteral("%1 (%2)").arg(FCaptionText, FKeyHint);
  setToolTip(FNote.isEmpty() ? named : named + QLatin1Char('\n') + FNote);
}
