/*
 * Gives a general chart the fixed look of four weight bars and fills it. Both public ways to
 * configure it end in one helper, which applies the settings, drops the old series and adds a
 * single bar series. The caller keeps the returned series and passes it to RefillWeightChart
 * whenever the weights change. Configuring hands over an empty title, so the name is set
 * afterwards.
 */
#include "chart/WeightChart.h"

namespace {

TChartSettings WeightChartSettings() {
  TChartSettings settings;
  settings.Color = clWhite;
  settings.BackColor = clWhite;
  settings.Gradient.Visible = false;
  settings.BackImage = QImage();
  settings.BevelWidth = 0;
  settings.Title.Visible = true;
  settings.Title.Text = QStringList{QString()};
  settings.Title.Font = TChartFont{QStringLiteral("Arial"), 16, true, clBlack};
  settings.Title.BackColor = clWhite;
  // A long name is set smaller down to 10 pixels (7.5 pt on paper), then takes two lines, then
  // ends with "…", so that neither end of it is lost.
  settings.Title.FitFloor = 10;
  settings.Title.FitLines = 2;
  settings.Legend.Visible = false;
  settings.LeftAxis.Visible = false;
  settings.LeftAxis.LineVisible = false;
  settings.LeftAxis.LabelsVisible = false;
  settings.LeftAxis.TicksVisible = false;
  settings.LeftAxis.MinorTicksVisible = false;
  settings.LeftAxis.GridVisible = false;
  // The top and depth axes are not used; their labels would be white on white anyway.
  settings.TopAxis.LabelsFont.Color = clWhite;
  settings.DepthAxis.LabelsFont.Color = clWhite;
  settings.View3D.View3D = true;
  settings.View3D.Chart3DPercent = 12;
  settings.View3D.Walls = false;
  // Marks may reach beyond the plot area.
  settings.ClipPoints = false;
  return settings;
}

TBarSeries* ConfigureWithSeparators(TChart& chart, QChar decimalSeparator, const QString& thousandSeparator) {
  chart.setEnabled(false);
  chart.setFocusPolicy(Qt::NoFocus);
  chart.SetSettings(WeightChartSettings());
  // A series pointer returned by an earlier configuring is dead from here on; the caller must take
  // the new one.
  chart.FreeAllSeries();

  auto bars = std::make_unique<TBarSeries>();
  bars->SetTitle(QStringLiteral("CORPULIX"));
  bars->SetShowInLegend(false);
  bars->SetSeriesColor(clWeightIdeal);
  bars->SetBarStyle(bsRectGradient);
  bars->SetBarPen(false, clBlack);
  bars->SetBarWidthPercent(75);
  bars->SetDark3D(false);
  TSeriesMarks marks;
  marks.Visible = true;
  // With ',' and a blank as separators, 1234.5 is written "1 234,5" and 72.456 becomes "72,46".
  marks.ValueFormat = QStringLiteral("#,##0.##");
  marks.DecimalSeparator = decimalSeparator;
  marks.ThousandSeparator = thousandSeparator;
  marks.BackColor = clWeightMarks;
  marks.ArrowLength = 20;
  bars->SetMarks(marks);
  // The cast relies on AddSeries returning the very series it was given, made as a TBarSeries
  // above.
  return static_cast<TBarSeries*>(chart.AddSeries(std::move(bars)));
}

}  // namespace

TBarSeries* ConfigureWeightChart(TChart& chart, const TFormatSettings& settings) {
  // The decimal separator is one Latin-1 character, while the other is a string read as UTF-8, so
  // a separator of several bytes survives.
  return ConfigureWithSeparators(chart, QLatin1Char(settings.DecimalSeparator),
                                 QString::fromStdString(settings.ThousandSeparator));
}

TBarSeries* ConfigureWeightChart(TChart& chart, QChar decimalSeparator, QChar thousandSeparator) {
  return ConfigureWithSeparators(chart, decimalSeparator, QString(thousandSeparator));
}

void RefillWeightChart(TChartSeries& series, double minimal, double ideal, double actual, double maximal) {
  // Without this, a second refill would append to the first and show eight bars.
  series.Clear();
  series.Add(minimal, QStringLiteral("MINIMAL"), clWeightMinimal);
  series.Add(ideal, QStringLiteral("IDEAL"), clWeightIdeal);
  series.Add(actual, QStringLiteral("ACTUEL"), clWeightActual);
  series.Add(maximal, QStringLiteral("MAXIMAL"), clWeightMaximal);
}

void SetWeightChartTitle(TChart& chart, const QString& surname, const QString& firstName) {
  chart.SetTitleLine(0, surname + QLatin1Char(' ') + firstName);
}
