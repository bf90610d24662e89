/*
 * A text link that is underlined and recoloured under the pointer, and opens its address on a left
 * click.
 */
#include "app/UrlLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

#include "chart/Chart.h"
#include "platform/Color.h"

TUrlLabel::TUrlLabel(const QString& caption, const QUrl& target, QWidget* parent)
    : QLabel(caption, parent), Url(target) {
  setCursor(Qt::PointingHandCursor);
  UpdateLook();
}

void TUrlLabel::UpdateLook() {
  QFont look = font();
  look.setUnderline(Hovered);
  setFont(look);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, ColorToQColor(Hovered ? clLinkHover : clWhite));
  setPalette(colours);
}

void TUrlLabel::enterEvent(QEnterEvent*) {
  Hovered = true;
  UpdateLook();
}

void TUrlLabel::leaveEvent(QEvent*) {
  Hovered = false;
  UpdateLook();
}

// Accepting the left press brings the matching release here; other buttons pass to the parent.
void TUrlLabel::mousePressEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

void TUrlLabel::mouseReleaseEvent(QMouseEvent* event) {
  // The release comes even after the pointer is dragged off the label, which cancels the click.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  emit Opening(Url);
  QDesktopServices::openUrl(Url);
}
