/*
 * Holds the state of the chart widget and its series, and turns changes to that state into
 * repaints. Series setters end in TChartSeries::Changed, which reaches the owning chart through
 * FParent and leads to SeriesChanged, a repaint and a notice to assistive technology. Appearance
 * setters write into FChartSettings and call update. Painting is handed to PaintChart with the
 * settings and a list of series pointers, for the widget and the bitmap copy alike. FParent is set
 * when AddSeries takes ownership and cleared before the chart's members are destroyed.
 */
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

// Red sits in the lowest byte, then green, then blue, so 0xFF8000 gives red 0, green 128, blue
// 255. clNone is tested first because the masks would otherwise turn it into an opaque colour.
QColor ColorToQColor(TColor color) {
  if (color == clNone) return QColor(0, 0, 0, 0);
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QString QtFontFamily(const QString& name) {
  return name == QLatin1String("Arial") ? QStringLiteral("Liberation Sans") : name;
}

QFont TChartFont::ToQFont() const {
  QFont font(QtFontFamily(Name));
  // Qt accepts only pixel sizes above 0, so a Height of 0 or less is drawn at 1 pixel.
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
  FPoints.clear();
  Changed();
}

int TChartSeries::Add(double value, const QString& label, TColor color) {
  // Taken before the append, so the same number serves as the point's X and as the returned index:
  // the first point gets 0.
  const int index = Count();
  FPoints.push_back(TChartValue{static_cast<double>(index), value, label, color});
  Changed();
  return index;
}

const TChartValue& TChartSeries::Point(int index) const {
  // The check comes before the cast, since a negative index would become a huge unsigned one.
  if (index < 0 || index >= Count()) throw EListError::IndexOutOfBounds(index);
  return FPoints[static_cast<std::size_t>(index)];
}

QString TChartSeries::MarkText(int index) const {
  return FormatMarkValue(FSeriesMarks.ValueFormat, Point(index).Y, FSeriesMarks.DecimalSeparator,
                         FSeriesMarks.ThousandSeparator);
}

void TChartSeries::SetTitle(const QString& title) {
  FSeriesTitle = title;
  Changed();
}

void TChartSeries::SetShowInLegend(bool shown) {
  FInLegend = shown;
  Changed();
}

void TChartSeries::SetSeriesColor(TColor color) {
  FColor = color;
  Changed();
}

void TChartSeries::SetMarks(const TSeriesMarks& marks) {
  FSeriesMarks = marks;
  Changed();
}

// FParent is left out on purpose: the target keeps its own parent, and no repaint is asked for. A
// field added to TChartSeries must be added here too, or clones lose it.
void TChartSeries::CopyInto(TChartSeries& target) const {
  target.FSeriesTitle = FSeriesTitle;
  target.FInLegend = FInLegend;
  target.FColor = FColor;
  target.FSeriesMarks = FSeriesMarks;
  target.FPoints = FPoints;
}

void TChartSeries::Changed() {
  // A series without a chart changes silently, so it can be filled before AddSeries.
  if (FParent != nullptr) FParent->SeriesChanged();
}

// TBarSeries -----------------------------------------------------------------------------------

std::unique_ptr<TChartSeries> TBarSeries::Clone() const {
  // CopyInto covers the base class; the bar settings follow one by one, and a new one needs its
  // own line here.
  auto copy = std::make_unique<TBarSeries>();
  CopyInto(*copy);
  copy->FStyle = FStyle;
  copy->FWidthPercent = FWidthPercent;
  copy->FPenVisible = FPenVisible;
  copy->FPenColor = FPenColor;
  copy->FDarkSides = FDarkSides;
  return copy;
}

void TBarSeries::SetBarStyle(TBarStyle style) {
  FStyle = style;
  Changed();
}

void TBarSeries::SetBarWidthPercent(int percent) {
  // Out-of-range widths are pulled in rather than refused: 0 becomes 1 and 150 becomes 100.
  FWidthPercent = std::clamp(percent, 1, 100);
  Changed();
}

void TBarSeries::SetBarPen(bool visible, TColor color) {
  FPenVisible = visible;
  FPenColor = color;
  Changed();
}

void TBarSeries::SetDark3D(bool dark) {
  FDarkSides = dark;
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
    // The global position stays the same while the local one is recomputed in the parent's
    // coordinates, so a menu opens under the pointer.
    QContextMenuEvent forwarded(menu->reason(), parentWidget()->mapFromGlobal(menu->globalPos()),
                                menu->globalPos(), menu->modifiers());
    QCoreApplication::sendEvent(parentWidget(), &forwarded);
    return true;
  }
  return QWidget::event(event);
}

TChart::~TChart() {
  // The series die after this body; none may reach back into the chart while it is destroyed.
  for (auto& series : FSeriesList) series->FParent = nullptr;
}

void TChart::Paint(QPainter& painter, const QRect& rect) const {
  // Borrowed pointers, valid for this call. Their order is the order of FSeriesList, which decides
  // both drawing order and the place of bars side by side.
  std::vector<const TChartSeries*> series;
  series.reserve(FSeriesList.size());
  for (const auto& s : FSeriesList) series.push_back(s.get());
  PaintChart(painter, rect, FChartSettings, series);
}

QStringList TChart::ShownTitleLines() const {
  // Passing the widget as the device measures the text with the same font metrics as painting on
  // it does.
  return TitleLayout(FChartSettings, QRect(0, 0, width(), height()), this).Lines;
}

QImage TChart::CopyAsBitmap() const {
  // At least 1 by 1, because a QImage without pixels is null and cannot be painted on. For a chart
  // of zero width or height PaintChart returns at once, so the result is plain white.
  QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Paint(painter, QRect(0, 0, width(), height()));
  // Ends painting before the image is handed to the caller.
  painter.end();
  return image;
}

void TChart::SetSettings(const TChartSettings& settings) {
  FChartSettings = settings;
  // Restores the rule that a title has at least one line, in the chart's own copy and not in the
  // caller's value.
  if (FChartSettings.Title.Text.isEmpty()) FChartSettings.Title.Text.append(QString());
  update();
}

void TChart::Assign(const TChart& source) {
  if (&source != this) SetSettings(source.FChartSettings);
}

void TChart::SetTitleLine(int index, const QString& text) {
  QStringList& lines = FChartSettings.Title.Text;
  // With one line present, index 0 replaces it, 1 appends and 2 throws.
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
  // Skips building the event while no assistive technology is listening.
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(this, static_cast<QAccessible::Event>(accessibleEventType));
  QAccessible::updateAccessibility(&event);
}

void TChart::ClearBackImage() {
  FChartSettings.BackImage = QImage();
  update();
}

void TChart::SetChartColor(TColor color) {
  FChartSettings.Color = color;
  update();
}

void TChart::SetTitleBackColor(TColor color) {
  FChartSettings.Title.BackColor = color;
  update();
}

void TChart::SetTitleFontColor(TColor color) {
  FChartSettings.Title.Font.Color = color;
  update();
}

void TChart::SetBottomAxisLabelsColor(TColor color) {
  FChartSettings.BottomAxis.LabelsFont.Color = color;
  update();
}

TChartSeries* TChart::Series(int index) const {
  if (index < 0 || index >= SeriesCount()) throw EListError::IndexOutOfBounds(index);
  return FSeriesList[static_cast<std::size_t>(index)].get();
}

TChartSeries* TChart::AddSeries(std::unique_ptr<TChartSeries> series) {
  if (!series) return nullptr;
  // The parent must be set before the move, which leaves `series` empty.
  series->FParent = this;
  FSeriesList.push_back(std::move(series));
  update();
  // The returned pointer stays valid when the list grows, since only the owning pointers move, not
  // the series.
  return FSeriesList.back().get();
}

void TChart::FreeAllSeries() {
  // Pointers obtained earlier from Series or AddSeries dangle after this.
  FSeriesList.clear();
  update();
}

void TChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter, rect());
}
