// Draws the program's desktop icon: a cream medallion ringed in olive holding a weighing scale with
// its dial, the program's logo. The drawing is one list of shapes on a 64-unit square, painted with
// QPainter into the hicolor PNG sizes and written out as the scalable SVG, so every size shows the
// same picture. Details too fine for a small size (the inner ring, the dial's ticks, the feet) carry
// the smallest size they are drawn at.
//
//   draw_icons <folder>   writes <folder>/hicolor/<n>x<n>/apps/<id>.png and
//                         <folder>/hicolor/scalable/apps/<id>.svg
#include <cmath>
#include <cstdio>
#include <vector>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QString>
#include <QTextStream>

#include "tools/DrawingPalette.h"

namespace {

const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

enum class TKind { Circle, RoundRect, Line };

// One shape of the drawing, in units of a 64-unit square. A circle uses X, Y as its centre and W as
// its radius; a rounded rectangle X, Y, W, H and the corner radius R; a line runs from X, Y to W, H.
// Fill is drawn first, then Stroke when StrokeWidth > 0; a circle with Gradient fills from white at
// the point (GradientX, GradientY) to Fill at GradientR from it.
struct TShape {
  TKind Kind;
  double X, Y, W, H, R;
  QColor Fill;  // invalid: no fill
  QColor Stroke;
  double StrokeWidth;
  int MinimumSize;  // drawn only in icons at least this many pixels wide
  bool Gradient = false;
  double GradientX = 0, GradientY = 0, GradientR = 0;
};

std::vector<TShape> Drawing() {
  std::vector<TShape> shapes;
  // The medallion and its rings.
  shapes.push_back({TKind::Circle, 32, 32, 29.5, 0, 0, kPaleYellow, kOlive, 4, 0, true, 27, 24, 38});
  shapes.push_back({TKind::Circle, 32, 32, 24.5, 0, 0, QColor(), kLightOlive, 1.4, 48});
  // The scale: its body, the dial window, the feet.
  shapes.push_back({TKind::RoundRect, 13, 18, 38, 32, 7, kOlive, kDarkOlive, 1.6, 0});
  shapes.push_back({TKind::Circle, 32, 34, 12.5, 0, 0, kWhite, kDarkOlive, 1.2, 0});
  shapes.push_back({TKind::RoundRect, 17, 49, 8, 3.5, 1.5, kDarkOlive, QColor(), 0, 32});
  shapes.push_back({TKind::RoundRect, 39, 49, 8, 3.5, 1.5, kDarkOlive, QColor(), 0, 32});
  // Ticks over the dial's upper half, every other one longer.
  const double pi = std::acos(-1.0);
  for (int i = 0; i <= 8; ++i) {
    const double a = pi * (1.0 - i / 8.0);
    const double inner = (i % 2 == 0) ? 7.0 : 8.7;
    shapes.push_back({TKind::Line, 32 + std::cos(a) * inner, 34 - std::sin(a) * inner,
                      32 + std::cos(a) * 10.5, 34 - std::sin(a) * 10.5, 0, QColor(), kDarkOlive, 1.2, 32});
  }
  // The needle, right of the middle, and its hub.
  const double needle = pi * 0.35;
  shapes.push_back({TKind::Line, 32, 34, 32 + std::cos(needle) * 10, 34 - std::sin(needle) * 10, 0, QColor(),
                    kDarkRed, 2.4, 0});
  shapes.push_back({TKind::Circle, 32, 34, 2.4, 0, 0, kDarkOlive, QColor(), 0, 0});
  return shapes;
}

QBrush FillOf(const TShape& s) {
  if (!s.Fill.isValid()) return Qt::NoBrush;
  if (!s.Gradient) return s.Fill;
  QRadialGradient gradient(QPointF(s.GradientX, s.GradientY), s.GradientR);
  gradient.setColorAt(0, kWhite);
  gradient.setColorAt(1, s.Fill);
  return gradient;
}

QPen PenOf(const TShape& s) {
  if (s.StrokeWidth <= 0) return Qt::NoPen;
  QPen pen(s.Stroke, s.StrokeWidth);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void Paint(QPainter& p, const TShape& s) {
  p.setBrush(FillOf(s));
  p.setPen(PenOf(s));
  switch (s.Kind) {
    case TKind::Circle:
      p.drawEllipse(QPointF(s.X, s.Y), s.W, s.W);
      break;
    case TKind::RoundRect:
      p.drawRoundedRect(QRectF(s.X, s.Y, s.W, s.H), s.R, s.R);
      break;
    case TKind::Line:
      p.drawLine(QPointF(s.X, s.Y), QPointF(s.W, s.H));
      break;
  }
}

bool WritePng(const QString& path, int size, const std::vector<TShape>& shapes) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);
  for (const TShape& s : shapes) {
    if (size >= s.MinimumSize) Paint(p, s);
  }
  p.end();
  return image.save(path, "PNG");
}

QString Number(double v) { return QString::number(v, 'f', 2).remove(QRegularExpression("\\.?0+$")); }

QString SvgColor(const QColor& c) { return c.isValid() ? c.name() : QStringLiteral("none"); }

QString SvgPaint(const TShape& s, int index) {
  QString fill = s.Gradient ? QStringLiteral("url(#g%1)").arg(index) : SvgColor(s.Fill);
  QString out = QStringLiteral(" fill=\"%1\"").arg(fill);
  if (s.StrokeWidth > 0) {
    out += QStringLiteral(
               " stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"")
               .arg(SvgColor(s.Stroke), Number(s.StrokeWidth));
  }
  return out;
}

bool WriteSvg(const QString& path, const std::vector<TShape>& shapes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&file);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
  for (size_t i = 0; i < shapes.size(); ++i) {
    const TShape& s = shapes[i];
    if (s.Gradient) {
      out << QStringLiteral(
                 "  <defs><radialGradient id=\"g%1\" gradientUnits=\"userSpaceOnUse\" cx=\"%2\" cy=\"%3\" "
                 "r=\"%4\"><stop offset=\"0\" stop-color=\"#ffffff\"/><stop offset=\"1\" "
                 "stop-color=\"%5\"/></radialGradient></defs>\n")
                 .arg(i)
                 .arg(Number(s.GradientX), Number(s.GradientY), Number(s.GradientR), SvgColor(s.Fill));
    }
    switch (s.Kind) {
      case TKind::Circle:
        out << QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\"")
                   .arg(Number(s.X), Number(s.Y), Number(s.W));
        break;
      case TKind::RoundRect:
        out << QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"")
                   .arg(Number(s.X), Number(s.Y), Number(s.W), Number(s.H), Number(s.R));
        break;
      case TKind::Line:
        out << QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"")
                   .arg(Number(s.X), Number(s.Y), Number(s.W), Number(s.H));
        break;
    }
    out << SvgPaint(s, static_cast<int>(i)) << "/>\n";
  }
  out << "</svg>\n";
  return out.status() == QTextStream::Ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_icons <folder>\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  const QString name = QStringLiteral(CORPULIX_APP_ID);
  const std::vector<TShape> shapes = Drawing();
  bool ok = true;
  for (int size : kSizes) {
    const QString folder = root.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
    ok &= QDir().mkpath(folder) && WritePng(QDir(folder).filePath(name + ".png"), size, shapes);
  }
  const QString scalable = root.filePath(QStringLiteral("hicolor/scalable/apps"));
  ok &= QDir().mkpath(scalable) && WriteSvg(QDir(scalable).filePath(name + ".svg"), shapes);
  if (!ok) std::fprintf(stderr, "draw_icons: could not write every icon under %s\n", argv[1]);
  return ok ? 0 : 1;
}
