#include "app/HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Exception.h"

THelpWindow::THelpWindow() : Pages(new QTextBrowser(this)) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QStringLiteral("Aide de CORPULIX"));
  resize(720, 560);
  Pages->setOpenExternalLinks(true);

  auto* home = new QPushButton(QStringLiteral("&Sommaire"), this);
  auto* back = new QPushButton(QStringLiteral("&Précédent"), this);
  auto* forward = new QPushButton(QStringLiteral("S&uivant"), this);
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(home, &QPushButton::clicked, Pages, &QTextBrowser::home);
  connect(back, &QPushButton::clicked, Pages, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, Pages, &QTextBrowser::forward);
  connect(Pages, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(Pages, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(home);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(Pages);
}

void THelpWindow::ShowPage(const QString& filePath) {
  Pages->setSource(QUrl::fromLocalFile(filePath));
  show();
  raise();
  activateWindow();
}

THelpWindowViewer::THelpWindowViewer() = default;

THelpWindowViewer::~THelpWindowViewer() = default;

void THelpWindowViewer::Execute(const QString& filePath, THelpCommand command, int) {
  if (command == THelpCommand::CloseAll) {
    HelpWindow.reset();
    return;
  }
  if (!QFileInfo(filePath).isFile()) {
    throw Exception(("Le fichier d'aide " + filePath + " est introuvable").toStdString());
  }
  if (!HelpWindow) HelpWindow = std::make_unique<THelpWindow>();
  HelpWindow->ShowPage(filePath);
}
