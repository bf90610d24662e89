#pragma once
// Start-up: the program's main window. The printed report form and the about box are the main
// window's too, built the first time "Imprimer" and "A propos" need them (TForm1::ReportForm,
// TForm1::AboutBox), so that start-up pays only for what the first frame shows.

#include <memory>

#include "platform/FormatSettings.h"

class TForm1;

struct TProgramForms {
  std::unique_ptr<TForm1> Form1;
};

// Creates the program's main window, hidden. `settings` are the user's formats, read once at start.
TProgramForms CreateProgramForms(const TFormatSettings& settings);

// Centres the main window on its screen and shows it. The first activation that follows runs the
// computation, so the sample patient's results are filled at start.
void ShowMainForm(TForm1& form);
