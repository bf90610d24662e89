#pragma once
// The program's own help window: the French help pages in a browser with "Sommaire",
// "Précédent" and "Suivant" buttons; Escape closes it. THelpWindowViewer puts it behind the help
// component.

#include <memory>

#include <QWidget>

#include "app/HelpComponent.h"

class QTextBrowser;

class THelpWindow : public QWidget {
  Q_OBJECT

public:
  THelpWindow();

  // Shows the page `filePath` and brings the window to the front.
  void ShowPage(const QString& filePath);
  // Places the window centred on `owner` (HelpWindowPosition), now and once more when its frame is
  // known; `owner` must outlive that.
  void PlaceOn(const QWidget* owner);
  QTextBrowser* Browser() const { return FPages; }

protected:
  bool event(QEvent* event) override;

private:
  void Place();

  QTextBrowser* FPages;
  const QWidget* FPlacedOn = nullptr;
};

// Where the help window (of `frameSize`, frame included) stands: centred on the main window
// `owner`, moved inside `available` (the free area of the main window's screen). A window larger
// than that area keeps its top-left corner on it.
QPoint HelpWindowPosition(const QRect& owner, const QSize& frameSize, const QRect& available);

// Shows the help in a THelpWindow of its own, created at the first request; the window is a
// separate top-level window that does not keep the program running once the main window is gone. The
// display-index and help-context commands open the help file (every context leads to the index, since no
// control has a topic of its own); close-all closes the window. A missing help file is reported with an
// Exception in French.
class THelpWindowViewer : public THelpViewer {
public:
  // The help window opens centred on `owner` (not owned; none: where the window system puts it).
  explicit THelpWindowViewer(const QWidget* owner = nullptr);
  ~THelpWindowViewer() override;

  // The help window, once a page has been shown (for tests).
  THelpWindow* Window() const { return FHelpWindow.get(); }

  void Execute(const QString& filePath, THelpCommand command, int data) override;

private:
  const QWidget* FOwner;
  std::unique_ptr<THelpWindow> FHelpWindow;
};
