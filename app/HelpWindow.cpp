/*
 * Shows help pages in a window that is created on the first request and then reused. Execute
 * checks the file, places the window if it is hidden, and has it load and show the page. Placement
 * happens twice: before showing, with the size known so far, and at the first activation, with the
 * real frame.
 */
#include "app/HelpWindow.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Exception.h"

THelpWindow::THelpWindow() : FPages(new QTextBrowser(this)) {
  // Closing the main window can then end the program even while the help is still open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QStringLiteral("Aide de CORPULIX"));
  resize(720, 560);
  FPages->setOpenExternalLinks(true);

  auto* home = new QPushButton(QStringLiteral("&Sommaire"), this);
  auto* back = new QPushButton(QStringLiteral("&Précédent"), this);
  auto* forward = new QPushButton(QStringLiteral("S&uivant"), this);
  // The browser's signals report later changes of its history, so the buttons start disabled to
  // match an empty one.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(home, &QPushButton::clicked, FPages, &QTextBrowser::home);
  connect(back, &QPushButton::clicked, FPages, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, FPages, &QTextBrowser::forward);
  connect(FPages, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(FPages, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(home);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(FPages);

  // Escape closes the window, as it closes the about box, whichever control has the focus.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void THelpWindow::PlaceOn(const QWidget* owner) {
  FPlacedOn = owner;
  Place();
}

// Before the first show, size() stands in for the frame, so the window may sit off centre by half
// the title bar and borders until it is placed again.
void THelpWindow::Place() {
  if (FPlacedOn == nullptr) return;
  // Until the window has been shown its frame is unknown; the window system tells it by the time
  // the window is first activated, and the window is placed again then.
  const QSize frame = isVisible() ? frameGeometry().size() : size();
  move(HelpWindowPosition(FPlacedOn->frameGeometry(), frame, FPlacedOn->screen()->availableGeometry()));
}

// Forgetting the owner after this one correction leaves the window where the user moves it later,
// and the pointer is not used again.
bool THelpWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && FPlacedOn != nullptr) {
    Place();
    FPlacedOn = nullptr;
  }
  return QWidget::event(event);
}

void THelpWindow::ShowPage(const QString& filePath) {
  FPages->setSource(QUrl::fromLocalFile(filePath));
  show();
  raise();
  activateWindow();
}

// Works on each axis alone. An owner at x 100, 800 wide, and a frame 720 wide give 100 + 40 = 140,
// kept on a screen area 1920 wide starting at 0. If that area were only 600 wide, the far edge
// would give -120 and the near edge brings it back to 0.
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

THelpWindowViewer::THelpWindowViewer(const QWidget* owner) : FOwner(owner) {}

THelpWindowViewer::~THelpWindowViewer() = default;

void THelpWindowViewer::Execute(const QString& filePath, THelpCommand command, int) {
  // Handled before the file is checked, so closing works, and throws nothing, even when the help
  // file is gone.
  if (command == THelpCommand::CloseAll) {
    FHelpWindow.reset();
    return;
  }
  if (!QFileInfo(filePath).isFile()) {
    throw Exception(("Le fichier d'aide " + filePath + " est introuvable").toStdString());
  }
  if (!FHelpWindow) FHelpWindow = std::make_unique<THelpWindow>();
  // A window already open stays where the user put it. Escape only hides the window, so the next
  // request centres it again and finds its browsing history kept.
  if (FOwner != nullptr && !FHelpWindow->isVisible()) FHelpWindow->PlaceOn(FOwner);
  FHelpWindow->ShowPage(filePath);
}
