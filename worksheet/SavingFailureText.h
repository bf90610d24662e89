#pragma once
// The French sentence that tells the user why a file could not be saved. The saving library keeps
// its own English messages; the program's edges (the window, the command line) show this one.

#include <string>
#include <string_view>

// « Impossible d'enregistrer le fichier « <path> » : <reason>. » in UTF-8, with the reason for
// `errorNumber` (an errno value) in French, lower case after the colon, and non-breaking spaces
// inside the quotation marks and before the colon. `path` is shown as given (UTF-8).
std::string SavingFailureSentence(std::string_view path, int errorNumber);
