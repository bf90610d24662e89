#include "chart/Chart.h"

#include <algorithm>
#include <utility>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QPainter>

#include "chart/detail/ChartPainter.h"
#include "chart/detail/MarkFormat.h"
#include "platform/Exception.h"

QColor ColorToQColor(TColor color) {
  if (color == clNone) return QColor(0, 0, 0, 0);
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QFont TChartFont::ToQFont() const {
  QFont font(Name);
  font.setPixelSize(std::max(1, Height));
  font.setBold(Bold);
  return font;
}

bool TChartSettings::operator==(const TChartSettings& other) const {
  // QImage compares by pixels; the rest field by field.
  return Color == other.Color && BackColor == other.BackColor && Gradient == other.Gradient &&
         BackImage == other.BackImage && BevelWidth == other.BevelWidth && Title == other.Title &&
         Legend == other.Legend && LeftAxis == other.LeftAxis && BottomAxis == other.BottomAxis &&
         TopAxis == other.TopAxis && DepthAxis == other.DepthAxis && View3D == other.View3D &&
         ClipPoints == other.ClipPoints;
}

// TChartSeries ---------------------------------------------------------------------------------

void TChartSeries::Clear() {
  Points.clear();
  Changed();
}

int TChartSeries::Add(double value, const QString& label, TColor color) {
  const int index = Count();
  Points.push_back(TChartValue{static_cast<double>(index), value, label, color});
  Changed();
  return index;
}

const TChartValue& TChartSeries::Point(int index) const {
  if (index < 0 || index >= Count()) throw EListError::IndexOutOfBounds(index);
  return Points[static_cast<std::size_t>(index)];
}

QString TChartSeries::MarkText(int index) const {
  return FormatMarkValue(SeriesMarks.ValueFormat, Point(index).Y, SeriesMarks.DecimalSeparator,
                         SeriesMarks.ThousandSeparator);
}

void TChartSeries::SetTitle(const QString& title) {
  SeriesTitle = title;
  Changed();
}

void TChartSeries::SetShowInLegend(bool shown) {
  InLegend = shown;
  Changed();
}

void TChartSeries::SetSeriesColor(TColor color) {
  Color = color;
  Changed();
}

void TChartSeries::SetMarks(const TSeriesMarks& marks) {
  SeriesMarks = marks;
  Changed();
}

void TChartSeries::CopyInto(TChartSeries& target) const {
  target.SeriesTitle = SeriesTitle;
  target.InLegend = InLegend;
  target.Color = Color;
  target.SeriesMarks = SeriesMarks;
  target.Points = Points;
}

void TChartSeries::Changed() {
  if (Parent != nullptr) Parent->SeriesChanged();
}

// TBarSeries -----------------------------------------------------------------------------------

std::unique_ptr<TChartSeries> TBarSeries::Clone() const {
  auto copy = std::make_unique<TBarSeries>();
  CopyInto(*copy);
  copy->Style = Style;
  copy->WidthPercent = WidthPercent;
  copy->PenVisible = PenVisible;
  copy->PenColor = PenColor;
  copy->DarkSides = DarkSides;
  return copy;
}

void TBarSeries::SetBarStyle(TBarStyle style) {
  Style = style;
  Changed();
}

void TBarSeries::SetBarWidthPercent(int percent) {
  WidthPercent = std::clamp(percent, 1, 100);
  Changed();
}

void TBarSeries::SetBarPen(bool visible, TColor color) {
  PenVisible = visible;
  PenColor = color;
  Changed();
}

void TBarSeries::SetDark3D(bool dark) {
  DarkSides = dark;
  Changed();
}

// TChart ---------------------------------------------------------------------------------------

TChart::TChart(QWidget* parent) : QWidget(parent) {
  // Mouse input over a chart ends there: it neither acts on the chart nor falls through to the
  // widgets behind it (a window that drags by its background must not move from the chart).
  setAttribute(Qt::WA_NoMousePropagation);
}

bool TChart::event(QEvent* event) {
  // The chart has no menu of its own, so a right click over it asks whatever the widget behind it
  // asks, as over any other part of the window. The mouse itself still stops here.
  if (event->type() == QEvent::ContextMenu && parentWidget() != nullptr) {
    const auto* menu = static_cast<QContextMenuEvent*>(event);
    QContextMenuEvent forwarded(menu->reason(), parentWidget()->mapFromGlobal(menu->globalPos()),
                                menu->globalPos(), menu->modifiers());
    QCoreApplication::sendEvent(parentWidget(), &forwarded);
    return true;
  }
  return QWidget::event(event);
}

TChart::~TChart() {
  // The series die after this body; none may reach back into the chart while it is destroyed.
  for (auto& series : SeriesList) series->Parent = nullptr;
}

void TChart::Paint(QPainter& painter, const QRect& rect) const {
  std::vector<const TChartSeries*> series;
  series.reserve(SeriesList.size());
  for (const auto& s : SeriesList) series.push_back(s.get());
  PaintChart(painter, rect, ChartSettings, series);
}

QImage TChart::CopyAsBitmap() const {
  QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Paint(painter, QRect(0, 0, width(), height()));
  painter.end();
  return image;
}

void TChart::SetSettings(const TChartSettings& settings) {
  ChartSettings = settings;
  if (ChartSettings.Title.Text.isEmpty()) ChartSettings.Title.Text.append(QString());
  update();
}

void TChart::Assign(const TChart& source) {
  if (&source != this) SetSettings(source.ChartSettings);
}

void TChart::SetTitleLine(int index, const QString& text) {
  QStringList& lines = ChartSettings.Title.Text;
  if (index < 0 || index > lines.size()) throw EListError::IndexOutOfBounds(index);
  if (index == lines.size())
    lines.append(text);
  else
    lines[index] = text;
  update();
  AnnounceChange(QAccessible::NameChanged);
}

void TChart::SeriesChanged() {
  update();
  AnnounceChange(QAccessible::DescriptionChanged);
}

void TChart::AnnounceChange(int accessibleEventType) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(this, static_cast<QAccessible::Event>(accessibleEventType));
  QAccessible::updateAccessibility(&event);
}

void TChart::ClearBackImage() {
  ChartSettings.BackImage = QImage();
  update();
}

void TChart::SetChartColor(TColor color) {
  ChartSettings.Color = color;
  update();
}

void TChart::SetTitleBackColor(TColor color) {
  ChartSettings.Title.BackColor = color;
  update();
}

void TChart::SetTitleFontColor(TColor color) {
  ChartSettings.Title.Font.Color = color;
  update();
}

void TChart::SetBottomAxisLabelsColor(TColor color) {
  ChartSettings.BottomAxis.LabelsFont.Color = color;
  update();
}

TChartSeries* TChart::Series(int index) const {
  if (index < 0 || index >= SeriesCount()) throw EListError::IndexOutOfBounds(index);
  return SeriesList[static_cast<std::size_t>(index)].get();
}

TChartSeries* TChart::AddSeries(std::unique_ptr<TChartSeries> series) {
  if (!series) return nullptr;
  series->Parent = this;
  SeriesList.push_back(std::move(series));
  update();
  return SeriesList.back().get();
}

void TChart::FreeAllSeries() {
  SeriesList.clear();
  update();
}

void TChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter, rect());
}
