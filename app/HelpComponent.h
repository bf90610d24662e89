#pragma once
// The help of the program: one help file (the index page of the French help pages kept beside the
// program), opened at its index by the "Aide" command and by F1 at a help context (0: no control of
// the program has one of its own). The file is always resolved against the program's folder, never
// the current folder: beside the program in the build tree, or in the data folder of an installed
// program (share/corpulix next to its bin folder). A viewer shows it: the program's own help
// window, unless SetViewer gave another (tests give one that records what was asked).

#include <memory>

#include <QString>

class QWidget;

// The commands a help viewer receives, numbered as the help viewers of the consulting room's
// system number them.
enum class THelpCommand : int { DisplayIndex = 2, HelpContext = 15, CloseAll = 18 };

class THelpViewer {
public:
  virtual ~THelpViewer() = default;
  // Runs `command` with `data` on the help file `filePath` (an absolute path). The display-index and
  // help-context commands may throw Exception when the file cannot be shown; close-all never throws
  // (the help component sends it from its destructor).
  virtual void Execute(const QString& filePath, THelpCommand command, int data) = 0;
};

class THelpComponent {
public:
  // The help file `fileName` (relative to the program's folder, "help/index.html"), shown in the
  // program's help window, which opens centred on `owner` (not owned; null: on the screen).
  explicit THelpComponent(QString fileName, const QWidget* owner = nullptr);
  // Sends the close-all command for the file, so no help window outlives the program.
  ~THelpComponent();
  THelpComponent(const THelpComponent&) = delete;
  THelpComponent& operator=(const THelpComponent&) = delete;

  // The help file's absolute path, found from the program's folder (see HelpFileFrom).
  QString FilePath() const;
  // Shows the help with `viewer` from now on; null restores the program's help window.
  void SetViewer(std::unique_ptr<THelpViewer> viewer);

  // Opens the file at its index (display-index command, data 0).
  void DisplayIndex();
  // Opens the file at the topic of help context `context` (help-context command).
  void ShowContext(int context);

private:
  QString FFileName;
  const QWidget* FOwner;
  std::unique_ptr<THelpViewer> FViewer;
};

// The absolute path of the help file `fileName` for a program in `programFolder`: beside the
// program when it is there (a build tree), else in the installed data folder that
// `installedDataFolder` names relative to the program's folder ("../share/corpulix"), else beside
// the program again, so that the missing file is reported where a build tree keeps it.
QString HelpFileFrom(const QString& programFolder, const QString& installedDataFolder,
                     const QString& fileName);
