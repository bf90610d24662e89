#pragma once
// How printing tells the user that nothing could be printed. By default a warning box titled with
// the program's title, the message also written to standard error; tests install a handler of
// their own to see the message without a dialog blocking them.

#include <functional>

#include <QString>

class QWidget;

using TPrintMessageHandler = std::function<void(const QString& message)>;

// Installs `handler` for every later print message and returns the one it replaces. An empty
// handler restores the default message box.
TPrintMessageHandler SetPrintMessageHandler(TPrintMessageHandler handler);

// The caption of the default message box; until set, the application's display name.
void SetPrintMessageTitle(const QString& title);

// The window the default message box is centred on (not owned; kept only while it lives). Until
// set, or once it is gone, the box stands over the active window.
void SetPrintMessageOwner(QWidget* owner);

// Tells the user `message` through the installed handler (a modal box by default).
void ShowPrintMessage(const QString& message);

// The French texts of what printing tells the user.
QString NoPrinterText();           // the print service answers but has no printer
QString PrintServiceSilentText();  // the print service does not answer
QString JobNotStartedText(const QString& deviceName);
QString JobFailedText(const QString& deviceName);
// The printer refused the job; `reason` is the print service's own words, empty when it gave none.
QString JobRefusedText(const QString& printerName, const QString& reason);
