#include "chart/detail/ChartPainter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include "chart/detail/MarkFormat.h"

namespace {

constexpr double kMargin = 4;       // between the chart's frame and its contents
constexpr double kTickLength = 4;   // axis ticks, outside the plot
constexpr double kLabelGap = 2;     // between ticks and their labels
constexpr double kMarkPadding = 3;  // around a mark's text, horizontally
constexpr double kLegendSymbol = 10;

// Where one bar stands, in chart coordinates (front face) with the depth of the 3D view.
struct TBarGeometry {
  QRectF Front;
  double Depth = 0;
};

class TChartPainter {
public:
  TChartPainter(QPainter& painter, const QRect& rect, const TChartSettings& settings,
                const std::vector<const TChartSeries*>& series)
      : Painter(painter), Bounds(rect), Settings(settings), SeriesList(series) {}

  void Paint() {
    PaintBackground();
    QRectF inner = QRectF(Bounds).adjusted(Inset(), Inset(), -Inset(), -Inset());
    inner = PaintTitle(inner);
    inner = PaintLegend(inner);
    LayoutPlot(inner);
    PaintWalls();
    PaintLeftAxis();
    PaintBottomAxis();
    PaintSeries();
  }

private:
  double Inset() const { return std::max(0, Settings.BevelWidth) + kMargin; }

  // Background ---------------------------------------------------------------------------------

  void PaintBackground() {
    if (Settings.Color != clNone) Painter.fillRect(Bounds, ColorToQColor(Settings.Color));
    if (Settings.Gradient.Visible) {
      QLinearGradient gradient(Bounds.topLeft(), Bounds.bottomLeft());
      gradient.setColorAt(0, ColorToQColor(Settings.Gradient.StartColor));
      gradient.setColorAt(1, ColorToQColor(Settings.Gradient.EndColor));
      Painter.fillRect(Bounds, gradient);
    }
    if (!Settings.BackImage.isNull()) Painter.drawImage(QRectF(Bounds), Settings.BackImage);
    PaintBevel();
  }

  // A raised frame: light along the top and left, dark along the bottom and right.
  void PaintBevel() {
    const int width = std::min({Settings.BevelWidth, Bounds.width() / 2, Bounds.height() / 2});
    const QRectF r(Bounds);
    for (int i = 0; i < width; ++i) {
      const double left = r.left() + i, top = r.top() + i;
      const double right = r.right() + 1 - i, bottom = r.bottom() + 1 - i;
      Painter.fillRect(QRectF(left, top, right - left, 1), Qt::white);
      Painter.fillRect(QRectF(left, top, 1, bottom - top), Qt::white);
      Painter.fillRect(QRectF(left, bottom - 1, right - left, 1), ColorToQColor(clGray));
      Painter.fillRect(QRectF(right - 1, top, 1, bottom - top), ColorToQColor(clGray));
    }
  }

  // Title and legend ---------------------------------------------------------------------------

  // Draws the title's lines centred at the top of `area`; returns what is left below them. A
  // blank title keeps its place, so the plot does not move when a name is emptied.
  QRectF PaintTitle(const QRectF& area) {
    const TChartTitle& title = Settings.Title;
    if (!title.Visible || title.Text.isEmpty()) return area;
    const QFont font = title.Font.ToQFont();
    const QFontMetricsF metrics(font, Painter.device());
    double widest = 0;
    for (const QString& line : title.Text) widest = std::max(widest, metrics.horizontalAdvance(line));
    const double blockHeight = metrics.height() * title.Text.size() + 4;
    if (title.BackColor != clNone) {
      const double width = std::min(area.width(), widest + 8);
      Painter.fillRect(QRectF(area.center().x() - width / 2, area.top(), width, blockHeight),
                       ColorToQColor(title.BackColor));
    }
    Painter.setFont(font);
    Painter.setPen(ColorToQColor(title.Font.Color));
    double y = area.top() + 2;
    for (const QString& line : title.Text) {
      Painter.drawText(QRectF(area.left(), y, area.width(), metrics.height()),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
      y += metrics.height();
    }
    return area.adjusted(0, blockHeight + 2, 0, 0);
  }

  struct TLegendItem {
    QString Text;
    TColor Color;
  };

  // One series: its points; several: the series themselves.
  std::vector<TLegendItem> LegendItems() const {
    std::vector<TLegendItem> items;
    std::vector<const TChartSeries*> shown;
    for (const TChartSeries* s : SeriesList)
      if (s->ShowInLegend()) shown.push_back(s);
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
    if (!Settings.Legend.Visible) return area;
    const std::vector<TLegendItem> items = LegendItems();
    if (items.empty()) return area;
    const QFont font = Settings.Legend.Font.ToQFont();
    const QFontMetricsF metrics(font, Painter.device());
    double textWidth = 0;
    for (const TLegendItem& item : items)
      textWidth = std::max(textWidth, metrics.horizontalAdvance(item.Text));
    const double width = std::min(area.width() / 2, textWidth + kLegendSymbol + 12);
    const double height = metrics.height() * items.size() + 6;
    const QRectF box(area.right() - width, area.center().y() - height / 2, width, height);
    Painter.setPen(Qt::black);
    Painter.setBrush(ColorToQColor(Settings.Legend.BackColor));
    Painter.drawRect(box);
    Painter.setFont(font);
    double y = box.top() + 3;
    for (const TLegendItem& item : items) {
      const double symbolTop = y + (metrics.height() - kLegendSymbol) / 2;
      Painter.setPen(Qt::black);
      Painter.setBrush(ColorToQColor(item.Color));
      Painter.drawRect(QRectF(box.left() + 4, symbolTop, kLegendSymbol, kLegendSymbol));
      Painter.setPen(ColorToQColor(Settings.Legend.Font.Color));
      Painter.drawText(QRectF(box.left() + kLegendSymbol + 8, y, textWidth + 2, metrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.Text);
      y += metrics.height();
    }
    Painter.setBrush(Qt::NoBrush);
    return area.adjusted(0, 0, -(width + 4), 0);
  }

  // Plot layout --------------------------------------------------------------------------------

  static TColor PointColor(const TChartSeries& series, int index) {
    const TColor color = series.Point(index).Color;
    return color == clNone ? series.SeriesColor() : color;
  }

  int PointSlots() const {
    int slotCount = 0;
    for (const TChartSeries* s : SeriesList) slotCount = std::max(slotCount, s->Count());
    return slotCount;
  }

  bool AnyMarks() const {
    return std::any_of(SeriesList.begin(), SeriesList.end(),
                       [](const TChartSeries* s) { return s->Marks().Visible && s->Count() > 0; });
  }

  // The room a mark and its arrow need beyond the end of a bar.
  double MarkRoom() const {
    double room = 0;
    for (const TChartSeries* s : SeriesList) {
      if (!s->Marks().Visible || s->Count() == 0) continue;
      const QFontMetricsF metrics(s->Marks().Font.ToQFont(), Painter.device());
      room = std::max(room, std::max(0, s->Marks().ArrowLength) + metrics.height() + 4);
    }
    return room;
  }

  // The value range: automatic, always holding 0, so bars grow from 0.
  void ComputeValueRange() {
    Minimum = 0;
    Maximum = 0;
    for (const TChartSeries* s : SeriesList)
      for (int i = 0; i < s->Count(); ++i) {
        const double y = s->Point(i).Y;
        if (!std::isfinite(y)) continue;
        Minimum = std::min(Minimum, y);
        Maximum = std::max(Maximum, y);
      }
    if (Maximum - Minimum <= 0) Maximum = Minimum + 1;
  }

  double BottomAxisHeight() const {
    const TChartAxis& axis = Settings.BottomAxis;
    if (!axis.Visible) return 0;
    double height = axis.TicksVisible ? kTickLength : 0;
    if (axis.LabelsVisible)
      height += kLabelGap + QFontMetricsF(axis.LabelsFont.ToQFont(), Painter.device()).height();
    return height + 1;
  }

  double LeftAxisWidth() {
    const TChartAxis& axis = Settings.LeftAxis;
    if (!axis.Visible) return 0;
    double width = axis.TicksVisible ? kTickLength : 0;
    if (axis.LabelsVisible) {
      const QFontMetricsF metrics(axis.LabelsFont.ToQFont(), Painter.device());
      double widest = 0;
      for (double v : {Minimum, Maximum})
        widest = std::max(widest, metrics.horizontalAdvance(AxisLabel(v)) + 2);
      width += kLabelGap + widest;
    }
    return width + 1;
  }

  QString AxisLabel(double value) const {
    const TChartAxis& axis = Settings.LeftAxis;
    return FormatMarkValue(axis.ValueFormat, value, axis.DecimalSeparator, axis.ThousandSeparator);
  }

  // Fixes the plot area, the front plane of the 3D view and the pixels of the value range.
  void LayoutPlot(const QRectF& area) {
    ComputeValueRange();
    // Whole pixels, so that lines and faces fall on pixel edges.
    const QRectF plot = area.adjusted(LeftAxisWidth(), 0, 0, -BottomAxisHeight());
    Plot = QRectF(QPointF(std::round(plot.left()), std::round(plot.top())),
                  QPointF(std::round(plot.right()), std::round(plot.bottom())));
    if (Plot.width() < 1 || Plot.height() < 1) Plot = QRectF(area.topLeft(), QSizeF(1, 1));
    Depth = 0;
    if (Settings.View3D.View3D)
      Depth = std::round(std::clamp(Settings.View3D.Chart3DPercent, 0, 100) / 100.0 *
                         std::min(Plot.width(), Plot.height()));
    Front = Plot.adjusted(0, Depth, -Depth, 0);
    const double room = AnyMarks() ? MarkRoom() : 0;
    ScaleTop = Front.top() + (Maximum > 0 ? room : 0);
    ScaleBottom = Front.bottom() - (Minimum < 0 ? room : 0);
    if (ScaleBottom - ScaleTop < 1) ScaleTop = ScaleBottom - 1;
  }

  double ValueToY(double value) const {
    return ScaleBottom - (value - Minimum) / (Maximum - Minimum) * (ScaleBottom - ScaleTop);
  }

  double SlotCentre(int index) const {
    const int slotCount = std::max(1, PointSlots());
    return Front.left() + Front.width() * (index + 0.5) / slotCount;
  }

  // The front plane moved to the back of the 3D view.
  QPolygonF Shifted(const QPolygonF& front) const { return front.translated(Depth, -Depth); }

  // Walls and axes -----------------------------------------------------------------------------

  void PaintWalls() {
    const QRectF back = Front.translated(Depth, -Depth);
    if (Settings.BackColor != clNone) Painter.fillRect(back, ColorToQColor(Settings.BackColor));
    if (!Settings.View3D.Walls) return;
    const QColor wall = ColorToQColor(Settings.View3D.WallColor);
    Painter.setPen(QPen(Qt::black, 1));
    Painter.setBrush(Settings.BackColor != clNone ? ColorToQColor(Settings.BackColor) : wall);
    Painter.drawRect(back);
    if (Depth > 0) {
      Painter.setBrush(wall.lighter(110));
      Painter.drawPolygon(
          QPolygonF({Front.topLeft(), back.topLeft(), back.bottomLeft(), Front.bottomLeft()}));
      Painter.drawPolygon(
          QPolygonF({Front.bottomLeft(), back.bottomLeft(), back.bottomRight(), Front.bottomRight()}));
    }
    Painter.setBrush(Qt::NoBrush);
  }

  // A one-pixel line through the centres of a pixel row or column (the one starting at its
  // coordinate), so it stays sharp under antialiasing.
  void CrispLine(QPointF from, QPointF to) {
    if (from.y() == to.y()) from.ry() = to.ry() = std::round(from.y()) + 0.5;
    if (from.x() == to.x()) from.rx() = to.rx() = std::round(from.x()) + 0.5;
    QPen pen = Painter.pen();
    pen.setCapStyle(Qt::FlatCap);  // ends exactly at its end points
    Painter.setPen(pen);
    Painter.drawLine(from, to);
  }

  // A step of 1, 2 or 5 times a power of ten that leaves labels room to breathe.
  double TickStep(double labelHeight) const {
    const double wanted = std::max(1.0, (ScaleBottom - ScaleTop) / (labelHeight * 2));
    const double raw = (Maximum - Minimum) / wanted;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
      if (factor * power >= raw) return factor * power;
    return 10 * power;
  }

  void PaintLeftAxis() {
    const TChartAxis& axis = Settings.LeftAxis;
    if (!axis.Visible) return;
    const QFont font = axis.LabelsFont.ToQFont();
    const QFontMetricsF metrics(font, Painter.device());
    const double step = TickStep(metrics.height());
    Painter.setFont(font);
    for (double v = std::ceil(Minimum / step) * step; v <= Maximum + step * 1e-9; v += step) {
      const double y = ValueToY(v);
      if (axis.GridVisible) {
        Painter.setPen(QPen(ColorToQColor(axis.GridColor), 1, Qt::DotLine));
        CrispLine(QPointF(Front.left() + Depth, y - Depth), QPointF(Front.right() + Depth, y - Depth));
      }
      if (axis.TicksVisible) {
        Painter.setPen(ColorToQColor(axis.LineColor));
        CrispLine(QPointF(Front.left() - kTickLength, y), QPointF(Front.left(), y));
      }
      if (axis.LabelsVisible) {
        Painter.setPen(ColorToQColor(axis.LabelsFont.Color));
        const double right = Front.left() - (axis.TicksVisible ? kTickLength : 0) - kLabelGap;
        Painter.drawText(
            QRectF(Bounds.left(), y - metrics.height() / 2, right - Bounds.left(), metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
            AxisLabel(std::abs(v) < step * 1e-9 ? 0 : v));
      }
    }
    if (axis.LineVisible) {
      Painter.setPen(ColorToQColor(axis.LineColor));
      CrispLine(Front.topLeft(), Front.bottomLeft());
    }
  }

  QString SlotLabel(int index) const {
    for (const TChartSeries* s : SeriesList)
      if (index < s->Count() && !s->Point(index).Label.isEmpty()) return s->Point(index).Label;
    return QString();
  }

  void PaintBottomAxis() {
    const TChartAxis& axis = Settings.BottomAxis;
    if (!axis.Visible) return;
    const QFont font = axis.LabelsFont.ToQFont();
    const QFontMetricsF metrics(font, Painter.device());
    Painter.setFont(font);
    const int slotCount = PointSlots();
    const double slotWidth = Front.width() / std::max(1, slotCount);
    for (int i = 0; i < slotCount; ++i) {
      const double x = SlotCentre(i);
      if (axis.GridVisible) {
        Painter.setPen(QPen(ColorToQColor(axis.GridColor), 1, Qt::DotLine));
        CrispLine(QPointF(x + Depth, Front.top() - Depth), QPointF(x + Depth, Front.bottom() - Depth));
      }
      if (axis.TicksVisible) {
        Painter.setPen(ColorToQColor(axis.LineColor));
        CrispLine(QPointF(x, Front.bottom()), QPointF(x, Front.bottom() + kTickLength));
      }
      if (axis.LabelsVisible) {
        Painter.setPen(ColorToQColor(axis.LabelsFont.Color));
        const double top = Front.bottom() + (axis.TicksVisible ? kTickLength : 0) + kLabelGap;
        const double width = std::max(slotWidth, metrics.horizontalAdvance(SlotLabel(i)) + 2);
        Painter.drawText(QRectF(x - width / 2, top, width, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, SlotLabel(i));
      }
    }
    if (axis.LineVisible) {
      Painter.setPen(ColorToQColor(axis.LineColor));
      CrispLine(Front.bottomLeft(), Front.bottomRight());
    }
  }

  // Series -------------------------------------------------------------------------------------

  void PaintSeries() {
    Painter.save();
    if (Settings.ClipPoints) Painter.setClipRect(Plot, Qt::IntersectClip);
    const int bars = static_cast<int>(SeriesList.size());
    for (int s = 0; s < bars; ++s) PaintBars(*SeriesList[static_cast<std::size_t>(s)], s, bars);
    for (int s = 0; s < bars; ++s) PaintMarks(*SeriesList[static_cast<std::size_t>(s)], s, bars);
    Painter.restore();
  }

  // Several bar series share each point's space side by side.
  TBarGeometry BarAt(const TChartSeries& series, int index, int seriesIndex, int seriesCount) const {
    const auto* bars = dynamic_cast<const TBarSeries*>(&series);
    const int percent = bars != nullptr ? bars->BarWidthPercent() : 70;
    const double slotWidth = Front.width() / std::max(1, PointSlots());
    const double total = slotWidth * percent / 100.0;
    const double width = total / std::max(1, seriesCount);
    const double left = SlotCentre(index) - total / 2 + width * seriesIndex;
    const double valueY = ValueToY(series.Point(index).Y), zeroY = ValueToY(0);
    TBarGeometry bar;
    bar.Front = QRectF(QPointF(std::round(left), std::round(std::min(valueY, zeroY))),
                       QPointF(std::round(left + width), std::round(std::max(valueY, zeroY))));
    bar.Depth = Depth;
    return bar;
  }

  void PaintBars(const TChartSeries& series, int seriesIndex, int seriesCount) {
    const auto* bars = dynamic_cast<const TBarSeries*>(&series);
    if (bars == nullptr) return;
    for (int i = 0; i < series.Count(); ++i) {
      if (!std::isfinite(series.Point(i).Y)) continue;
      const TBarGeometry bar = BarAt(series, i, seriesIndex, seriesCount);
      if (bar.Front.height() < 1 || bar.Front.width() < 1) continue;  // a zero value has no bar
      PaintBox(*bars, bar, ColorToQColor(PointColor(series, i)));
    }
  }

  void PaintBox(const TBarSeries& series, const TBarGeometry& bar, const QColor& color) {
    Painter.setPen(series.BarPenVisible() ? QPen(ColorToQColor(series.BarPenColor()), 1) : QPen(Qt::NoPen));
    const QRectF& f = bar.Front;
    if (bar.Depth > 0) {
      const QColor sides = series.Dark3D() ? color.darker(130) : color;
      const QPointF back(bar.Depth, -bar.Depth);
      Painter.setBrush(sides);
      Painter.drawPolygon(
          QPolygonF({f.topRight(), f.topRight() + back, f.bottomRight() + back, f.bottomRight()}));
      Painter.setBrush(series.Dark3D() ? color.darker(115) : color);
      Painter.drawPolygon(QPolygonF({f.topLeft(), f.topLeft() + back, f.topRight() + back, f.topRight()}));
    }
    if (series.BarStyle() == bsRectGradient) {
      QLinearGradient gradient(f.bottomLeft(), f.topLeft());
      gradient.setColorAt(0, color);
      gradient.setColorAt(1, Qt::white);
      Painter.setBrush(gradient);
    } else {
      Painter.setBrush(color);
    }
    Painter.drawRect(f);
    Painter.setBrush(Qt::NoBrush);
  }

  // Each mark stands above its bar (below a negative one), joined to the middle of the bar's
  // end face by its arrow.
  void PaintMarks(const TChartSeries& series, int seriesIndex, int seriesCount) {
    const TSeriesMarks& marks = series.Marks();
    if (!marks.Visible) return;
    const QFont font = marks.Font.ToQFont();
    const QFontMetricsF metrics(font, Painter.device());
    Painter.setFont(font);
    for (int i = 0; i < series.Count(); ++i) {
      const TBarGeometry bar = BarAt(series, i, seriesIndex, seriesCount);
      const bool below = series.Point(i).Y < 0;
      const double x = bar.Front.center().x() + bar.Depth / 2;
      const double end = (below ? bar.Front.bottom() : bar.Front.top()) - bar.Depth / 2;
      const double arrow = std::max(0, marks.ArrowLength);
      const double tip = below ? end + arrow : end - arrow;
      if (arrow > 0) {
        Painter.setPen(QPen(ColorToQColor(marks.ArrowColor), 1));
        CrispLine(QPointF(x, end), QPointF(x, tip));
      }
      const QString text = series.MarkText(i);
      const double width = std::round(metrics.horizontalAdvance(text) + 2 * kMarkPadding);
      const double height = std::round(metrics.height() + 2);
      const double top = below ? tip : tip - height;
      const QRectF box(std::round(x - width / 2), std::round(top), width, height);
      Painter.setPen(QPen(Qt::black, 1));
      Painter.setBrush(ColorToQColor(marks.BackColor));
      Painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
      Painter.setPen(ColorToQColor(marks.Font.Color));
      Painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    Painter.setBrush(Qt::NoBrush);
  }

  QPainter& Painter;
  const QRect Bounds;
  const TChartSettings& Settings;
  const std::vector<const TChartSeries*>& SeriesList;

  QRectF Plot;   // everything the series and walls use, 3D depth included
  QRectF Front;  // the front plane, where bars stand and the axes run
  double Depth = 0;
  double Minimum = 0, Maximum = 1;
  double ScaleTop = 0, ScaleBottom = 1;  // pixels of Maximum and Minimum
};

}  // namespace

void PaintChart(QPainter& painter, const QRect& rect, const TChartSettings& settings,
                const std::vector<const TChartSeries*>& series) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setClipRect(rect, Qt::IntersectClip);
  TChartPainter(painter, rect, settings, series).Paint();
  painter.restore();
}
