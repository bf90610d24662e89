// Draws the decorative strip that runs down the left side of the printed report, in the program's
// olive palette: a soft vertical gradient, a column of rising bars (the weight chart's motif), the
// program's name written upwards, and a fine rule along the inner edge.
//
// Usage: draw_report_strip <output.png>

#include <cstdio>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tools/DrawingPalette.h"

namespace {

constexpr int kWidth = 142;
constexpr int kHeight = 1079;

// The paper tint the gradient passes through on its way to white.
const QColor kPaperCream(246, 246, 222);

void DrawBackground(QPainter& painter) {
  QLinearGradient gradient(0, 0, 0, kHeight);
  gradient.setColorAt(0.0, kLightOlive);
  gradient.setColorAt(0.55, kPaperCream);
  gradient.setColorAt(1.0, Qt::white);
  QPainterPath column;
  column.addRoundedRect(QRectF(6, 0, kWidth - 18, kHeight), 18, 18);
  painter.fillPath(column, gradient);
  painter.setPen(QPen(kOlive, 2));
  painter.drawLine(QPointF(kWidth - 4, 24), QPointF(kWidth - 4, kHeight - 24));
}

// Four bars like the chart's, repeated down the top of the strip, each group a little shorter.
void DrawBarMotif(QPainter& painter) {
  const double heights[4] = {0.55, 0.8, 0.9, 1.0};
  const QColor colours[4] = {kOlive, kOrange, kDarkRed, kOlive};
  for (int group = 0; group < 3; ++group) {
    const double baseY = 150 + group * 130;
    const double scale = 90 - group * 22;
    for (int i = 0; i < 4; ++i) {
      const double h = heights[i] * scale;
      QRectF bar(30 + i * 21, baseY - h, 15, h);
      QLinearGradient shade(bar.bottomLeft(), bar.topLeft());
      QColor c = colours[i];
      c.setAlpha(230 - group * 70);
      shade.setColorAt(0, c);
      shade.setColorAt(1, QColor(255, 255, 255, c.alpha()));
      painter.fillRect(bar, shade);
    }
    painter.fillRect(QRectF(24, baseY, 90, 2), PaletteColor(clDarkOlive, 200 - group * 60));
  }
}

void DrawUpwardTitle(QPainter& painter) {
  painter.save();
  painter.translate(kWidth / 2.0 + 2, kHeight - 60);
  painter.rotate(-90);
  QFont name(QStringLiteral("Liberation Sans"));
  name.setPixelSize(64);
  name.setBold(true);
  name.setLetterSpacing(QFont::AbsoluteSpacing, 6);
  painter.setFont(name);
  painter.setPen(kOlive);
  painter.drawText(QRectF(0, -40, 520, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CORPULIX"));
  QFont version(QStringLiteral("Liberation Sans"));
  version.setPixelSize(22);
  painter.setFont(version);
  painter.setPen(kDarkOlive);
  painter.drawText(QRectF(0, 26, 520, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Calcul du poids idéal  ·  4.0"));
  painter.restore();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_report_strip <output.png>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QImage strip(kWidth, kHeight, QImage::Format_RGB32);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  DrawBackground(painter);
  DrawBarMotif(painter);
  DrawUpwardTitle(painter);
  painter.end();
  if (!strip.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "draw_report_strip: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
