#include "app/WindowPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>

#include "app/EmbeddedPictures.h"

namespace {

// ":/images/logo.png" -> ":/images/logo@2x.png".
QString TwinOf(const QString& resource) {
  const QFileInfo file(resource);
  return file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("@2x.") + file.suffix();
}

}  // namespace

TWindowPicture::TWindowPicture(const QString& resource, QWidget* parent)
    : QWidget(parent), FResource(resource) {}

const QPixmap& TWindowPicture::PixmapFor(qreal scale) {
  if (scale > 1 && !FTwiceTried) {
    FTwiceTried = true;
    const QString twin = TwinOf(FResource);
    if (QFile::exists(twin)) FTwice.load(twin);
  }
  if (scale > 1 && !FTwice.isNull()) return FTwice;
  if (FOnce.isNull()) {
    const QImage compiledIn = EmbeddedPicture(FResource);
    if (!compiledIn.isNull()) {
      FOnce = QPixmap::fromImage(compiledIn);
    } else {
      FOnce.load(FResource);
    }
  }
  return FOnce;
}

TWindowPicture* AddWindowPicture(QWidget* parent, const QString& resource, const QString& name,
                                 const QRect& bounds) {
  auto* picture = new TWindowPicture(resource, parent);
  picture->setObjectName(name);
  picture->setGeometry(bounds);
  return picture;
}

void TWindowPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The scale of the device painted on, not the screen's: a grab, a rendering into an image or a
  // print has a scale of its own, and the painter then paints on it in the widget's place.
  const QPaintDevice* target =
      painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
  const qreal scale = (target != nullptr ? target : painter.device())->devicePixelRatioF();
  painter.drawPixmap(rect(), PixmapFor(scale));
}
