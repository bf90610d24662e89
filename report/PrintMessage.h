#pragma once
// How printing tells the user that nothing could be printed. By default a warning box titled with
// the program's title, the message also written to standard error; tests install a handler of
// their own to see the message without a dialog blocking them.

#include <functional>

#include <QString>

using TPrintMessageHandler = std::function<void(const QString& message)>;

// Installs `handler` for every later print message and returns the one it replaces. An empty
// handler restores the default message box.
TPrintMessageHandler SetPrintMessageHandler(TPrintMessageHandler handler);

// The caption of the default message box; until set, the application's display name.
void SetPrintMessageTitle(const QString& title);

// Tells the user `message` through the installed handler (a modal box by default).
void ShowPrintMessage(const QString& message);
