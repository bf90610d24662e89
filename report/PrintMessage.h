#pragma once
// How printing tells the user that nothing could be printed. By default a warning box titled with
// the application's name, the message also written to standard error; tests install a handler of
// their own to see the message without a dialog blocking them.

#include <QString>

#include <functional>

using TPrintMessageHandler = std::function<void(const QString& message)>;

// Installs `handler` for every later print message and returns the one it replaces. An empty
// handler restores the default message box.
TPrintMessageHandler SetPrintMessageHandler(TPrintMessageHandler handler);

// Tells the user `message` through the installed handler (a modal box by default).
void ShowPrintMessage(const QString& message);
