#pragma once
// What joins the main window and the register window. "Registre" shows the register window (made
// the first time over the main window's register connection; a window of its own, owned by the
// main window, raised when it is already open); « Ouvrir dans la fiche » fills the worksheet and
// brings it to the front; a visit the worksheet files is read again by an open register window.

class TForm1;

// Makes those connections for `form`, once, before the window is shown.
void LinkRegisterWindow(TForm1& form);
