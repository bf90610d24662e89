#include "outputs/PdfChartSurface.h"

#include <string>

#include "outputs/detail/StandardTextLines.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfStandardFonts.h"

namespace {

// Where the baseline lies below the top of a line, and the line's height, in sizes: the screen's
// Liberation Sans, whose ascent and descent the chart's layout was made with.
constexpr double kAscent = 0.93;
constexpr double kLineHeight = 1.15;
// The control points of a quarter circle drawn as a cubic Bézier curve, in radii.
constexpr double kQuarterCircle = 0.5522847498;

std::string Bytes(const QString& text) { return PdfTextBytes(text.toStdString()); }

}  // namespace

TPdfChartSurface::TPdfChartSurface(TPdfCanvas& canvas, double pageHeight)
    : FCanvas(canvas), FPageHeight(pageHeight) {}

void TPdfChartSurface::SetFontSize(double size) { FFontSize = size; }

double TPdfChartSurface::TextWidth(const QString& text, TChartFace face) const {
  return StandardTextWidth(Bytes(text), face == cfBold, FFontSize);
}

double TPdfChartSurface::LineHeight(TChartFace) const { return FFontSize * kLineHeight; }

void TPdfChartSurface::SetLineEnds(int cap, int join) {
  std::string ops;
  if (cap != FCap) ops += std::to_string(cap) + " J\n";
  if (join != FJoin) ops += std::to_string(join) + " j\n";
  FCap = cap;
  FJoin = join;
  if (!ops.empty()) FCanvas.AppendToContents(ops);
}

void TPdfChartSurface::FillRect(const QRectF& rect, TColor color) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  FCanvas.SetFillColor(color);
  FCanvas.AppendRectangle(X(rect.left()), Y(rect.bottom()), static_cast<float>(rect.width()),
                          static_cast<float>(rect.height()));
  FCanvas.FillPath();
}

void TPdfChartSurface::FramedRect(const QRectF& rect, TColor fill, TColor edge, double edgeWidth) {
  FCanvas.SetFillColor(fill);
  FCanvas.SetStrokeColor(edge);
  FCanvas.SetStrokeWidth(static_cast<float>(edgeWidth));
  FCanvas.AppendRectangle(X(rect.left()), Y(rect.bottom()), static_cast<float>(rect.width()),
                          static_cast<float>(rect.height()));
  FCanvas.CloseFillAndStrokePath();
}

void TPdfChartSurface::Line(const QPointF& from, const QPointF& to, TColor color, double width) {
  SetLineEnds(2, FJoin);
  FCanvas.SetStrokeColor(color);
  FCanvas.SetStrokeWidth(static_cast<float>(width));
  FCanvas.BeginSubpath(X(from.x()), Y(from.y()));
  FCanvas.AppendLine(X(to.x()), Y(to.y()));
  FCanvas.StrokePath();
}

void TPdfChartSurface::Polyline(const QPolygonF& points, TColor color, double width) {
  if (points.isEmpty()) return;
  SetLineEnds(1, 1);
  FCanvas.SetStrokeColor(color);
  FCanvas.SetStrokeWidth(static_cast<float>(width));
  FCanvas.BeginSubpath(X(points.front().x()), Y(points.front().y()));
  // A single visit is a line of no length, which the round ends draw as a dot.
  if (points.size() == 1) FCanvas.AppendLine(X(points.front().x()), Y(points.front().y()));
  for (qsizetype i = 1; i < points.size(); ++i) FCanvas.AppendLine(X(points[i].x()), Y(points[i].y()));
  FCanvas.StrokePath();
}

void TPdfChartSurface::Disc(const QPointF& centre, double radius, TColor color) {
  FCanvas.SetFillColor(color);
  const double x = centre.x(), y = FPageHeight - centre.y(), r = radius, k = radius * kQuarterCircle;
  std::string path;
  auto point = [&path](double px, double py) {
    AppendOperand(path, px);
    path += ' ';
    AppendOperand(path, py);
  };
  auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
    point(x1, y1);
    path += ' ';
    point(x2, y2);
    path += ' ';
    point(x3, y3);
    path += " c\n";
  };
  point(x + r, y);
  path += " m\n";
  curve(x + r, y + k, x + k, y + r, x, y + r);
  curve(x - k, y + r, x - r, y + k, x - r, y);
  curve(x - r, y - k, x - k, y - r, x, y - r);
  curve(x + k, y - r, x + r, y - k, x + r, y);
  path += "f\n";
  FCanvas.AppendToContents(path);
}

QRectF TPdfChartSurface::Text(const QRectF& box, int flags, const QString& text, TChartFace face,
                              TColor color) {
  const bool bold = face == cfBold;
  const std::string bytes = Bytes(text);
  std::vector<std::string> lines;
  if (flags & Qt::TextWordWrap) {
    lines = WrapStandardText(bytes, box.width(), bold, FFontSize);
  } else {
    // One line: the paragraphs' breaks become blanks.
    std::string line = bytes;
    for (char& c : line)
      if (c == '\n') c = ' ';
    lines.push_back(std::move(line));
  }
  const double lineHeight = FFontSize * kLineHeight;
  const double height = lineHeight * static_cast<double>(lines.size());
  double top = box.top();
  if (flags & Qt::AlignBottom)
    top = box.bottom() - height;
  else if (flags & Qt::AlignVCenter)
    top = box.center().y() - height / 2;
  FCanvas.SetFillColor(color);
  FCanvas.SelectFont(bold ? kPdfFontArialBold : kPdfFontArial, static_cast<float>(FFontSize));
  QRectF used;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double width = StandardTextWidth(lines[i], bold, FFontSize);
    double left = box.left();
    if (flags & Qt::AlignRight)
      left = box.right() - width;
    else if (flags & Qt::AlignHCenter)
      left = box.center().x() - width / 2;
    const double lineTop = top + lineHeight * static_cast<double>(i);
    used |= QRectF(left, lineTop, width, lineHeight);
    if (lines[i].empty()) continue;
    FCanvas.OpenTextObject();
    FCanvas.MoveTextPosition(X(left), Y(lineTop + FFontSize * kAscent));
    FCanvas.ShowTextString(lines[i]);
    FCanvas.CloseTextObject();
  }
  return used;
}

void TPdfChartSurface::ClipTo(const QRectF& rect) {
  FFontBeforeClip = FCanvas.Attribute().Font();
  FSizeBeforeClip = FCanvas.Attribute().FontSize();
  FCapBeforeClip = FCap;
  FJoinBeforeClip = FJoin;
  FCanvas.SaveGraphicsState();
  FCanvas.AppendRectangle(X(rect.left()), Y(rect.bottom()), static_cast<float>(rect.width()),
                          static_cast<float>(rect.height()));
  FCanvas.ClipToPath();
  FCanvas.DiscardPath();
}

void TPdfChartSurface::Unclip() {
  FCanvas.RestoreGraphicsState();
  // The restored graphics state holds the font, size and line ends of before the clip: the canvas
  // and this surface must know them, or a font selected inside would not be selected again after.
  FCanvas.Attribute().SetFont(FFontBeforeClip);
  FCanvas.Attribute().SetFontSize(FSizeBeforeClip);
  FCap = FCapBeforeClip;
  FJoin = FJoinBeforeClip;
}
