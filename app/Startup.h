#pragma once
// Start-up: the application object and the program's main window. The printed report form and
// the about box are the main window's too, built the first time "Imprimer" and "A propos" need
// them (TForm1::ReportForm, TForm1::AboutBox), so that start-up pays only for what the first frame
// shows.

#include <memory>

#include <QString>

#include "platform/FormatSettings.h"

class TCorpulixApplication;
class TForm1;

struct TProgramForms {
  std::unique_ptr<TForm1> Form1;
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

// Creates the program's main window, hidden, joined to the register window it opens. `settings`
// are the user's formats, read once at start.
TProgramForms CreateProgramForms(const TFormatSettings& settings);

// Centres the main window on its screen and shows it. The first activation that follows runs the
// computation, so the sample patient's results are filled at start.
void ShowMainForm(TForm1& form);
