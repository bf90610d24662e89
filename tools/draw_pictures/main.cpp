// Draws the pictures of the Corpulix window: the title, the logo and the window icon, the about box's
// title, the nine command pictures and the three small field pictures, in the window's olive
// palette, each at its size and at twice its size. Writes PNG files into the folder given as the
// only argument.
//
// Run with QT_QPA_PLATFORM=offscreen when no display is at hand.

#include <cmath>
#include <cstdio>
#include <functional>

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "tools/DrawingPalette.h"

namespace {

using TDrawing = std::function<void(QPainter&)>;

bool SaveAtScale(const QString& folder, const QString& fileName, QSize size, int scale,
                 const TDrawing& draw) {
  QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    draw(painter);
  }
  const QString path = QDir(folder).filePath(fileName);
  if (!image.save(path)) {
    std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

// Each picture is drawn twice from the same drawing: at its size as "<name>.png", and at twice its
// size as "<name>@2x.png", which Qt chooses on screens of scale factor 2 and more.
bool Save(const QString& folder, const QString& name, QSize size, const TDrawing& draw) {
  const bool single = SaveAtScale(folder, name + QStringLiteral(".png"), size, 1, draw);
  const bool twice = SaveAtScale(folder, name + QStringLiteral("@2x.png"), size, 2, draw);
  return single && twice;
}

QFont Font(const char* family, double pixelSize, bool bold) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
  font.setBold(bold);
  return font;
}

QPen Outline(double width, const QColor& color = kDarkOlive) {
  QPen pen(color, width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

// Text drawn with a soft dark shadow below and to the right, for white letters on the gradient.
void ShadowedText(QPainter& p, const QPointF& baseline, const QFont& font, const QString& text,
                  const QColor& color, double letterSpacing = 0) {
  QFont spaced = font;
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  QPainterPath path;
  path.addText(baseline, spaced, text);
  p.save();
  p.setPen(Qt::NoPen);
  for (int k = 3; k >= 1; --k) {
    p.setBrush(QColor(20, 20, 0, 60 + 30 * (3 - k)));
    p.drawPath(path.translated(k * 0.9, k * 0.9));
  }
  p.setBrush(color);
  p.setPen(QPen(QColor(40, 40, 0, 160), 0.8));
  p.drawPath(path);
  p.restore();
}

// A sheet of paper with a folded top-right corner.
QPainterPath Sheet(const QRectF& r, double fold) {
  QPainterPath path;
  path.moveTo(r.topLeft());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.bottomRight());
  path.lineTo(r.bottomLeft());
  path.closeSubpath();
  return path;
}

void DrawSheet(QPainter& p, const QRectF& r, double fold) {
  p.setPen(Outline(1.4));
  p.setBrush(Qt::white);
  p.drawPath(Sheet(r, fold));
  QPainterPath corner;
  corner.moveTo(r.right() - fold, r.top());
  corner.lineTo(r.right() - fold, r.top() + fold);
  corner.lineTo(r.right(), r.top() + fold);
  p.setBrush(kPaleYellow);
  p.drawPath(corner);
}

void TextLines(QPainter& p, double left, double right, double top, int count, double gap) {
  p.setPen(Outline(1.2, kLightOlive));
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(left, top + i * gap), QPointF(right, top + i * gap));
}

// An arrow from `from` to `to` with a filled head.
void Arrow(QPainter& p, QPointF from, QPointF to, double width, const QColor& color) {
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  const QPointF u = d / length;
  const QPointF n(-u.y(), u.x());
  const double head = width * 2.3;
  const QPointF base = to - u * head;
  p.setPen(QPen(QColor(40, 40, 0), 1.0));
  p.setBrush(color);
  QPolygonF shape;
  shape << from + n * (width / 2) << base + n * (width / 2) << base + n * (head * 0.75) << to
        << base - n * (head * 0.75) << base - n * (width / 2) << from - n * (width / 2);
  p.drawPolygon(shape);
}

// The title: the program's name in large white serif capitals, its version raised beside it. The
// letters take the largest size at which name and version fit the picture's width.
void DrawTitle(QPainter& p, QSize size) {
  auto widthAt = [](double px) {
    QFont name = Font("Liberation Serif", px, true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, px * 0.06);
    const QFont version = Font("Liberation Sans", px * 0.42, true);
    return 4 + QFontMetricsF(name).horizontalAdvance(QStringLiteral("CORPULIX")) + 6 +
           QFontMetricsF(version).horizontalAdvance(QStringLiteral("4.0")) + 4;
  };
  double pixelSize = size.height() * 0.8;
  while (widthAt(pixelSize) > size.width()) pixelSize -= 0.5;
  const QFont word = Font("Liberation Serif", pixelSize, true);
  const double spacing = pixelSize * 0.06;
  const double baseline = size.height() * 0.78;
  ShadowedText(p, QPointF(4, baseline), word, QStringLiteral("CORPULIX"), Qt::white, spacing);
  QFont spaced = word;
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  const double wordWidth = QFontMetricsF(spaced).horizontalAdvance(QStringLiteral("CORPULIX"));
  const QFont version = Font("Liberation Sans", pixelSize * 0.42, true);
  ShadowedText(p, QPointF(4 + wordWidth + 6, baseline - pixelSize * 0.38), version, QStringLiteral("4.0"),
               kPaleYellow);
  // A thin swash under the name, from orange to nothing.
  QLinearGradient swash(4, 0, 4 + wordWidth, 0);
  swash.setColorAt(0, kOrange);
  swash.setColorAt(1, PaletteColor(clOrange, 0));
  p.setPen(QPen(QBrush(swash), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(6, baseline + 6), QPointF(4 + wordWidth, baseline + 6));
}

// The logo: a cream medallion with an olive ring holding a weighing-scale dial.
void DrawLogo(QPainter& p, double s) {
  p.save();
  p.scale(s / 70.0, s / 70.0);
  QRadialGradient disc(QPointF(30, 26), 40);
  disc.setColorAt(0, Qt::white);
  disc.setColorAt(1, kPaleYellow);
  p.setPen(QPen(kOlive, 3.5));
  p.setBrush(disc);
  p.drawEllipse(QRectF(2.5, 2.5, 65, 65));
  p.setPen(QPen(kLightOlive, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(6.5, 6.5, 57, 57));
  // The scale: a platform with a dial window.
  QPainterPath body;
  body.addRoundedRect(QRectF(15, 20, 40, 34), 7, 7);
  p.setPen(Outline(1.6));
  p.setBrush(kOlive);
  p.drawPath(body);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(22, 24, 26, 26));
  // Dial ticks over the upper half, the needle pointing right of the middle.
  const QPointF centre(35, 37);
  p.setPen(Outline(1.1));
  for (int i = 0; i <= 8; ++i) {
    const double a = M_PI * (1.0 - i / 8.0);
    const double inner = (i % 2 == 0) ? 7.5 : 9.0;
    p.drawLine(centre + QPointF(std::cos(a), -std::sin(a)) * inner,
               centre + QPointF(std::cos(a), -std::sin(a)) * 11);
  }
  const double needle = M_PI * 0.35;
  p.setPen(Outline(2.0, kDarkRed));
  p.drawLine(centre, centre + QPointF(std::cos(needle), -std::sin(needle)) * 10);
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkOlive);
  p.drawEllipse(centre, 2.2, 2.2);
  // Feet of the scale.
  p.setBrush(kDarkOlive);
  p.drawRoundedRect(QRectF(19, 53, 8, 3), 1.5, 1.5);
  p.drawRoundedRect(QRectF(43, 53, 8, 3), 1.5, 1.5);
  p.restore();
}

void DrawNouveau(QPainter& p) {
  DrawSheet(p, QRectF(6.5, 3.5, 17, 24), 6);
  TextLines(p, 10, 20, 13, 4, 3.5);
  // A new-sheet badge: an orange disc with a white plus.
  p.setPen(Outline(1.2, QColor(120, 60, 0)));
  p.setBrush(kOrange);
  p.drawEllipse(QPointF(23.5, 23.5), 6.5, 6.5);
  p.setPen(Outline(2.2, Qt::white));
  p.drawLine(QPointF(23.5, 20), QPointF(23.5, 27));
  p.drawLine(QPointF(20, 23.5), QPointF(27, 23.5));
}

void DrawCalculer(QPainter& p) {
  QPainterPath body;
  body.addRoundedRect(QRectF(6.5, 2.5, 19, 27), 3, 3);
  p.setPen(Outline(1.4));
  p.setBrush(kOlive);
  p.drawPath(body);
  p.setBrush(kPaleYellow);
  p.setPen(Outline(1.0));
  p.drawRect(QRectF(9.5, 5.5, 13, 6));
  p.setPen(Outline(1.2, kDarkOlive));
  p.drawLine(QPointF(15.5, 8.5), QPointF(20.5, 8.5));  // a "-" on the display
  p.setPen(Qt::NoPen);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) {
      const bool equals = row == 3 && col == 2;
      p.setBrush(equals ? kOrange : kCream);
      p.drawRoundedRect(QRectF(9.5 + col * 4.6, 14 + row * 3.8, 3.4, 2.8), 0.8, 0.8);
    }
  }
}

void DrawImprimer(QPainter& p) {
  // Paper going in at the top.
  p.setPen(Outline(1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9.5, 3.5, 13, 9));
  // The printer body.
  QPainterPath body;
  body.addRoundedRect(QRectF(3.5, 10.5, 25, 12), 3, 3);
  p.setPen(Outline(1.4));
  p.setBrush(kOlive);
  p.drawPath(body);
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  p.drawEllipse(QPointF(24.5, 14.5), 1.5, 1.5);
  // The printed page coming out.
  p.setPen(Outline(1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8.5, 18.5, 15, 10));
  TextLines(p, 11, 21, 22, 2, 3);
}

void DrawExporter(QPainter& p) {
  DrawSheet(p, QRectF(4.5, 3.5, 17, 24), 6);
  // The red band of a PDF file.
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkRed);
  p.drawRect(QRectF(5.2, 16, 15.6, 7));
  p.setPen(Qt::white);
  p.setFont(Font("Liberation Sans", 6.5, true));
  p.drawText(QRectF(5.2, 16, 15.6, 7), Qt::AlignCenter, QStringLiteral("PDF"));
  TextLines(p, 8, 16, 10, 2, 3);
  Arrow(p, QPointF(16, 10.5), QPointF(30, 10.5), 4.2, kOrange);
}

void DrawRoundBadge(QPainter& p, const QColor& fill, const QColor& ring, const QString& glyph,
                    const QColor& ink, const char* family, double glyphSize) {
  QRadialGradient shade(QPointF(12, 11), 18);
  shade.setColorAt(0, fill.lighter(125));
  shade.setColorAt(1, fill);
  p.setPen(QPen(ring, 1.6));
  p.setBrush(shade);
  p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
  p.setPen(ink);
  p.setFont(Font(family, glyphSize, true));
  p.drawText(QRectF(2.5, 2.5, 27, 27), Qt::AlignCenter, glyph);
}

void DrawAide(QPainter& p) {
  DrawRoundBadge(p, kOrange, QColor(120, 60, 0), QStringLiteral("?"), Qt::white, "Liberation Sans", 22);
}

void DrawAPropos(QPainter& p) {
  DrawRoundBadge(p, kOlive, kDarkOlive, QStringLiteral("i"), kCream, "Liberation Serif", 22);
}

void DrawQuitter(QPainter& p) {
  // A door frame with the door swung open and an arrow leaving through it.
  p.setPen(Outline(1.4));
  p.setBrush(kCream);
  p.drawRect(QRectF(4.5, 3.5, 15, 25));
  QPolygonF door;
  door << QPointF(4.5, 3.5) << QPointF(13.5, 6.5) << QPointF(13.5, 31) << QPointF(4.5, 28.5);
  p.setBrush(kOlive);
  p.drawPolygon(door);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaleYellow);
  p.drawEllipse(QPointF(11.5, 18.5), 1.2, 1.2);
  Arrow(p, QPointF(14, 16), QPointF(30.5, 16), 4.2, kDarkRed);
}

// A drawer of the card index with a sheet going down into it: the visit filed.
void DrawEnregistrer(QPainter& p) {
  // The drawer: an olive box seen from the front, its pale label and its handle.
  QPainterPath drawer;
  drawer.addRoundedRect(QRectF(3.5, 15.5, 25, 13), 2.5, 2.5);
  p.setPen(Outline(1.4));
  p.setBrush(kOlive);
  p.drawPath(drawer);
  p.setPen(Outline(1.0));
  p.setBrush(kPaleYellow);
  p.drawRect(QRectF(11.5, 18.5, 9, 4));
  p.setPen(Outline(1.6, kDarkOlive));
  p.drawLine(QPointF(13, 25.5), QPointF(19, 25.5));
  // The sheet half inside the drawer, and the arrow that puts it there.
  p.setPen(Outline(1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8.5, 4.5, 11, 11));
  TextLines(p, 10.5, 17.5, 8, 2, 3);
  Arrow(p, QPointF(24, 1.5), QPointF(24, 14), 4.2, kOrange);
}

// The register: a bound book with its label and a ribbon marking a page.
void DrawRegistre(QPainter& p) {
  // The pages' edge, then the cover over it.
  p.setPen(Outline(1.2));
  p.setBrush(kCream);
  p.drawRoundedRect(QRectF(7.5, 5.5, 20, 24), 1.5, 1.5);
  QPainterPath cover;
  cover.addRoundedRect(QRectF(4.5, 2.5, 20, 25), 2, 2);
  p.setPen(Outline(1.4));
  p.setBrush(kOlive);
  p.drawPath(cover);
  // The spine's band.
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkOlive);
  p.drawRect(QRectF(5.2, 3.2, 3.3, 23.6));
  // The label on the cover, with two written lines.
  p.setPen(Outline(1.0));
  p.setBrush(kPaleYellow);
  p.drawRect(QRectF(11.5, 7.5, 10, 7));
  p.setPen(Outline(1.0, kLightOlive));
  p.drawLine(QPointF(13.2, 10), QPointF(19.8, 10));
  p.drawLine(QPointF(13.2, 12.3), QPointF(18, 12.3));
  // The ribbon hanging out below the pages.
  QPolygonF ribbon;
  ribbon << QPointF(19, 27) << QPointF(19, 31) << QPointF(20.75, 29.6) << QPointF(22.5, 31)
         << QPointF(22.5, 27);
  p.setPen(QPen(QColor(120, 60, 0), 0.8));
  p.setBrush(kOrange);
  p.drawPolygon(ribbon);
}

void DrawFieldBirth(QPainter& p) {
  // A small cake with one candle.
  p.setPen(Outline(1.0));
  p.setBrush(kCream);
  p.drawRoundedRect(QRectF(2.5, 9.5, 13, 6), 1.5, 1.5);
  p.setBrush(kOrange);
  p.drawRect(QRectF(2.5, 9.5, 13, 2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8.3, 5, 1.6, 4.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  QPainterPath flame;
  flame.moveTo(9.1, 1.0);
  flame.cubicTo(10.8, 3.0, 10.4, 4.6, 9.1, 4.6);
  flame.cubicTo(7.8, 4.6, 7.4, 3.0, 9.1, 1.0);
  p.drawPath(flame);
  p.setPen(Outline(1.2, kPaleYellow));
  p.drawLine(QPointF(1.5, 16.5), QPointF(16.5, 16.5));
}

void DrawCalendarPage(QPainter& p, double size) {
  p.setPen(Outline(1.0));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(1.5, 2.5, size - 3, size - 4), 1.5, 1.5);
  p.setBrush(kDarkRed);
  p.drawRect(QRectF(1.5, 2.5, size - 3, 4));
  p.setPen(Outline(1.2, kDarkOlive));
  p.drawLine(QPointF(5, 1), QPointF(5, 4));
  p.drawLine(QPointF(size - 5, 1), QPointF(size - 5, 4));
}

void DrawFieldExam(QPainter& p) {
  DrawCalendarPage(p, 18);
  // A check mark: today's examination.
  p.setPen(Outline(1.8, kOlive));
  p.drawLine(QPointF(5, 11), QPointF(8, 14));
  p.drawLine(QPointF(8, 14), QPointF(13.5, 8));
}

void DrawFieldSex(QPainter& p) {
  // The two symbols interlaced: a ring with a cross and a ring with an arrow.
  p.setBrush(Qt::NoBrush);
  p.setPen(Outline(1.8, kOrange));
  p.drawEllipse(QPointF(7, 8), 4.2, 4.2);
  p.drawLine(QPointF(7, 12.2), QPointF(7, 18.8));
  p.drawLine(QPointF(4.3, 15.8), QPointF(9.7, 15.8));
  p.setPen(Outline(1.8, kPaleYellow));
  p.drawEllipse(QPointF(12, 12), 4.2, 4.2);
  p.drawLine(QPointF(15, 9), QPointF(18, 6));
  p.drawLine(QPointF(18, 6), QPointF(14.6, 6));
  p.drawLine(QPointF(18, 6), QPointF(18, 9.4));
}

// The about box's title: the name spread to both sides of the logo that stands behind its middle.
void DrawAboutTitle(QPainter& p) {
  const QFont word = Font("Liberation Serif", 36, true);
  const double baseline = 43;
  QFontMetricsF metrics(word);
  const double leftEnd = 106;  // the logo covers 112 to 182 of this picture
  const double rightStart = 188;
  ShadowedText(p, QPointF(leftEnd - metrics.horizontalAdvance(QStringLiteral("CORP")), baseline), word,
               QStringLiteral("CORP"), Qt::white);
  ShadowedText(p, QPointF(rightStart, baseline), word, QStringLiteral("ULIX"), Qt::white);
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_pictures <output folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  const QSize command(32, 32);
  bool ok = true;
  ok &= Save(folder, "title", QSize(323, 60), [](QPainter& p) { DrawTitle(p, QSize(323, 60)); });
  ok &= Save(folder, "about-title", QSize(297, 55), DrawAboutTitle);
  ok &= Save(folder, "logo", QSize(70, 70), [](QPainter& p) { DrawLogo(p, 70); });
  ok &= Save(folder, "icon", QSize(64, 64), [](QPainter& p) { DrawLogo(p, 64); });
  ok &= Save(folder, "cmd-nouveau", command, DrawNouveau);
  ok &= Save(folder, "cmd-calculer", command, DrawCalculer);
  ok &= Save(folder, "cmd-imprimer", command, DrawImprimer);
  ok &= Save(folder, "cmd-exporter", command, DrawExporter);
  ok &= Save(folder, "cmd-aide", command, DrawAide);
  ok &= Save(folder, "cmd-apropos", command, DrawAPropos);
  ok &= Save(folder, "cmd-quitter", command, DrawQuitter);
  ok &= Save(folder, "cmd-enregistrer", command, DrawEnregistrer);
  ok &= Save(folder, "cmd-registre", command, DrawRegistre);
  ok &= Save(folder, "field-naissance", QSize(18, 18), DrawFieldBirth);
  ok &= Save(folder, "field-examen", QSize(18, 18), DrawFieldExam);
  ok &= Save(folder, "field-sexe", QSize(20, 20), DrawFieldSex);
  return ok ? 0 : 1;
}
