#pragma once
// A link label: white text that turns underlined and light yellow while the mouse is over it, and
// opens its target (a web or mail address) when clicked. When no program opens it, a French box
// gives the address to copy.

#include <QLabel>
#include <QUrl>

class TUrlLabel : public QLabel {
  Q_OBJECT

public:
  TUrlLabel(const QString& caption, const QUrl& target, QWidget* parent);

  const QUrl& Target() const { return FUrl; }

signals:
  // Emitted when the label is clicked, just before the target is opened.
  void Opening(const QUrl& target);

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void UpdateLook();
  void ShowAddressToCopy();

  QUrl FUrl;
  bool FHovered = false;
};
