#pragma once
// Start-up: the program's windows, created in their order. The main window comes first and is the
// application's main window; then the hidden printed report form; then the hidden about box.

#include <memory>

#include "app/HelpComponent.h"
#include "platform/FormatSettings.h"
#include "report/QuickReportImage.h"

class TAboutForm;
class TForm1;

struct TProgramForms {
  std::unique_ptr<TForm1> Form1;
  // Created between the main window and the about box; destroyed before the main window.
  std::unique_ptr<TQuickReportImage> QuickReportImage;
  TAboutForm* AboutForm = nullptr;  // owned by Form1, its Qt parent
};

// Creates the program's windows, all hidden. `settings` are the user's formats, read once at start;
// `helpViewer` shows the help (null: the program's own help window).
TProgramForms CreateProgramForms(const TFormatSettings& settings,
                                 std::unique_ptr<THelpViewer> helpViewer = nullptr);

// Centres the main window on its screen and shows it. The first activation that follows runs the
// computation, so the sample patient's results are filled at start.
void ShowMainForm(TForm1& form);
