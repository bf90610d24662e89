// Draws the banner that runs down the left edge of the exported sheet: a vertical gradient from
// near white through the program's olive and back, with the program's name set upwards in large
// white bold serif capitals over a soft dark shadow. The picture is 140 x 1044 pixels and is saved
// as a baseline JFIF JPEG by the program's own encoder, the same that encodes the chart snapshot.
//
// Usage: draw_banner <output.jpg>   (QT_QPA_PLATFORM=offscreen when no display is at hand)

#include <cstdio>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "outputs/BitmapFromImage.h"
#include "platform/Exception.h"
#include "platform/JpegImage.h"
#include "tools/DrawingPalette.h"

namespace {

constexpr int kWidth = 140;
constexpr int kHeight = 1044;
constexpr int kQuality = 90;

const QColor kNearWhite(248, 248, 238);
const QColor kPaleOlive(200, 200, 120);
const QColor kShadow(30, 30, 0);

void DrawGradient(QPainter& painter) {
  QLinearGradient gradient(0, 0, 0, kHeight);
  gradient.setColorAt(0.0, kNearWhite);
  gradient.setColorAt(0.22, kPaleOlive);
  gradient.setColorAt(0.5, kOlive);
  gradient.setColorAt(0.78, kPaleOlive);
  gradient.setColorAt(1.0, kNearWhite);
  painter.fillRect(QRect(0, 0, kWidth, kHeight), gradient);
}

// The name as a path, reading upwards and centred on the strip.
QPainterPath NamePath() {
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPixelSize(112);
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  const QString name = QStringLiteral("CORPULIX");
  QPainterPath text;
  text.addText(0, 0, font, name);
  const QRectF box = text.boundingRect();
  QTransform upwards;
  upwards.translate(kWidth / 2.0, kHeight / 2.0);
  upwards.rotate(-90);
  upwards.translate(-box.center().x(), -box.center().y());
  return upwards.map(text);
}

// A shadow that fades outwards: the name drawn several times, offset down and to the right, each
// wider stroke fainter.
void DrawShadow(QPainter& painter, const QPainterPath& name) {
  painter.save();
  painter.translate(5, 5);
  for (int spread = 6; spread >= 0; spread -= 2) {
    QColor colour = kShadow;
    colour.setAlpha(spread == 0 ? 210 : 40);
    painter.setPen(spread == 0 ? Qt::NoPen
                               : QPen(colour, spread, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPath(name);
  }
  painter.restore();
}

QImage DrawBanner() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawGradient(painter);
  const QPainterPath name = NamePath();
  DrawShadow(painter, name);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawPath(name);
  painter.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_banner <output.jpg>\n");
    return 2;
  }
  try {
    TJpegImage jpeg;
    jpeg.SetCompressionQuality(kQuality);
    jpeg.Assign(BitmapFromImage(DrawBanner()));
    jpeg.SaveToFile(argv[1]);
  } catch (const Exception& error) {
    std::fprintf(stderr, "draw_banner: %s\n", error.what());
    return 1;
  }
  return 0;
}
