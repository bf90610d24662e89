#pragma once
// The program's chart component: a chart widget holding bar series, painted by one routine on any
// QPainter, so the window, the printed report and the exported snapshot show the same chart.
//
// A TChart owns its series. Its appearance (title, axes, walls, legend, 3D view, colours, fonts,
// background) is one value, TChartSettings, that Assign copies from another chart; series,
// position and size are never part of it. The component takes no mouse, wheel or keyboard input of
// its own: there is no zoom, panning or scrolling, so input never changes a chart. Mouse presses,
// moves and wheel turns over it stop there and do not pass on to the widgets behind it; the
// context menu request of a right click is forwarded to the parent widget, since the chart has no
// menu of its own.

#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/Color.h"  // TColor and clNone: the colour values every part of the program shares

class QPainter;
class TChart;

// The opaque QColor of `color`; clNone gives a fully transparent colour. The one conversion from
// the program's colour values to Qt's, for every part of the program that paints with Qt.
QColor ColorToQColor(TColor color);

// The family Qt draws the font named `name` with: "Arial" is drawn with Liberation Sans, its
// metric twin, which fontconfig would give for it anyway; any other name is kept. Naming the family
// the font database holds spares it a fontconfig fallback search the first time a font of that
// name is drawn (about 2.5 million instructions, on the window's first paint).
QString QtFontFamily(const QString& name);

// A font as the chart stores it. `Height` is the character height in pixels (a pixel size).
struct TChartFont {
  QString Name = QStringLiteral("Arial");
  int Height = 11;
  bool Bold = false;
  TColor Color = clBlack;

  // The QFont of this description (family QtFontFamily(Name), pixel size `Height`).
  QFont ToQFont() const;
  bool operator==(const TChartFont&) const = default;
};

struct TChartTitle {
  bool Visible = true;
  // The title's lines, top to bottom; never empty (SetTitleLine keeps at least line 0).
  QStringList Text{QString()};
  TChartFont Font{QStringLiteral("Arial"), 11, false, clNavy};
  // Fill behind the title's lines; clNone leaves the chart's background showing.
  TColor BackColor = clNone;
  // A one-line title too wide for the chart: with a floor above 0 it is set smaller, a pixel at a
  // time down to FitFloor pixels, then at the floor takes up to FitLines lines (1 or 2), the plot
  // making room below, and what still does not fit ends with "…". With 0 (the default), or a
  // title that fits, the lines are drawn centred as they are, clipped to the chart.
  int FitFloor = 0;
  int FitLines = 1;
  bool operator==(const TChartTitle&) const = default;
};

struct TChartAxis {
  // The whole axis: when false, no line, labels, ticks, minor ticks or grid are drawn.
  bool Visible = true;
  bool LineVisible = true;
  bool LabelsVisible = true;
  bool TicksVisible = true;
  bool MinorTicksVisible = false;
  bool GridVisible = true;
  TChartFont LabelsFont;
  TColor LineColor = clBlack;
  TColor GridColor = clSilver;
  // How value labels are written (see FormatMarkValue in chart/detail/MarkFormat.h).
  QString ValueFormat = QStringLiteral("#,##0.###");
  QChar DecimalSeparator = QLatin1Char('.');
  QString ThousandSeparator = QStringLiteral(",");  // may be empty or longer than one character
  bool operator==(const TChartAxis&) const = default;
};

struct TChartLegend {
  bool Visible = true;
  TChartFont Font;
  TColor BackColor = clWhite;
  bool operator==(const TChartLegend&) const = default;
};

struct TChartView3D {
  bool View3D = true;
  // Depth of the 3D view as a percentage of the plot's smaller side (0 to 100).
  int Chart3DPercent = 15;
  // The back wall, left wall and floor.
  bool Walls = true;
  TColor WallColor = clSilver;
  bool operator==(const TChartView3D&) const = default;
};

struct TChartGradient {
  bool Visible = false;
  // Vertical gradient behind everything, from StartColor at the top to EndColor at the bottom.
  TColor StartColor = clWhite;
  TColor EndColor = clGray;
  bool operator==(const TChartGradient&) const = default;
};

// Every appearance setting of a chart; what Assign copies.
struct TChartSettings {
  // The axis of the point labels starts without a grid: lines between categories say nothing.
  TChartSettings() { BottomAxis.GridVisible = false; }

  // Fill of the whole chart rectangle; clNone leaves it transparent.
  TColor Color = clBtnFace;
  // Fill of the plot area (inside the walls); clNone leaves the chart colour showing.
  TColor BackColor = clNone;
  TChartGradient Gradient;
  // Drawn stretched over the chart rectangle, above the colour and gradient; null for none.
  QImage BackImage;
  // Width of the raised frame around the chart; 0 for none.
  int BevelWidth = 1;
  TChartTitle Title;
  TChartLegend Legend;
  TChartAxis LeftAxis;
  TChartAxis BottomAxis;
  // Kept and copied with the other settings; the chart draws only the left and bottom axes.
  TChartAxis TopAxis;
  TChartAxis DepthAxis;
  TChartView3D View3D;
  // When true, series drawing (bars, marks) is clipped to the plot area.
  bool ClipPoints = true;

  bool operator==(const TChartSettings& other) const;
};

// One point of a series.
struct TChartValue {
  double X = 0;
  double Y = 0;
  QString Label;
  TColor Color = clNone;  // clNone: the series colour
  bool operator==(const TChartValue&) const = default;
};

// The value marks drawn above the points.
struct TSeriesMarks {
  bool Visible = false;
  // Format of the value, as "#,##0.##": see FormatMarkValue (chart/detail/MarkFormat.h).
  QString ValueFormat = QStringLiteral("#,##0.###");
  QChar DecimalSeparator = QLatin1Char('.');
  QString ThousandSeparator = QStringLiteral(",");  // may be empty or longer than one character
  TColor BackColor = clResultYellow;
  TChartFont Font;
  // Length in pixels of the line joining the mark to its point; 0 draws none.
  int ArrowLength = 8;
  TColor ArrowColor = clGray;
  bool operator==(const TSeriesMarks&) const = default;
};

// A series of points, owned by at most one chart (its parent chart). Changing a series repaints
// its parent chart.
class TChartSeries {
public:
  virtual ~TChartSeries() = default;
  TChartSeries(const TChartSeries&) = delete;
  TChartSeries& operator=(const TChartSeries&) = delete;

  // A new series of the same kind with the same settings and points, belonging to no chart yet;
  // give it one with TChart::AddSeries (setting its parent chart).
  virtual std::unique_ptr<TChartSeries> Clone() const = 0;

  // Removes every point; the parent chart repaints.
  void Clear();
  // Appends a point at x = the number of points before it, drawn with `label` and `color`
  // (clNone: the series colour). Returns its index.
  int Add(double value, const QString& label, TColor color);

  int Count() const { return static_cast<int>(FPoints.size()); }
  // The point at `index`; throws EListError when index is not in 0 .. Count() - 1.
  const TChartValue& Point(int index) const;
  // The text of the mark of point `index` (its value in the marks' format); throws EListError.
  QString MarkText(int index) const;

  // The chart that owns and draws this series; nullptr while it belongs to none.
  TChart* ParentChart() const { return FParent; }

  QString Title() const { return FSeriesTitle; }
  void SetTitle(const QString& title);
  bool ShowInLegend() const { return FInLegend; }
  void SetShowInLegend(bool shown);
  // The colour of points added with clNone.
  TColor SeriesColor() const { return FColor; }
  void SetSeriesColor(TColor color);
  const TSeriesMarks& Marks() const { return FSeriesMarks; }
  void SetMarks(const TSeriesMarks& marks);

protected:
  TChartSeries() = default;
  // Copies this series' settings and points into `target` (for Clone).
  void CopyInto(TChartSeries& target) const;
  // Asks the parent chart, if any, to repaint.
  void Changed();

private:
  friend class TChart;

  TChart* FParent = nullptr;
  QString FSeriesTitle;
  bool FInLegend = true;
  TColor FColor = clNone;
  TSeriesMarks FSeriesMarks;
  std::vector<TChartValue> FPoints;
};

enum TBarStyle { bsRectangle, bsRectGradient };

// Vertical bars, one per point, standing on 0.
class TBarSeries : public TChartSeries {
public:
  TBarSeries() = default;
  std::unique_ptr<TChartSeries> Clone() const override;

  // bsRectGradient shades each bar's front face from its colour at the bottom to white at the top.
  TBarStyle BarStyle() const { return FStyle; }
  void SetBarStyle(TBarStyle style);
  // Width of a bar as a percentage of the space given to each point (1 to 100).
  int BarWidthPercent() const { return FWidthPercent; }
  void SetBarWidthPercent(int percent);
  // Whether the outline of the bars is drawn, and in which colour.
  bool BarPenVisible() const { return FPenVisible; }
  TColor BarPenColor() const { return FPenColor; }
  void SetBarPen(bool visible, TColor color);
  // When true, the side and top faces of 3D bars are drawn darker than the bar's colour.
  bool Dark3D() const { return FDarkSides; }
  void SetDark3D(bool dark);

private:
  TBarStyle FStyle = bsRectangle;
  int FWidthPercent = 70;
  bool FPenVisible = true;
  TColor FPenColor = clBlack;
  bool FDarkSides = true;
};

// The chart widget. Its paintEvent only calls Paint; a disabled chart looks the same as an
// enabled one.
class TChart : public QWidget {
  Q_OBJECT

public:
  explicit TChart(QWidget* parent = nullptr);
  ~TChart() override;

  // Draws the whole chart laid out in `rect` on `painter`: the same picture on a widget, an image
  // or a printer. Leaves the painter's state as it found it.
  void Paint(QPainter& painter, const QRect& rect) const;

  // The chart drawn at its own current size on a white background.
  QImage CopyAsBitmap() const;
  // The title's lines as the chart draws them at its own current size: the title's text, or for
  // a fitted title (TChartTitle::FitFloor) its lines with their ellipsis.
  QStringList ShownTitleLines() const;

  // Appearance -------------------------------------------------------------------------------
  const TChartSettings& Settings() const { return FChartSettings; }
  // Replaces every appearance setting and repaints.
  void SetSettings(const TChartSettings& settings);
  // Takes every appearance setting of `source` (title, axes, walls, legend, 3D view, colours,
  // fonts, background); series, position and size stay as they are.
  void Assign(const TChart& source);
  // Replaces title line `index` with `text`; index == the line count appends a line. Throws
  // EListError for any other index.
  void SetTitleLine(int index, const QString& text);
  void ClearBackImage();
  void SetChartColor(TColor color);
  void SetTitleBackColor(TColor color);
  void SetTitleFontColor(TColor color);
  void SetBottomAxisLabelsColor(TColor color);

  // Series -----------------------------------------------------------------------------------
  int SeriesCount() const { return static_cast<int>(FSeriesList.size()); }
  // The series at `index` in drawing order (not owned by the caller); throws EListError when
  // index is not in 0 .. SeriesCount() - 1.
  TChartSeries* Series(int index) const;
  // Makes this chart the parent chart of `series`: the chart takes ownership, draws it after the
  // series it already has and returns it. A null series is ignored and gives nullptr.
  TChartSeries* AddSeries(std::unique_ptr<TChartSeries> series);
  // Destroys every series of the chart.
  void FreeAllSeries();

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  friend class TChartSeries;
  void SeriesChanged();
  // Tells assistive technology that what it reads of the chart, its title as name or its values
  // as description, has changed. The type is a QAccessible::Event, kept out of this header.
  void AnnounceChange(int accessibleEventType);

  TChartSettings FChartSettings;
  std::vector<std::unique_ptr<TChartSeries>> FSeriesList;
};

// Makes `chart` the parent chart of `series` (see TChart::AddSeries) and returns the series.
inline TChartSeries* SetParentChart(std::unique_ptr<TChartSeries> series, TChart& chart) {
  return chart.AddSeries(std::move(series));
}
