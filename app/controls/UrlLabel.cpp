/*
 * Shows a link as a label whose look depends on two states, the mouse being over it and the
 * keyboard focus. The event handlers note a change and UpdateLook works the look out again from
 * both. A left click let go inside the label and an activating key pressed without modifiers both
 * end in Open, which announces the target, hands it to the desktop and turns to a message box when
 * the desktop refuses it.
 */
#include "app/controls/UrlLabel.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include "app/controls/MessageDialog.h"
#include "chart/Chart.h"
#include "platform/Color.h"

TUrlLabel::TUrlLabel(const QString& caption, const QUrl& target, QWidget* parent)
    : QLabel(caption, parent), FUrl(target) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  UpdateLook();
}

void TUrlLabel::UpdateLook() {
  QFont look = font();
  // Either state is enough: when the mouse leaves a label that still has the focus, the link stays
  // marked.
  const bool marked = FHovered || hasFocus();
  look.setUnderline(marked);
  setFont(look);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, ColorToQColor(marked ? clLinkHover : clWhite));
  setPalette(colours);
}

void TUrlLabel::enterEvent(QEnterEvent*) {
  FHovered = true;
  UpdateLook();
}

void TUrlLabel::leaveEvent(QEvent*) {
  FHovered = false;
  UpdateLook();
}

void TUrlLabel::mousePressEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

void TUrlLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Letting go outside the label cancels the click.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  Open();
}

void TUrlLabel::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter arrives with KeypadModifier set, so that modifier has to be let through.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        event->accept();
        Open();
        return;
      default:
        break;
    }
  }
  QLabel::keyPressEvent(event);
}

void TUrlLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  UpdateLook();
}

void TUrlLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  UpdateLook();
}

void TUrlLabel::Open() {
  emit Opening(FUrl);
  if (!QDesktopServices::openUrl(FUrl)) ShowAddressToCopy();
}

void TUrlLabel::ShowAddressToCopy() {
  // No program took the link (no mail program set up, no browser): the user can still copy the
  // address from the box and use it elsewhere.
  const QString noBreak = QStringLiteral("\u00a0");
  // For a mail link the path is the bare address, without the scheme.
  const bool mail = FUrl.scheme() == QLatin1String("mailto");
  const QString message =
      mail ? QStringLiteral("Aucun logiciel de messagerie n'a pu ouvrir ce lien.\nÉcrivez à l'adresse") +
                 noBreak + QStringLiteral(": ") + FUrl.path()
           : QStringLiteral("Aucun navigateur n'a pu ouvrir ce lien.\nAdresse du site") + noBreak +
                 QStringLiteral(": ") + FUrl.toString();
  std::unique_ptr<QMessageBox> box = CreateMessageDialog(message, mtInformation, mbOK, window());
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  CentreDialogOn(box.get(), window());
  ExecMessageDialog(*box);
}
