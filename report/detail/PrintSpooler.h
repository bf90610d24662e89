#pragma once
// What the system's print spooler (CUPS) answered to the last job this thread sent it.
//
// Qt hands a finished printer job to CUPS but does not report whether CUPS took it: a queue that
// refuses jobs still looks like a successful print. The spooler's own library keeps the answer to
// its last request, and Qt's print engine sends the job from the calling thread, so right after
// the printer's painter has ended we can ask it. The program opens the same libcups that Qt's
// print support loads, so both see the one answer; a system without it has no service to answer.

#include <QString>

// Whether the print service answers at all: a connection to the server the spooler's library is
// set to (its CUPS_SERVER, client.conf or the local default) can be opened.
bool PrintServiceAnswers();

// The reason the spooler gave for refusing the last request of this thread, or an empty string
// when it accepted it.
QString LastSpoolerRefusal();
