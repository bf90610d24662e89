#include "app/AboutForm.h"

// Placeholder until the real about box lands: a frameless box of the final size.
TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) { setFixedSize(404, 239); }

void TAboutForm::ShowCenteredOn(QWidget* owner) {
  if (owner != nullptr) move(owner->frameGeometry().center() - rect().center());
  exec();
}
