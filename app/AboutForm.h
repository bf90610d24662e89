#pragma once
// The about box: a small frameless, rounded window presenting the program and its author, shown
// modally centred on the main window and closed by a right click anywhere on it. It holds a text
// strip that cross-fades through the author's qualifications for as long as the box exists, and
// two contact links, which Tab reaches (the box opens with the focus on itself, so that Enter
// closes it).

#include <QDialog>
#include <QStringList>
#include <QTimer>

class TUrlLabel;

// A strip of text showing its lines one at a time, in order, in an endless loop: each change of
// line cross-fades from the previous line to the next in steps of 4 % every 30 ms (25 steps), then
// the line stays for 1250 ms. Lines are centred and word-wrapped, drawn transparently over what is
// behind the strip. The strip runs from its creation on, shown or not.
class TTextFader : public QWidget {
  Q_OBJECT

public:
  static constexpr int kFadeStepPercent = 4;
  static constexpr int kFadeStepMs = 30;
  static constexpr int kHoldMs = 1250;

  // Starts with the first line fading in from nothing, and starts its timer.
  explicit TTextFader(const QStringList& lines, QWidget* parent = nullptr);

  // One step of the strip, as its timer makes it: the fade moves on by 4 %, or, once the current
  // line has stayed its time, the next line (the first after the last) starts fading in.
  void Step();

  const QStringList& Lines() const { return FFaderLines; }
  // The line fading in or shown, and the one fading out (-1 for none).
  int CurrentLine() const { return FCurrent; }
  int PreviousLine() const { return FPrevious; }
  // How far the current line has faded in, 0 to 100.
  int FadePercent() const { return FPercent; }
  // The time from the step just made to the next one, in milliseconds.
  int NextStepMs() const { return FPercent < 100 ? kFadeStepMs : kHoldMs; }
  bool IsRunning() const { return FTimer.isActive(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void DrawLine(QPainter& painter, int line, double opacity) const;

  QStringList FFaderLines;
  int FCurrent = 0;
  int FPrevious = -1;
  int FPercent = 0;
  QTimer FTimer;
};

class TAboutForm : public QDialog {
  Q_OBJECT

public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // Centres the box on `owner` (the rule is set anew before each showing, so a moved owner is
  // followed) and shows it modally; returns when the box is closed.
  void ShowCenteredOn(QWidget* owner);

  // Where the box stands when centred on `owner`, in global coordinates.
  QPoint CentredPositionOn(const QWidget* owner) const;

  TTextFader* Fader() const { return FTextFader1; }
  TUrlLabel* WebLink() const { return FWebLabel; }
  TUrlLabel* MailLink() const { return FMailLabel; }

protected:
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Escape and Enter close the box as a right click does.
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // Shapes the window to its rounded region, at every activation.
  void FormActivate();
  // The empty context menu's popup: closes the box instead of showing a menu.
  void PopupMenu1Popup();
  void BuildCredit();
  void BuildContacts();

  TTextFader* FTextFader1 = nullptr;
  TUrlLabel* FWebLabel = nullptr;
  TUrlLabel* FMailLabel = nullptr;
};
