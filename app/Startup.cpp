#include "app/Startup.h"

#include "app/AboutForm.h"
#include "app/CorpulixApplication.h"
#include "app/HelpComponent.h"
#include "app/Principal.h"
#include "report/PrintMessage.h"

TProgramForms CreateProgramForms(const TFormatSettings& settings, std::unique_ptr<THelpViewer> helpViewer) {
  TProgramForms forms;
  forms.Form1 = std::make_unique<TForm1>(settings, std::move(helpViewer));
  forms.QuickReportImage = std::make_unique<TQuickReportImage>(forms.Form1->Chart1);
  forms.Form1->SetReportForm(forms.QuickReportImage.get());
  SetPrintMessageTitle(TCorpulixApplication::Title());
  SetPrintMessageOwner(forms.Form1.get());
  forms.AboutForm = new TAboutForm(forms.Form1.get());
  forms.Form1->SetAboutForm(forms.AboutForm);
  return forms;
}

void ShowMainForm(TForm1& form) {
  form.CenterOnScreen();
  form.show();
  form.activateWindow();
}
