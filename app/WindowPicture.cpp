#include "app/WindowPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>

namespace {

// ":/images/logo.png" and, when it exists, ":/images/logo@2x.png": an icon holds both, and gives
// for each size and scale the pixmap that fits best.
QIcon BothScales(const QString& resource) {
  QIcon icon;
  icon.addFile(resource);
  const QFileInfo file(resource);
  const QString twice =
      file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("@2x.") + file.suffix();
  if (QFile::exists(twice)) icon.addFile(twice);
  return icon;
}

}  // namespace

TWindowPicture::TWindowPicture(const QString& resource, QWidget* parent)
    : QWidget(parent), FPicture(BothScales(resource)) {}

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
  painter.drawPixmap(rect(), FPicture.pixmap(size(), scale));
}
