#include "app/HelpComponent.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>
#include <QWidget>

#include "app/HelpWindow.h"

THelpComponent::THelpComponent(QString fileName)
    : FileName(std::move(fileName)), Viewer(std::make_unique<THelpWindowViewer>()) {}

void THelpComponent::SetViewer(std::unique_ptr<THelpViewer> viewer) {
  Viewer = viewer ? std::move(viewer) : std::make_unique<THelpWindowViewer>();
}

THelpComponent::~THelpComponent() { Viewer->Execute(FilePath(), THelpCommand::CloseAll, 0); }

QString THelpComponent::FilePath() const {
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(FileName);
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
