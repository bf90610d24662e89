#pragma once
// The French sentence that tells the user why a file could not be saved. The saving library keeps
// its own English messages; the program's edges (the window, the command line) show this one.

#include <string>
#include <string_view>

class ESaveError;

// « Impossible d'enregistrer le fichier « <path> » : <reason>. » in UTF-8, with the reason for
// `errorNumber` (an errno value) in French, lower case after the colon, and non-breaking spaces
// inside the quotation marks and before the colon. `path` is shown as given (UTF-8).
std::string SavingFailureSentence(std::string_view path, int errorNumber);

// The reason for `errorNumber` (an errno value) in French, lower case, as the sentence above gives
// it: "le disque est plein".
std::string WriteFailureReason(int errorNumber);

// The sentence for a save that `failure` ended, `path` shown as given (UTF-8): as above for the
// system's reasons; a planted link, another user's file in a shared folder and another save of the
// same file in words of their own; and when the file was damaged and its old bytes could not be put
// back, a second sentence that says the old file is lost from its place and names the copy that
// still holds it, so that such a failure never reads as a clean one.
std::string SavingFailureSentence(std::string_view path, const ESaveError& failure);

// « Un enregistrement interrompu de « <path> » a été réparé avant celui-ci. » in UTF-8: said after
// a save that first put back the old bytes of an earlier save of the same file that was killed.
std::string RepairedSaveSentence(std::string_view path);
