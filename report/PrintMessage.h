#pragma once
// How printing tells the user that nothing could be printed: a warning box titled with the
// program's title, the message also written to standard error. A report may be given a handler
// of its own instead (TQuickRep::SetMessageHandler), as tests do to read the message without a
// dialog blocking them.

#include <functional>

#include <QString>

using TPrintMessageHandler = std::function<void(const QString& message)>;

// The caption of the default message box; until set, the application's display name.
void SetPrintMessageTitle(const QString& title);

// Tells the user `message` in a modal warning box.
void ShowPrintMessage(const QString& message);
