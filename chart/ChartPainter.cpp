/*
 * Lays out and paints a whole chart in one pass over a QPainter, and computes the fitted title
 * lines for callers that only need the text. PaintChart guards the painter's state and clips to
 * the chart, then a short-lived TChartPainter does the work. The background comes first; title and
 * legend then cut their space from the inner area, and LayoutPlot fixes the plot, depth and value
 * scale in what is left. Walls, axes, bars and marks read those shared members, so they must run
 * after it. The painting order is back to front, since later shapes cover earlier ones.
 */
#include "chart/detail/ChartPainter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include "chart/detail/MarkFormat.h"
#include "platform/TextFit.h"

namespace {

constexpr double kMargin = 4;       // between the chart's frame and its contents
constexpr double kTickLength = 4;   // axis ticks, outside the plot
constexpr double kLabelGap = 2;     // between ticks and their labels
constexpr double kMarkPadding = 3;  // around a mark's text, horizontally
// Side in pixels of the coloured square beside a legend entry.
constexpr double kLegendSymbol = 10;

// Where one bar stands, in chart coordinates (front face) with the depth of the 3D view.
struct TBarGeometry {
  QRectF Front;
  double Depth = 0;
};

// Between the chart's edge and its contents.
double InsetOf(const TChartSettings& settings) { return std::max(0, settings.BevelWidth) + kMargin; }

// The title fitted to `width`, or its own lines in its own font.
TTitleLayout FitTitle(const TChartTitle& title, double width, const QPaintDevice* device) {
  TTitleLayout layout{title.Font.ToQFont(), title.Text};
  // Fitting applies to a single line whose floor lies between 1 and one pixel below the font's
  // height. With a height of 11, floors 1 to 10 qualify; at 11 there is nothing to shrink.
  if (title.FitFloor <= 0 || title.FitFloor >= title.Font.Height || title.Text.size() != 1) return layout;
  const QString& text = title.Text.first();
  const auto fontOf = [&](double size) {
    // Fonts here have whole pixel heights, so a fractional size is cut down: 9.7 gives 9.
    TChartFont sized = title.Font;
    sized.Height = static_cast<int>(size);
    return sized.ToQFont();
  };
  // QFontMetricsF takes a device to measure for but not a const one; it only reads it.
  auto* measured = const_cast<QPaintDevice*>(device);
  // A title that already fits keeps its own font and text, and the search below is skipped.
  if (QFontMetricsF(layout.Font, measured).horizontalAdvance(text) <= width) return layout;
  const QString ellipsis(QChar(0x2026));
  const TTextFitRule rule{width, static_cast<double>(title.Font.Height), static_cast<double>(title.FitFloor),
                          1, title.FitLines};
  // Measures a piece of the title at a trial size. The ellipsis is joined on before measuring, so
  // its width counts against the limit.
  const TTextMeasure measure = [&](std::size_t start, std::size_t length, bool withEllipsis, double size) {
    QString part = text.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(length));
    if (withEllipsis) part += ellipsis;
    return QFontMetricsF(fontOf(size), measured).horizontalAdvance(part);
  };
  const auto at = [&](std::size_t i) { return text.at(static_cast<qsizetype>(i)); };
  // The three tests tell FitText about the character at a position: whether it is a space, whether
  // it is a hyphen, and whether the text may be cut there. The last one refuses low surrogates and
  // combining marks, so a cut does not split a character stored in two units or part a letter from
  // its accent.
  const TTextBreaks breaks{[&](std::size_t i) { return at(i).isSpace(); },
                           [&](std::size_t i) { return at(i) == QLatin1Char('-') || at(i) == QChar(0x2010); },
                           [&](std::size_t i) { return !at(i).isLowSurrogate() && !at(i).isMark(); }};
  const TFittedText fitted = FitText(static_cast<std::size_t>(text.size()), rule, measure, breaks);
  // The lines were measured at this size, so they have to be drawn with the same font.
  layout.Font = fontOf(fitted.Size);
  layout.Lines.clear();
  // The fit yields positions in the title, so the strings are cut out here and the ellipsis is
  // added where a line asks for it.
  for (const TFittedLine& line : fitted.Lines)
    layout.Lines << text.mid(static_cast<qsizetype>(line.Start), static_cast<qsizetype>(line.Length)) +
                        (line.Ellipsis ? ellipsis : QString());
  return layout;
}

// Paints one chart once. It keeps references to the painter, settings and series list, so these
// must outlive it, and its layout members hold real values only after LayoutPlot.
class TChartPainter {
public:
  TChartPainter(QPainter& painter, const QRect& rect, const TChartSettings& settings,
                const std::vector<const TChartSeries*>& series)
      : FPainter(painter), FBounds(rect), FSettings(settings), FSeriesList(series) {}

  void Paint() {
    PaintBackground();
    // Going through QRectF makes the inner width exactly the chart's width less two insets, which
    // is the width TitleLayout also uses.
    QRectF inner = QRectF(FBounds).adjusted(Inset(), Inset(), -Inset(), -Inset());
    // Each of these two steps returns the area it left free, and the next one works in that.
    inner = PaintTitle(inner);
    inner = PaintLegend(inner);
    LayoutPlot(inner);
    PaintWalls();
    PaintLeftAxis();
    PaintBottomAxis();
    PaintSeries();
  }

private:
  double Inset() const { return InsetOf(FSettings); }

  // Background ---------------------------------------------------------------------------------

  void PaintBackground() {
    if (FSettings.Color != clNone) FPainter.fillRect(FBounds, ColorToQColor(FSettings.Color));
    if (FSettings.Gradient.Visible) {
      // The gradient runs along the left edge from top to bottom, so its colour varies with height
      // alone.
      QLinearGradient gradient(FBounds.topLeft(), FBounds.bottomLeft());
      gradient.setColorAt(0, ColorToQColor(FSettings.Gradient.StartColor));
      gradient.setColorAt(1, ColorToQColor(FSettings.Gradient.EndColor));
      FPainter.fillRect(FBounds, gradient);
    }
    if (!FSettings.BackImage.isNull()) FPainter.drawImage(QRectF(FBounds), FSettings.BackImage);
    PaintBevel();
  }

  // A raised frame: light along the top and left, dark along the bottom and right.
  void PaintBevel() {
    // The frame can take at most half of the smaller side: a bevel of 5 on a chart 6 pixels high
    // is drawn 3 wide.
    const int width = std::min({FSettings.BevelWidth, FBounds.width() / 2, FBounds.height() / 2});
    const QRectF r(FBounds);
    for (int i = 0; i < width; ++i) {
      const double left = r.left() + i, top = r.top() + i;
      // QRect::right() and bottom() name the last pixel, not the edge after it, hence the + 1. For
      // a chart 100 wide starting at 0, right() is 99 and the outermost ring ends at 100, the next
      // at 99.
      const double right = r.right() + 1 - i, bottom = r.bottom() + 1 - i;
      FPainter.fillRect(QRectF(left, top, right - left, 1), Qt::white);
      FPainter.fillRect(QRectF(left, top, 1, bottom - top), Qt::white);
      // Painted after the light sides, so the dark ones win the two corners they share with them.
      FPainter.fillRect(QRectF(left, bottom - 1, right - left, 1), ColorToQColor(clGray));
      FPainter.fillRect(QRectF(right - 1, top, 1, bottom - top), ColorToQColor(clGray));
    }
  }

  // Title and legend ---------------------------------------------------------------------------

  // Draws the title's lines centred at the top of `area`; returns what is left below them. A
  // blank title keeps its place, so the plot does not move when a name is emptied.
  QRectF PaintTitle(const QRectF& area) {
    const TChartTitle& title = FSettings.Title;
    if (!title.Visible || title.Text.isEmpty()) return area;
    // Measured for the device being painted on, as a printer and a screen can give different
    // widths.
    const TTitleLayout layout = FitTitle(title, area.width(), FPainter.device());
    const QFont& font = layout.Font;
    const QFontMetricsF metrics(font, FPainter.device());
    double widest = 0;
    for (const QString& line : layout.Lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The 4 is 2 pixels above the first line and 2 below the last.
    const double blockHeight = metrics.height() * layout.Lines.size() + 4;
    if (title.BackColor != clNone) {
      // The fill reaches 4 pixels past the widest line on both sides, but not beyond the area.
      const double width = std::min(area.width(), widest + 8);
      FPainter.fillRect(QRectF(area.center().x() - width / 2, area.top(), width, blockHeight),
                        ColorToQColor(title.BackColor));
    }
    FPainter.setFont(font);
    FPainter.setPen(ColorToQColor(title.Font.Color));
    double y = area.top() + 2;
    for (const QString& line : layout.Lines) {
      FPainter.drawText(QRectF(area.left(), y, area.width(), metrics.height()),
                        Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
      y += metrics.height();
    }
    return area.adjusted(0, blockHeight + 2, 0, 0);
  }

  // One row of the legend: a text and the colour of its square.
  struct TLegendItem {
    QString Text;
    TColor Color;
  };

  // One series: its points; several: the series themselves.
  std::vector<TLegendItem> LegendItems() const {
    std::vector<TLegendItem> items;
    std::vector<const TChartSeries*> shown;
    for (const TChartSeries* s : FSeriesList)
      if (s->ShowInLegend()) shown.push_back(s);
    // Only series that ask to be shown count here, so a chart of three series with two hidden
    // lists the points of the third. With none shown the other branch adds nothing and the list
    // stays empty.
    if (shown.size() == 1) {
      for (int i = 0; i < shown[0]->Count(); ++i)
        items.push_back({shown[0]->Point(i).Label, PointColor(*shown[0], i)});
    } else {
      for (const TChartSeries* s : shown) items.push_back({s->Title(), s->SeriesColor()});
    }
    return items;
  }

  // Draws the legend box at the right of `area`; returns what is left beside it.
  QRectF PaintLegend(const QRectF& area) {
    if (!FSettings.Legend.Visible) return area;
    const std::vector<TLegendItem> items = LegendItems();
    // No entries means no box, and the plot keeps the full width.
    if (items.empty()) return area;
    const QFont font = FSettings.Legend.Font.ToQFont();
    const QFontMetricsF metrics(font, FPainter.device());
    double textWidth = 0;
    for (const TLegendItem& item : items)
      textWidth = std::max(textWidth, metrics.horizontalAdvance(item.Text));
    // The 12 is split into 4 before the square, 4 between square and text, and 4 after the text. A
    // text 50 wide asks for 72, but the box takes no more than half of the area, so the plot keeps
    // the other half.
    const double width = std::min(area.width() / 2, textWidth + kLegendSymbol + 12);
    // Adds 3 pixels above the first row and 3 below the last.
    const double height = metrics.height() * items.size() + 6;
    const QRectF box(area.right() - width, area.center().y() - height / 2, width, height);
    FPainter.setPen(Qt::black);
    FPainter.setBrush(ColorToQColor(FSettings.Legend.BackColor));
    FPainter.drawRect(box);
    FPainter.setFont(font);
    double y = box.top() + 3;
    for (const TLegendItem& item : items) {
      // Centres the square on its row: in a row 14 high it starts 2 pixels down.
      const double symbolTop = y + (metrics.height() - kLegendSymbol) / 2;
      FPainter.setPen(Qt::black);
      FPainter.setBrush(ColorToQColor(item.Color));
      FPainter.drawRect(QRectF(box.left() + 4, symbolTop, kLegendSymbol, kLegendSymbol));
      FPainter.setPen(ColorToQColor(FSettings.Legend.Font.Color));
      FPainter.drawText(QRectF(box.left() + kLegendSymbol + 8, y, textWidth + 2, metrics.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.Text);
      y += metrics.height();
    }
    // Clears the brush so that shapes drawn later are not filled with the last entry's colour.
    FPainter.setBrush(Qt::NoBrush);
    // Keeps 4 pixels between the plot and the box.
    return area.adjusted(0, 0, -(width + 4), 0);
  }

  // Plot layout --------------------------------------------------------------------------------

  static TColor PointColor(const TChartSeries& series, int index) {
    const TColor color = series.Point(index).Color;
    return color == clNone ? series.SeriesColor() : color;
  }

  // The longest series sets the number of places along the bottom axis: series of 3 and 5 points
  // give 5 slots, and the shorter one leaves its last two empty.
  int PointSlots() const {
    int slotCount = 0;
    for (const TChartSeries* s : FSeriesList) slotCount = std::max(slotCount, s->Count());
    return slotCount;
  }

  bool AnyMarks() const {
    return std::any_of(FSeriesList.begin(), FSeriesList.end(),
                       [](const TChartSeries* s) { return s->Marks().Visible && s->Count() > 0; });
  }

  // The room a mark and its arrow need beyond the end of a bar.
  double MarkRoom() const {
    double room = 0;
    for (const TChartSeries* s : FSeriesList) {
      if (!s->Marks().Visible || s->Count() == 0) continue;
      const QFontMetricsF metrics(s->Marks().Font.ToQFont(), FPainter.device());
      // Arrow plus text height plus 4: the box itself is about 2 taller than the text, and the
      // rest is a little air. The largest need among the series is used, as they share one scale.
      room = std::max(room, std::max(0, s->Marks().ArrowLength) + metrics.height() + 4);
    }
    return room;
  }

  // The value range: automatic, always holding 0, so bars grow from 0.
  void ComputeValueRange() {
    FMinimum = 0;
    FMaximum = 0;
    for (const TChartSeries* s : FSeriesList)
      for (int i = 0; i < s->Count(); ++i) {
        const double y = s->Point(i).Y;
        // A NaN or infinite value would spoil the scale for the other points, so it does not take
        // part.
        if (!std::isfinite(y)) continue;
        FMinimum = std::min(FMinimum, y);
        FMaximum = std::max(FMaximum, y);
      }
    // With no points, or only zeros, the range becomes 0 to 1, which keeps ValueToY from dividing
    // by zero.
    if (FMaximum - FMinimum <= 0) FMaximum = FMinimum + 1;
  }

  double BottomAxisHeight() const {
    const TChartAxis& axis = FSettings.BottomAxis;
    if (!axis.Visible) return 0;
    double height = axis.TicksVisible ? kTickLength : 0;
    if (axis.LabelsVisible)
      height += kLabelGap + QFontMetricsF(axis.LabelsFont.ToQFont(), FPainter.device()).height();
    // The extra pixel is for the axis line itself.
    return height + 1;
  }

  // Measures the labels of FMinimum and FMaximum, so ComputeValueRange must have run before.
  double LeftAxisWidth() {
    const TChartAxis& axis = FSettings.LeftAxis;
    if (!axis.Visible) return 0;
    double width = axis.TicksVisible ? kTickLength : 0;
    if (axis.LabelsVisible) {
      const QFontMetricsF metrics(axis.LabelsFont.ToQFont(), FPainter.device());
      double widest = 0;
      for (double v : {FMinimum, FMaximum})
        widest = std::max(widest, metrics.horizontalAdvance(AxisLabel(v)) + 2);
      width += kLabelGap + widest;
    }
    return width + 1;
  }

  QString AxisLabel(double value) const {
    const TChartAxis& axis = FSettings.LeftAxis;
    return FormatMarkValue(axis.ValueFormat, value, axis.DecimalSeparator, axis.ThousandSeparator);
  }

  // Fixes the plot area, the front plane of the 3D view and the pixels of the value range.
  void LayoutPlot(const QRectF& area) {
    // Has to come first, because the width of the left axis depends on the range's labels.
    ComputeValueRange();
    // Whole pixels, so that lines and faces fall on pixel edges.
    const QRectF plot = area.adjusted(LeftAxisWidth(), 0, 0, -BottomAxisHeight());
    FPlot = QRectF(QPointF(std::round(plot.left()), std::round(plot.top())),
                   QPointF(std::round(plot.right()), std::round(plot.bottom())));
    // A chart too small for its title, legend and axes gets a plot of 1 by 1, so the code below
    // does not meet a negative size.
    if (FPlot.width() < 1 || FPlot.height() < 1) FPlot = QRectF(area.topLeft(), QSizeF(1, 1));
    FDepth = 0;
    // The depth is taken from the plot's smaller side and then cut from the top and the right. A
    // plot of 300 by 200 at 15 percent has a depth of 30, which leaves a front plane of 270 by
    // 170.
    if (FSettings.View3D.View3D)
      FDepth = std::round(std::clamp(FSettings.View3D.Chart3DPercent, 0, 100) / 100.0 *
                          std::min(FPlot.width(), FPlot.height()));
    FFront = FPlot.adjusted(0, FDepth, -FDepth, 0);
    // Room for marks is kept only at an end that bars can point to. With values from 0 to 8 the
    // top gives way and the bottom stays on the floor.
    const double room = AnyMarks() ? MarkRoom() : 0;
    FScaleTop = FFront.top() + (FMaximum > 0 ? room : 0);
    FScaleBottom = FFront.bottom() - (FMinimum < 0 ? room : 0);
    // Keeps the scale at least 1 pixel high when the marks need more than there is, so larger
    // values still lie higher.
    if (FScaleBottom - FScaleTop < 1) FScaleTop = FScaleBottom - 1;
  }

  double ValueToY(double value) const {
    // Pixels grow downwards, so the share of the range is subtracted from the bottom. For a range
    // of 0 to 10 between pixels 200 and 50, the value 4 gives 200 - 0.4 * 150 = 140.
    return FScaleBottom - (value - FMinimum) / (FMaximum - FMinimum) * (FScaleBottom - FScaleTop);
  }

  double SlotCentre(int index) const {
    // At least 1, so an empty chart does not divide by zero.
    const int slotCount = std::max(1, PointSlots());
    // The 0.5 moves from a slot's edge to its middle: on a front 270 wide from 0 with 3 slots, the
    // centres are 45, 135 and 225.
    return FFront.left() + FFront.width() * (index + 0.5) / slotCount;
  }

  // The front plane moved to the back of the 3D view.
  QPolygonF Shifted(const QPolygonF& front) const { return front.translated(FDepth, -FDepth); }

  // Walls and axes -----------------------------------------------------------------------------

  void PaintWalls() {
    // The back wall is the front plane moved right and up by the depth; at depth 0 the two
    // coincide.
    const QRectF back = FFront.translated(FDepth, -FDepth);
    // Done before the test for walls, so the plot keeps its colour when they are switched off.
    if (FSettings.BackColor != clNone) FPainter.fillRect(back, ColorToQColor(FSettings.BackColor));
    if (!FSettings.View3D.Walls) return;
    const QColor wall = ColorToQColor(FSettings.View3D.WallColor);
    FPainter.setPen(QPen(Qt::black, 1));
    // The plot colour replaces the wall colour on the back wall alone; the left wall and the floor
    // keep a lighter wall colour.
    FPainter.setBrush(FSettings.BackColor != clNone ? ColorToQColor(FSettings.BackColor) : wall);
    FPainter.drawRect(back);
    // Without depth the left wall and the floor would shrink to lines.
    if (FDepth > 0) {
      FPainter.setBrush(wall.lighter(110));
      FPainter.drawPolygon(
          QPolygonF({FFront.topLeft(), back.topLeft(), back.bottomLeft(), FFront.bottomLeft()}));
      FPainter.drawPolygon(
          QPolygonF({FFront.bottomLeft(), back.bottomLeft(), back.bottomRight(), FFront.bottomRight()}));
    }
    FPainter.setBrush(Qt::NoBrush);
  }

  // A one-pixel line through the centres of a pixel row or column (the one starting at its
  // coordinate), so it stays sharp under antialiasing.
  void CrispLine(QPointF from, QPointF to) {
    // A line one pixel wide covers a single row only when it runs through that row's centre: y 40
    // becomes 40.5 and fills row 40. A slanting line matches neither test and is drawn as given.
    if (from.y() == to.y()) from.ry() = to.ry() = std::round(from.y()) + 0.5;
    if (from.x() == to.x()) from.rx() = to.rx() = std::round(from.x()) + 0.5;
    // Works on the painter's current pen, so the caller chooses colour and style before calling.
    QPen pen = FPainter.pen();
    pen.setCapStyle(Qt::FlatCap);  // ends exactly at its end points
    FPainter.setPen(pen);
    FPainter.drawLine(from, to);
  }

  // A step of 1, 2 or 5 times a power of ten that leaves labels room to breathe.
  double TickStep(double labelHeight) const {
    // Aims at one label for every two label heights, with at least one step. For 150 pixels and
    // labels 12.5 high that is 6 steps.
    const double wanted = std::max(1.0, (FScaleBottom - FScaleTop) / (labelHeight * 2));
    const double raw = (FMaximum - FMinimum) / wanted;
    // Finds the power of ten at or below the raw step, then takes the first factor that reaches
    // it. A range of 10 in 6 steps gives raw 1.67 and power 1, so 1 is too small and the step is
    // 2.
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
      if (factor * power >= raw) return factor * power;
    // Reached only if rounding in the logarithm or the power leaves even the factor 10 just short.
    return 10 * power;
  }

  void PaintLeftAxis() {
    const TChartAxis& axis = FSettings.LeftAxis;
    if (!axis.Visible) return;
    const QFont font = axis.LabelsFont.ToQFont();
    const QFontMetricsF metrics(font, FPainter.device());
    const double step = TickStep(metrics.height());
    FPainter.setFont(font);
    // Starts at the first multiple of the step inside the range: from -3 with step 2 that is -2,
    // then 0, so zero falls on a tick. The small allowance keeps the last tick when repeated
    // addition ends a hair above FMaximum.
    for (double v = std::ceil(FMinimum / step) * step; v <= FMaximum + step * 1e-9; v += step) {
      const double y = ValueToY(v);
      if (axis.GridVisible) {
        FPainter.setPen(QPen(ColorToQColor(axis.GridColor), 1, Qt::DotLine));
        // Grid lines lie on the back wall, so they are moved right and up by the depth, while
        // ticks and labels stay at the front plane.
        CrispLine(QPointF(FFront.left() + FDepth, y - FDepth), QPointF(FFront.right() + FDepth, y - FDepth));
      }
      if (axis.TicksVisible) {
        FPainter.setPen(ColorToQColor(axis.LineColor));
        CrispLine(QPointF(FFront.left() - kTickLength, y), QPointF(FFront.left(), y));
      }
      if (axis.LabelsVisible) {
        FPainter.setPen(ColorToQColor(axis.LabelsFont.Color));
        // Labels end against the ticks, or move closer to the axis when ticks are off, matching
        // the space LeftAxisWidth set aside.
        const double right = FFront.left() - (axis.TicksVisible ? kTickLength : 0) - kLabelGap;
        // The text box starts at the chart's edge and aligns right, so a label may use the space
        // to its left. A value that repeated addition leaves a hair off zero is written as exactly
        // 0.
        FPainter.drawText(
            QRectF(FBounds.left(), y - metrics.height() / 2, right - FBounds.left(), metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
            AxisLabel(std::abs(v) < step * 1e-9 ? 0 : v));
      }
    }
    if (axis.LineVisible) {
      FPainter.setPen(ColorToQColor(axis.LineColor));
      CrispLine(FFront.topLeft(), FFront.bottomLeft());
    }
  }

  // Series share the slots, so the first one in drawing order with a non-empty label at this index
  // names the slot; if none has one, the slot stays blank.
  QString SlotLabel(int index) const {
    for (const TChartSeries* s : FSeriesList)
      if (index < s->Count() && !s->Point(index).Label.isEmpty()) return s->Point(index).Label;
    return QString();
  }

  void PaintBottomAxis() {
    const TChartAxis& axis = FSettings.BottomAxis;
    if (!axis.Visible) return;
    const QFont font = axis.LabelsFont.ToQFont();
    const QFontMetricsF metrics(font, FPainter.device());
    FPainter.setFont(font);
    const int slotCount = PointSlots();
    // At least 1 as the divisor: without points the loop does not run, but the width is computed
    // all the same.
    const double slotWidth = FFront.width() / std::max(1, slotCount);
    for (int i = 0; i < slotCount; ++i) {
      const double x = SlotCentre(i);
      if (axis.GridVisible) {
        FPainter.setPen(QPen(ColorToQColor(axis.GridColor), 1, Qt::DotLine));
        CrispLine(QPointF(x + FDepth, FFront.top() - FDepth), QPointF(x + FDepth, FFront.bottom() - FDepth));
      }
      if (axis.TicksVisible) {
        FPainter.setPen(ColorToQColor(axis.LineColor));
        CrispLine(QPointF(x, FFront.bottom()), QPointF(x, FFront.bottom() + kTickLength));
      }
      if (axis.LabelsVisible) {
        FPainter.setPen(ColorToQColor(axis.LabelsFont.Color));
        const double top = FFront.bottom() + (axis.TicksVisible ? kTickLength : 0) + kLabelGap;
        // A label wider than its slot gets a box as wide as its text, still centred on the slot,
        // so it can reach into its neighbours' space.
        const double width = std::max(slotWidth, metrics.horizontalAdvance(SlotLabel(i)) + 2);
        FPainter.drawText(QRectF(x - width / 2, top, width, metrics.height()),
                          Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, SlotLabel(i));
      }
    }
    if (axis.LineVisible) {
      FPainter.setPen(ColorToQColor(axis.LineColor));
      CrispLine(FFront.bottomLeft(), FFront.bottomRight());
    }
  }

  // Series -------------------------------------------------------------------------------------

  void PaintSeries() {
    // Brackets the clip below, so that it ends with the series.
    FPainter.save();
    // Uses the whole plot with its depth, not the front plane, since side and top faces reach
    // beyond the front. Intersecting keeps the chart's own clip in force.
    if (FSettings.ClipPoints) FPainter.setClipRect(FPlot, Qt::IntersectClip);
    const int bars = static_cast<int>(FSeriesList.size());
    // Two passes, so that the bars of a later series do not cover the marks of an earlier one.
    for (int s = 0; s < bars; ++s) PaintBars(*FSeriesList[static_cast<std::size_t>(s)], s, bars);
    for (int s = 0; s < bars; ++s) PaintMarks(*FSeriesList[static_cast<std::size_t>(s)], s, bars);
    FPainter.restore();
  }

  // Several bar series share each point's space side by side.
  TBarGeometry BarAt(const TChartSeries& series, int index, int seriesIndex, int seriesCount) const {
    const auto* bars = dynamic_cast<const TBarSeries*>(&series);
    // A series of another kind has no width of its own; 70 still gives its marks a place to stand.
    const int percent = bars != nullptr ? bars->BarWidthPercent() : 70;
    const double slotWidth = FFront.width() / std::max(1, PointSlots());
    // The percentage applies to the whole group and the series divide it. In a slot 90 wide with
    // centre 45, 70 percent is 63, so two series get 31.5 each, from 13.5 to 45 and from 45 to
    // 76.5.
    const double total = slotWidth * percent / 100.0;
    const double width = total / std::max(1, seriesCount);
    const double left = SlotCentre(index) - total / 2 + width * seriesIndex;
    const double valueY = ValueToY(series.Point(index).Y), zeroY = ValueToY(0);
    TBarGeometry bar;
    // Ordering the two heights lets a negative bar hang below the zero line with a positive
    // height. Edges are rounded one by one rather than the width, so neighbours that share an edge
    // meet on the same pixel.
    bar.Front = QRectF(QPointF(std::round(left), std::round(std::min(valueY, zeroY))),
                       QPointF(std::round(left + width), std::round(std::max(valueY, zeroY))));
    bar.Depth = FDepth;
    return bar;
  }

  void PaintBars(const TChartSeries& series, int seriesIndex, int seriesCount) {
    const auto* bars = dynamic_cast<const TBarSeries*>(&series);
    if (bars == nullptr) return;
    for (int i = 0; i < series.Count(); ++i) {
      // The scale left such a value out, so it has no height to draw.
      if (!std::isfinite(series.Point(i).Y)) continue;
      const TBarGeometry bar = BarAt(series, i, seriesIndex, seriesCount);
      if (bar.Front.height() < 1 || bar.Front.width() < 1) continue;  // a zero value has no bar
      PaintBox(*bars, bar, ColorToQColor(PointColor(series, i)));
    }
  }

  // Paints the right side, then the top, then the front face, which therefore covers the edges it
  // shares with them. A depth of 0 leaves just the front.
  void PaintBox(const TBarSeries& series, const TBarGeometry& bar, const QColor& color) {
    FPainter.setPen(series.BarPenVisible() ? QPen(ColorToQColor(series.BarPenColor()), 1) : QPen(Qt::NoPen));
    const QRectF& f = bar.Front;
    if (bar.Depth > 0) {
      // The side is darkened more than the top, 130 against 115, which makes the two faces
      // distinct.
      const QColor sides = series.Dark3D() ? color.darker(130) : color;
      const QPointF back(bar.Depth, -bar.Depth);
      FPainter.setBrush(sides);
      FPainter.drawPolygon(
          QPolygonF({f.topRight(), f.topRight() + back, f.bottomRight() + back, f.bottomRight()}));
      FPainter.setBrush(series.Dark3D() ? color.darker(115) : color);
      FPainter.drawPolygon(QPolygonF({f.topLeft(), f.topLeft() + back, f.topRight() + back, f.topRight()}));
    }
    if (series.BarStyle() == bsRectGradient) {
      // The gradient spans this bar's own height, so a short bar fades fully to white just as a
      // tall one does.
      QLinearGradient gradient(f.bottomLeft(), f.topLeft());
      gradient.setColorAt(0, color);
      gradient.setColorAt(1, Qt::white);
      FPainter.setBrush(gradient);
    } else {
      FPainter.setBrush(color);
    }
    FPainter.drawRect(f);
    FPainter.setBrush(Qt::NoBrush);
  }

  // Each mark stands above its bar (below a negative one), joined to the middle of the bar's
  // end face by its arrow.
  void PaintMarks(const TChartSeries& series, int seriesIndex, int seriesCount) {
    const TSeriesMarks& marks = series.Marks();
    if (!marks.Visible) return;
    const QFont font = marks.Font.ToQFont();
    const QFontMetricsF metrics(font, FPainter.device());
    FPainter.setFont(font);
    for (int i = 0; i < series.Count(); ++i) {
      const TBarGeometry bar = BarAt(series, i, seriesIndex, seriesCount);
      // Zero counts as above: its bar is not drawn, but a mark still stands over the zero line.
      const bool below = series.Point(i).Y < 0;
      // The middle of the end face lies half the depth right of and above the front edge. With the
      // front's centre at 29.5, its top at 140 and a depth of 30, the arrow starts at 44.5, 125.
      const double x = bar.Front.center().x() + bar.Depth / 2;
      const double end = (below ? bar.Front.bottom() : bar.Front.top()) - bar.Depth / 2;
      const double arrow = std::max(0, marks.ArrowLength);
      // An arrow of 8 from 125 ends at 117. The box sits on that tip, or hangs from it under a
      // negative bar.
      const double tip = below ? end + arrow : end - arrow;
      if (arrow > 0) {
        FPainter.setPen(QPen(ColorToQColor(marks.ArrowColor), 1));
        CrispLine(QPointF(x, end), QPointF(x, tip));
      }
      const QString text = series.MarkText(i);
      const double width = std::round(metrics.horizontalAdvance(text) + 2 * kMarkPadding);
      const double height = std::round(metrics.height() + 2);
      const double top = below ? tip : tip - height;
      // The box lies on whole pixels, so its border and fill have clean edges once shifted by half
      // a pixel below.
      const QRectF box(std::round(x - width / 2), std::round(top), width, height);
      FPainter.setPen(QPen(Qt::black, 1));
      FPainter.setBrush(ColorToQColor(marks.BackColor));
      // Moves the outline to pixel centres, so the border is one sharp pixel inside the box.
      FPainter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
      FPainter.setPen(ColorToQColor(marks.Font.Color));
      FPainter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    FPainter.setBrush(Qt::NoBrush);
  }

  QPainter& FPainter;
  const QRect FBounds;
  const TChartSettings& FSettings;
  const std::vector<const TChartSeries*>& FSeriesList;

  QRectF FPlot;   // everything the series and walls use, 3D depth included
  QRectF FFront;  // the front plane, where bars stand and the axes run
  double FDepth = 0;
  // FMinimum <= 0 <= FMaximum, and the two differ after ComputeValueRange; ValueToY divides by
  // that difference.
  double FMinimum = 0, FMaximum = 1;
  double FScaleTop = 0, FScaleBottom = 1;  // pixels of FMaximum and FMinimum
};

}  // namespace

TTitleLayout TitleLayout(const TChartSettings& settings, const QRect& rect, const QPaintDevice* device) {
  // The same width PaintTitle gets, so with the same device the lines match the drawn ones. A
  // chart 200 wide with a bevel of 1 leaves 200 - 2 * 5 = 190.
  return FitTitle(settings.Title, rect.width() - 2 * InsetOf(settings), device);
}

void PaintChart(QPainter& painter, const QRect& rect, const TChartSettings& settings,
                const std::vector<const TChartSeries*>& series) {
  // Nothing can be laid out in an empty rectangle, so the painter is left untouched.
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Narrows the clip the caller may have set instead of replacing it, and cuts off text that runs
  // past the chart.
  painter.setClipRect(rect, Qt::IntersectClip);
  TChartPainter(painter, rect, settings, series).Paint();
  painter.restore();
}
