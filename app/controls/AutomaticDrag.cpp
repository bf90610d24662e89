/*
 * The event filter swallows a left-button press, then the moves and release that follow, before
 * the control sees them; FDragging records that this filter's override cursor is in place.
 */
#include "app/controls/AutomaticDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

TAutomaticDrag::TAutomaticDrag(QWidget* control) : QObject(control) {}

void TAutomaticDrag::Install(QWidget* control) {
  // The toolkit focuses a clicked control before any filter sees the press: only Tab may focus it.
  if (control->focusPolicy() != Qt::NoFocus) control->setFocusPolicy(Qt::TabFocus);
  control->installEventFilter(new TAutomaticDrag(control));
}

void TAutomaticDrag::EndDrag() {
  // Hide or focus loss can come with no drag under way; restoring then would pop an override
  // cursor set elsewhere.
  if (!FDragging) return;
  FDragging = false;
  QApplication::restoreOverrideCursor();
}

bool TAutomaticDrag::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      // A second press during a drag must not stack another cursor, as EndDrag pops only one.
      if (!FDragging) {
        FDragging = true;
        QApplication::setOverrideCursor(Qt::ForbiddenCursor);
      }
      return true;
    }
    case QEvent::MouseMove:
      return FDragging;
    case QEvent::MouseButtonRelease:
      if (!FDragging || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      EndDrag();
      return true;
    // The release may never arrive after these, leaving the application-wide cursor stuck.
    case QEvent::Hide:
    case QEvent::FocusOut:
      EndDrag();
      return false;
    default:
      return false;
  }
}
