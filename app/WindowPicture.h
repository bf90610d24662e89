#pragma once
// A picture of the window (title, logo, command and field pictures): shows one of the program's
// pictures over its whole rectangle. The picture generator draws each picture at its size and at
// twice its size ("<name>@2x.png"); the one that fits the device being painted is drawn, so the
// pictures stay sharp on screens of scale factor 2. The picture at its size comes from the pixels
// compiled into the program (app/EmbeddedPictures.h), the "@2x" twin is decoded when first
// painted: neither costs the window's start-up a PNG decoding at scale 1. A picture takes no
// mouse button itself: a press goes on to the window behind it.

#include <QPixmap>
#include <QWidget>

class TWindowPicture : public QWidget {
  Q_OBJECT

public:
  // Shows the picture of resource `resource` (":/images/logo.png"), and its "@2x" twin if any.
  TWindowPicture(const QString& resource, QWidget* parent);

  // The picture painted on a device of scale `scale`: the "@2x" twin above scale 1 when there is
  // one, else the picture itself (from its compiled-in pixels when it has them); made on first use.
  // Null when the resource cannot be read.
  const QPixmap& PixmapFor(qreal scale);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString FResource;
  QPixmap FOnce;   // the picture at its size, once made
  QPixmap FTwice;  // the "@2x" twin, once decoded
  bool FTwiceTried = false;
};

// A new picture of `parent`, named `name` (the name tests and the accessibility tree find it by),
// standing at `bounds`; the parent owns it.
TWindowPicture* AddWindowPicture(QWidget* parent, const QString& resource, const QString& name,
                                 const QRect& bounds);
