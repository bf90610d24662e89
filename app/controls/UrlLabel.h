#pragma once
// A link label: white text that turns underlined and light yellow while the mouse is over it or
// while it has the keyboard focus, and opens its target (a web or mail address) when clicked, or
// with Enter or Space once Tab has brought the focus to it (a click does not give it the focus).
// When no program opens it, a French box gives the address to copy.

#include <QLabel>
#include <QUrl>

class TUrlLabel : public QLabel {
  Q_OBJECT

public:
  TUrlLabel(const QString& caption, const QUrl& target, QWidget* parent);

  const QUrl& Target() const { return FUrl; }
  // Opens the target, as a click does (the keys and assistive technology's press action).
  void Open();

signals:
  // Emitted when the label is clicked, just before the target is opened.
  void Opening(const QUrl& target);

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void UpdateLook();
  void ShowAddressToCopy();

  QUrl FUrl;
  bool FHovered = false;
};
