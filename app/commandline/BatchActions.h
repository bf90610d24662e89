#pragma once
// The command line's actions, run without a window: --calculer writes the five results, --exporter
// writes the patient sheet, --imprimer prints the patient report, and the register's actions
// (RegisterCommandLine.h) file, list or remove visits. They take the patient as the
// window would hold it after typing the same record and clicking "Calculer", and go through the
// code the window's commands use, so the numbers, the sheet's bytes and the printed page are the
// window's.
//
// Exit statuses: 0 when every action asked for succeeded; 2 when a record option is wrong (one
// French line on standard error, nothing done); 1 when the sheet cannot be saved or the report
// cannot be printed, or the register cannot be used (one French line naming the file, printer or
// register and the reason). Actions run in the order compute, register, export, print, and stop at
// the first failure.

#include "app/commandline/CommandLine.h"
#include "platform/FormatSettings.h"

// Runs the actions of `commandLine` (Kind ckActions). Export and print need the toolkit: the
// application is then started on Qt's offscreen platform, whatever display the environment names,
// so they run over SSH, in a service or in CI. `argv[0]` names the program.
int RunBatchActions(const TCommandLine& commandLine, const TFormatSettings& settings, int argc, char** argv);
