#pragma once
// The worksheet from the keyboard: a key for each of the seven commands of the command row and the
// register's two above it, and keys that step the height and the weight, whose boxes never take
// the focus themselves.
//
//   Nouveau Ctrl+N, Calculer F9, Imprimer Ctrl+P, Exporter Ctrl+E, Aide F1, A propos Ctrl+F1,
//   Quitter Ctrl+Q, Enregistrer Ctrl+S, Registre Ctrl+R; height Ctrl+Up / Ctrl+Down, weight
//   Ctrl+Shift+Up / Ctrl+Shift+Down.
//
// A command key does what a click on the command's picture does. The keys work whichever field has
// the focus: the window sees them before its fields (a field's own use of Ctrl+E, end of line, gives
// way). F1 keeps its own binding, the help about the focused field; here it is only named on the
// picture. Each picture's tooltip and each box's description show the keys in French.

#include <QKeySequence>
#include <QString>

class TForm1;

// The key as a French keyboard names it: "Ctrl+Maj+Haut" for Ctrl+Shift+Up.
QString FrenchKeyText(const QKeySequence& key);

// Binds the keys to the commands and the boxes of `form` and shows them in the tooltips.
void InstallWorksheetShortcuts(TForm1& form);
