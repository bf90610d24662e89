#include "app/HelpWindow.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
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

void THelpWindow::PlaceOn(const QWidget* owner) {
  PlacedOn = owner;
  Place();
}

void THelpWindow::Place() {
  if (PlacedOn == nullptr) return;
  // Until the window has been shown its frame is unknown; the window system tells it by the time
  // the window is first activated, and the window is placed again then.
  const QSize frame = isVisible() ? frameGeometry().size() : size();
  move(HelpWindowPosition(PlacedOn->frameGeometry(), frame, PlacedOn->screen()->availableGeometry()));
}

bool THelpWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && PlacedOn != nullptr) {
    Place();
    PlacedOn = nullptr;
  }
  return QWidget::event(event);
}

void THelpWindow::ShowPage(const QString& filePath) {
  Pages->setSource(QUrl::fromLocalFile(filePath));
  show();
  raise();
  activateWindow();
}

QPoint HelpWindowPosition(const QRect& owner, const QSize& frameSize, const QRect& available) {
  // The far edge first, then the near one: what does not fit sticks out past the right and bottom.
  const auto place = [](int centred, int size, int start, int length) {
    return std::max(start, std::min(centred, start + length - size));
  };
  return {place(owner.x() + (owner.width() - frameSize.width()) / 2, frameSize.width(), available.x(),
                available.width()),
          place(owner.y() + (owner.height() - frameSize.height()) / 2, frameSize.height(), available.y(),
                available.height())};
}

THelpWindowViewer::THelpWindowViewer(const QWidget* owner) : Owner(owner) {}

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
  if (Owner != nullptr && !HelpWindow->isVisible()) HelpWindow->PlaceOn(Owner);
  HelpWindow->ShowPage(filePath);
}
