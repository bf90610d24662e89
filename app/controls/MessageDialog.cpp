/*
 * Builds message boxes with French captions, positions them over an owner window and translates
 * the clicked button into a modal result. The creation step stores each button's result on the
 * button as a dynamic property, and the execution step reads it back, so no separate map from
 * buttons to answers is needed. Centring is optional and must be requested before the dialog is
 * shown, since it works by filtering the dialog's show, resize and activation events.
 */
#include "app/controls/MessageDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString CaptionOf(TMsgDlgType kind) {
  switch (kind) {
    case mtWarning:
      return QStringLiteral("Avertissement");
    case mtError:
      return QStringLiteral("Erreur");
    case mtInformation:
      return QStringLiteral("Information");
    case mtConfirmation:
      return QStringLiteral("Confirmation");
    case mtCustom:
      break;
  }
  // Reached for mtCustom, which has no caption of its own and takes the application's name.
  return QApplication::applicationDisplayName();
}

QMessageBox::Icon IconOf(TMsgDlgType kind) {
  switch (kind) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
    case mtCustom:
      break;
  }
  return QMessageBox::NoIcon;
}

struct TButtonText {
  TMsgDlgBtn Button;
  const char* Caption;
  QMessageBox::ButtonRole Role;
  TModalResult Result;
};

// The order counts: buttons are added in this order, and the first Yes or OK found becomes the
// default.
constexpr TButtonText kButtons[] = {
    {mbYes, "&Oui", QMessageBox::YesRole, mrYes},
    {mbNo, "&Non", QMessageBox::NoRole, mrNo},
    {mbOK, "OK", QMessageBox::AcceptRole, mrOk},
    {mbCancel, "Annuler", QMessageBox::RejectRole, mrCancel},
};

const char kResultProperty[] = "corpulixModalResult";

// Moves its dialog to the centre of the owner whenever the dialog is shown or resized, until it
// first becomes active: by then the window system has told the frame it adds around it.
class TCentring : public QObject {
public:
  TCentring(QWidget* dialog, const QWidget* owner) : QObject(dialog), FDialog(dialog), FOwner(owner) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Resize:
        Centre();
        break;
      case QEvent::WindowActivate:
        Centre();
        // After activation the filter is gone, so a later resize no longer pulls back a dialog
        // that the user has moved.
        FDialog->removeEventFilter(this);
        break;
      default:
        break;
    }
    return false;
  }

private:
  // Frame sizes are used on both sides because move() places the frame, not the content. An owner
  // at (100, 100) of 800 x 600 and a dialog of 300 x 200 give (350, 300).
  void Centre() {
    const QRect owner = FOwner->frameGeometry();
    const QSize size = FDialog->frameGeometry().size();
    FDialog->move(owner.x() + (owner.width() - size.width()) / 2,
                  owner.y() + (owner.height() - size.height()) / 2);
  }

  QWidget* FDialog;
  const QWidget* FOwner;
};

}  // namespace

std::unique_ptr<QMessageBox> CreateMessageDialog(const QString& message, TMsgDlgType kind,
                                                 TMsgDlgButtons buttons, QWidget* parent) {
  auto dialog = std::make_unique<QMessageBox>(parent);
  dialog->setWindowTitle(CaptionOf(kind));
  dialog->setIcon(IconOf(kind));
  dialog->setText(message);
  // Keeps markup characters in the message literal; otherwise Qt could take text containing tags
  // for rich text.
  dialog->setTextFormat(Qt::PlainText);
  QPushButton* defaultButton = nullptr;
  QPushButton* noButton = nullptr;
  QPushButton* cancelButton = nullptr;
  for (const TButtonText& b : kButtons) {
    if (!(buttons & b.Button)) continue;
    QPushButton* button = dialog->addButton(QString::fromUtf8(b.Caption), b.Role);
    button->setProperty(kResultProperty, static_cast<int>(b.Result));
    if (defaultButton == nullptr && (b.Button == mbYes || b.Button == mbOK)) defaultButton = button;
    if (b.Button == mbNo) noButton = button;
    if (b.Button == mbCancel) cancelButton = button;
  }
  if (defaultButton != nullptr) dialog->setDefaultButton(defaultButton);
  // With neither button present this passes null, and QMessageBox chooses by its own rules: a box
  // with OK alone is closed by Escape as if OK had been clicked.
  dialog->setEscapeButton(cancelButton != nullptr ? cancelButton : noButton);
  return dialog;
}

// The filter is a child of the dialog and is destroyed with it. The owner is only pointed to, so
// it must outlive the filter's use, which ends at the first activation.
void CentreDialogOn(QWidget* dialog, const QWidget* owner) {
  dialog->installEventFilter(new TCentring(dialog, owner));
}

TModalResult ExecMessageDialog(QMessageBox& dialog) {
  dialog.exec();
  const QAbstractButton* clicked = dialog.clickedButton();
  if (clicked == nullptr) return mrNone;
  // A button added elsewhere without the property reads as 0, which is mrNone.
  return static_cast<TModalResult>(clicked->property(kResultProperty).toInt());
}
