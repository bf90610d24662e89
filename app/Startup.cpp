#include "app/Startup.h"

#include "app/CorpulixApplication.h"
#include "app/Principal.h"
#include "report/PrintMessage.h"

TProgramForms CreateProgramForms(const TFormatSettings& settings) {
  TProgramForms forms;
  forms.Form1 = std::make_unique<TForm1>(settings);
  SetPrintMessageTitle(TCorpulixApplication::Title());
  SetPrintMessageOwner(forms.Form1.get());
  return forms;
}

void ShowMainForm(TForm1& form) {
  form.CenterOnScreen();
  form.show();
  form.activateWindow();
}
