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
  if (cap != FState.Cap) ops += std::to_string(cap) + " J\n";
  if (join != FState.Join) ops += std::to_string(join) + " j\n";
  FState.Cap = cap;
  FState.Join = join;
  if (!ops.empty()) FCanvas.AppendToContents(ops);
}

void TPdfChartSurface::SetStroke(TColor color, double width) {
  if (color != FState.Stroke) FCanvas.SetStrokeColor(color);
  if (static_cast<float>(width) != FState.Width) FCanvas.SetStrokeWidth(static_cast<float>(width));
  FState.Stroke = color;
  FState.Width = static_cast<float>(width);
}

void TPdfChartSurface::SetFill(TColor color) {
  if (color != FState.Fill) FCanvas.SetFillColor(color);
  FState.Fill = color;
}

void TPdfChartSurface::FillRect(const QRectF& rect, TColor color) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  SetFill(color);
  FCanvas.AppendRectangle(X(rect.left()), Y(rect.bottom()), static_cast<float>(rect.width()),
                          static_cast<float>(rect.height()));
  FCanvas.FillPath();
}

void TPdfChartSurface::FramedRect(const QRectF& rect, TColor fill, TColor edge, double edgeWidth) {
  SetFill(fill);
  SetStroke(edge, edgeWidth);
  FCanvas.AppendRectangle(X(rect.left()), Y(rect.bottom()), static_cast<float>(rect.width()),
                          static_cast<float>(rect.height()));
  FCanvas.CloseFillAndStrokePath();
}

void TPdfChartSurface::Line(const QPointF& from, const QPointF& to, TColor color, double width) {
  SetLineEnds(2, FState.Join);
  SetStroke(color, width);
  FCanvas.BeginSubpath(X(from.x()), Y(from.y()));
  FCanvas.AppendLine(X(to.x()), Y(to.y()));
  FCanvas.StrokePath();
}

void TPdfChartSurface::Polyline(const QPolygonF& points, TColor color, double width) {
  if (points.isEmpty()) return;
  SetLineEnds(1, 1);
  SetStroke(color, width);
  FCanvas.BeginSubpath(X(points.front().x()), Y(points.front().y()));
  // A single visit is a line of no length, which the round ends draw as a dot.
  if (points.size() == 1) FCanvas.AppendLine(X(points.front().x()), Y(points.front().y()));
  for (qsizetype i = 1; i < points.size(); ++i) FCanvas.AppendLine(X(points[i].x()), Y(points[i].y()));
  FCanvas.StrokePath();
}

void TPdfChartSurface::Disc(const QPointF& centre, double radius, TColor color) {
  // A line of no length with round ends, as wide as the disc: the same dot in a few bytes, where
  // four Bézier quarters take seven times as many, and a chart of 500 visits draws 500 of them.
  SetLineEnds(1, FState.Join);
  SetStroke(color, 2 * radius);
  FCanvas.BeginSubpath(X(centre.x()), Y(centre.y()));
  FCanvas.AppendLine(X(centre.x()), Y(centre.y()));
  FCanvas.StrokePath();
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
  SetFill(color);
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
  FStateBeforeClip = FState;
  FCanvas.SaveGraphicsState();
  FCanvas.AppendRectangle(X(rect.left()), Y(rect.bottom()), static_cast<float>(rect.width()),
                          static_cast<float>(rect.height()));
  FCanvas.ClipToPath();
  FCanvas.DiscardPath();
}

void TPdfChartSurface::Unclip() {
  FCanvas.RestoreGraphicsState();
  // The restored graphics state holds the font, size, colours, width and line ends of before the
  // clip: the canvas and this surface must know them, or what was set inside would not be set
  // again after.
  FCanvas.Attribute().SetFont(FFontBeforeClip);
  FCanvas.Attribute().SetFontSize(FSizeBeforeClip);
  FState = FStateBeforeClip;
}
