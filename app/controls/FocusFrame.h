#pragma once
// The focus ring of a window: a two-pixel dark olive ring drawn just inside the edge of the
// control that has the keyboard focus (following a rounded control's own shape), over the white
// fields, the yellow results and the chart panel alike. It is drawn only while a control of its
// window has the focus: with the focus nowhere, or the window inactive, the window shows exactly
// what it shows without the ring. A link label shows its focus by its own look (TUrlLabel) and
// gets no ring.
//
// The ring is a child of the window standing over the focused control, transparent to the mouse
// and hidden from assistive technology, so that no control has to paint its focus itself.

#include <QPointer>
#include <QRegion>
#include <QWidget>

class TFocusFrame : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 2;

  // A ring for the controls of `window`, which owns it.
  explicit TFocusFrame(QWidget* window);

  // The control the ring stands around, null while it is hidden.
  QWidget* Target() const { return isVisible() ? FTarget.data() : nullptr; }
  // The ring's pixels, in the target's coordinates: its shape (its mask, else its rectangle) less
  // that shape shrunk by kWidth on every side.
  static QRegion RingOf(const QWidget& target);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void Follow(QWidget* focused);
  void Place();

  QWidget* FWindow;
  QPointer<QWidget> FTarget;
};
