#pragma once
// A picture of the window (title, logo, command and field pictures): shows one of the program's
// pictures over its whole rectangle. The picture generator draws each picture at its size and at
// twice its size ("<name>@2x.png"); the one that fits the device being painted is drawn, so the
// pictures stay sharp on screens of scale factor 2. A picture takes no mouse button itself: a
// press goes on to the window behind it.

#include <QIcon>
#include <QWidget>

class TWindowPicture : public QWidget {
  Q_OBJECT

public:
  // Shows the picture of resource `resource` (":/images/logo.png"), and its "@2x" twin if any.
  TWindowPicture(const QString& resource, QWidget* parent);

  const QIcon& Icon() const { return FPicture; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QIcon FPicture;
};

// A new picture of `parent`, named `name` (the name tests and the accessibility tree find it by),
// standing at `bounds`; the parent owns it.
TWindowPicture* AddWindowPicture(QWidget* parent, const QString& resource, const QString& name,
                                 const QRect& bounds);
