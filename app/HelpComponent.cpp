#include "app/HelpComponent.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QVariant>
#include <QWidget>

THelpComponent::THelpComponent(QString fileName, std::unique_ptr<THelpViewer> viewer)
    : FileName(std::move(fileName)), Viewer(std::move(viewer)) {}

THelpComponent::~THelpComponent() { Viewer->Execute(FilePath(), THelpCommand::CloseAll, 0); }

QString THelpComponent::FilePath() const {
  return HelpFileFrom(QCoreApplication::applicationDirPath(), QStringLiteral(CORPULIX_INSTALLED_DATA_DIR),
                      FileName);
}

QString HelpFileFrom(const QString& programFolder, const QString& installedDataFolder,
                     const QString& fileName) {
  const QDir program(programFolder);
  const QString beside = program.absoluteFilePath(fileName);
  if (QFileInfo::exists(beside)) return beside;
  const QString installed =
      QDir::cleanPath(QDir(program.absoluteFilePath(installedDataFolder)).absoluteFilePath(fileName));
  if (QFileInfo::exists(installed)) return installed;
  return beside;
}

void THelpComponent::DisplayIndex() { Viewer->Execute(FilePath(), THelpCommand::DisplayIndex, 0); }

void THelpComponent::ShowContext(int context) {
  Viewer->Execute(FilePath(), THelpCommand::HelpContext, context);
}

int HelpContextOf(const QWidget* control) {
  for (const QWidget* w = control; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
    const int context = w->property(kHelpContextProperty).toInt();
    if (context != 0) return context;
  }
  return 0;
}
