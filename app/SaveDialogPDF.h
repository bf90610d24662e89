#pragma once
// The save dialog of the export, SaveDialogPDF: Qt's own (non-native) file dialog in French, so
// that it looks the same on every desktop and tests can answer it.
//
// Title " Créer un document PDF", one filter shown as " Fichiers Acrobat Format (*.PDF)" that lists
// "*.pdf" files, "pdf" added to a typed name that has no extension, a question before an existing
// file is replaced, no places bar, and only a PDF file the user can see (SaveDialogPDFRefusal: the
// dialog says why it takes no other name, and stays open). Its labels, buttons and that question
// are the program's own French texts, so that they read the same without Qt's translations (a
// recommended package); only the toolkit's finer print (tool tips, column headers, context menus)
// needs them.

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The dialog's texts.
QString SaveDialogPDFTitle();
QString SaveDialogPDFFilterDescription();
inline constexpr char kSaveDialogPDFPattern[] = "*.pdf";
// The question, in the program's confirmation box ("&Oui", "&Non"), before `fileName` is replaced.
QString SaveDialogPDFReplaceQuestion(const QString& fileName);

// The folder the dialog opens in: "Corpulix" in the user's home folder when it exists, else the
// user's documents folder when that exists, else the home folder itself.
QString InitialExportFolder();

// A new save dialog with the settings above, modal over `parent` (which owns it). `onShown` runs
// each time the dialog has appeared on screen, once the toolkit has placed it, with the dialog.
QFileDialog* CreateSaveDialogPDF(QWidget* parent, std::function<void(QWidget* dialog)> onShown);

// Why the dialog does not take the files `chosen` (in French), or an empty text when it takes them:
// exactly one file, whose name does not start with a dot (a hidden file) and ends in ".pdf" in any
// case.
QString SaveDialogPDFRefusal(const QStringList& chosen);

// Opens `dialog` in InitialExportFolder() proposing `fileName`, and waits for the user. Returns
// the chosen path (with ".pdf" added to a name typed without extension), or an empty text when the
// user cancelled.
QString ExecSaveDialogPDF(QFileDialog& dialog, const QString& fileName);
