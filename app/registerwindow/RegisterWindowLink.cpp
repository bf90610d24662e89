#include "app/registerwindow/RegisterWindowLink.h"

#include "app/Principal.h"
#include "app/registerwindow/RegisterWindow.h"

namespace {

void BringToFront(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

// The register window over `patientRegister`, made and joined to `form` the first time.
TRegisterWindow& RegisterWindowOf(TForm1& form, TPatientRegister& patientRegister) {
  if (auto* open = form.findChild<TRegisterWindow*>(QString(), Qt::FindDirectChildrenOnly)) return *open;
  auto* window = new TRegisterWindow(patientRegister, &form);
  QObject::connect(window, &TRegisterWindow::OpenInWorksheetRequested, &form,
                   [&form](const TRegisterPatient& patient, const TRegisterVisit& visit) {
                     form.OpenVisit(patient, visit);
                     BringToFront(form);
                   });
  QObject::connect(&form, &TForm1::VisitFiled, window, [window] {
    if (window->isVisible()) window->Reload();
  });
  return *window;
}

}  // namespace

void LinkRegisterWindow(TForm1& form) {
  // Direct: the signal hands over a reference to the main window's register.
  QObject::connect(
      &form, &TForm1::RegisterWindowRequested, &form,
      [&form](TPatientRegister& patientRegister) { BringToFront(RegisterWindowOf(form, patientRegister)); },
      Qt::DirectConnection);
}
