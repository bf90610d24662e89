#pragma once
// How printing tells the user that nothing could be printed: a warning box titled with the
// program's title, the message also written to standard error. A report may be given a handler
// of its own instead (TQuickRep::SetMessageHandler), as tests do to read the message without a
// dialog blocking them.

#include <functional>

#include <QString>

class QWidget;

using TPrintMessageHandler = std::function<void(const QString& message)>;

// The caption of the default message box; until set, the application's display name.
void SetPrintMessageTitle(const QString& title);

// The window the default message box is centred on (not owned; kept only while it lives). Until
// set, or once it is gone, the box stands over the active window.
void SetPrintMessageOwner(QWidget* owner);

// Tells the user `message` in a modal warning box, centred on the owner window.
void ShowPrintMessage(const QString& message);

// The French texts of what printing tells the user.
QString NoPrinterText();           // the print service answers but has no printer
QString PrintServiceSilentText();  // the print service does not answer
QString JobNotStartedText(const QString& deviceName);
QString JobFailedText(const QString& deviceName);
// The printer refused the job; `reason` is the print service's own words, empty when it gave none.
QString JobRefusedText(const QString& printerName, const QString& reason);
