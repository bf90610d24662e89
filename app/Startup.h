#pragma once
// Start-up: the application object, and the program's windows, created in their order. The main
// window comes first and is the application's main window; then the hidden printed report form;
// then the hidden about box.

#include <memory>

#include <QString>

#include "app/HelpComponent.h"
#include "platform/FormatSettings.h"
#include "report/QuickReportImage.h"

class TAboutForm;
class TCorpulixApplication;
class TForm1;

struct TProgramForms {
  std::unique_ptr<TForm1> Form1;
  // Created between the main window and the about box; destroyed before the main window.
  std::unique_ptr<TQuickReportImage> QuickReportImage;
  TAboutForm* AboutForm = nullptr;  // owned by Form1, its Qt parent
};

// Whether the environment names a window system to open: a display (DISPLAY, WAYLAND_DISPLAY) or
// a Qt platform chosen by hand (QT_QPA_PLATFORM, offscreen for instance).
bool HasDisplay();
// The line said when no display is named, and when the one named cannot be opened (French).
QString NoDisplayLine();
QString UnreachableDisplayLine();

// Creates the application object. Qt ends the program with a core dump when its platform cannot
// start (a display that does not answer, a platform plugin that does not exist); instead this
// prints UnreachableDisplayLine() on standard error and exits with status 2. The messages Qt gives
// while a start-up succeeds are passed on once the application exists, unless `quietStart` (the
// command line's actions, whose standard error is for their own one-line reports). `argc` and
// `argv` must outlive the application.
std::unique_ptr<TCorpulixApplication> StartApplication(int& argc, char** argv, bool quietStart = false);

// Creates the program's windows, all hidden. `settings` are the user's formats, read once at start;
// `helpViewer` shows the help (null: the program's own help window).
TProgramForms CreateProgramForms(const TFormatSettings& settings,
                                 std::unique_ptr<THelpViewer> helpViewer = nullptr);

// Centres the main window on its screen and shows it. The first activation that follows runs the
// computation, so the sample patient's results are filled at start.
void ShowMainForm(TForm1& form);
