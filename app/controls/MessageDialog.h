#pragma once
// The standard message dialogs of the program, in French: a kind (which sets the caption and the
// icon), a message and a set of buttons; the answer is the modal result of the button chosen.

#include <memory>

#include <QString>

class QMessageBox;
class QWidget;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned { mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3 };
using TMsgDlgButtons = unsigned;  // a set of TMsgDlgBtn values

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// A dialog with `message`, captioned by `kind` ("Confirmation" for mtConfirmation), with the icon
// of that kind and the buttons of `buttons` in the order Oui, Non, OK, Annuler ("&Oui", "&Non",
// "OK", "Annuler"). The first of Oui and OK is the default button; Escape answers Annuler when
// present, else Non. The caller owns the dialog.
std::unique_ptr<QMessageBox> CreateMessageDialog(const QString& message, TMsgDlgType kind,
                                                 TMsgDlgButtons buttons, QWidget* parent);

// Keeps `dialog` centred on `owner` while it is being laid out and shown: message boxes settle
// their size only when they appear, so the position is set again whenever the size changes.
void CentreDialogOn(QWidget* dialog, const QWidget* owner);

// Shows `dialog` modally and returns the modal result of the button that closed it.
TModalResult ExecMessageDialog(QMessageBox& dialog);
