/*
 * Resolves the help file's path anew for each request and passes it with a command to the current
 * viewer. The viewer pointer is never null, so the methods use it unchecked.
 */
#include "app/HelpComponent.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "app/HelpWindow.h"

THelpComponent::THelpComponent(QString fileName, const QWidget* owner)
    : FFileName(std::move(fileName)), FOwner(owner), FViewer(std::make_unique<THelpWindowViewer>(owner)) {}

// Replacing the viewer destroys the previous one without sending it close-all; the built-in
// viewer's window goes with it, since that viewer owns it.
void THelpComponent::SetViewer(std::unique_ptr<THelpViewer> viewer) {
  FViewer = viewer ? std::move(viewer) : std::make_unique<THelpWindowViewer>(FOwner);
}

// FilePath asks for the application's folder, so the component must be destroyed while the
// application object still exists.
THelpComponent::~THelpComponent() { FViewer->Execute(FilePath(), THelpCommand::CloseAll, 0); }

QString THelpComponent::FilePath() const {
  return HelpFileFrom(QCoreApplication::applicationDirPath(), QStringLiteral(CORPULIX_INSTALLED_DATA_DIR),
                      FFileName);
}

QString HelpFileFrom(const QString& programFolder, const QString& installedDataFolder,
                     const QString& fileName) {
  const QDir program(programFolder);
  const QString beside = program.absoluteFilePath(fileName);
  if (QFileInfo::exists(beside)) return beside;
  // cleanPath resolves the "..": "/usr/bin" with "../share/corpulix" and "help/index.html" gives
  // "/usr/share/corpulix/help/index.html".
  const QString installed =
      QDir::cleanPath(QDir(program.absoluteFilePath(installedDataFolder)).absoluteFilePath(fileName));
  if (QFileInfo::exists(installed)) return installed;
  return beside;
}

void THelpComponent::DisplayIndex() { FViewer->Execute(FilePath(), THelpCommand::DisplayIndex, 0); }

void THelpComponent::ShowContext(int context) {
  FViewer->Execute(FilePath(), THelpCommand::HelpContext, context);
}
