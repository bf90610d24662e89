#pragma once
// Texts that more than one part of the program shows, in UTF-8, written once here so that the
// window, the about box, the printed report, the exported sheet and the command line never drift
// apart. The version is the build's project version and nothing else: changing it in the top
// CMakeLists.txt changes every text that carries it.

// The program's version ("4.0").
extern const char kProgramVersion[];
// The application title: the taskbar name of the main window and the title of the error boxes
// (" CORPULIX 4.0", with its leading blank).
extern const char kApplicationTitle[];
// The window's name for assistive technology ("CORPULIX 4.0").
extern const char kProgramName[];

// The two footer lines of the printed report and of the exported sheet.
extern const char kFooterCreditLine[];
extern const char kFooterVersionLine[];

// The author's contact, shown as a link by the window and by the about box.
inline constexpr char kContactAddress[] = "contact@corpulix-marcillac.fr";
inline constexpr char kContactMailto[] = "mailto:contact@corpulix-marcillac.fr";
