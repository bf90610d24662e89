#pragma once
// The weight chart of the worksheet: Chart1 with its one bar series BarSeries1, the four weights
// minimal, ideal, current and maximal, left to right, titled with the patient's name.

#include <QChar>
#include <QRect>
#include <QString>

#include "chart/Chart.h"
#include "platform/FormatSettings.h"

// The bar colours of the four weights.
inline constexpr TColor clWeightMinimal = clOlive;
inline constexpr TColor clWeightIdeal = clOrange;
inline constexpr TColor clWeightActual = clDarkRed;
inline constexpr TColor clWeightMaximal = clOlive;  // like the minimal weight
// The background of the value marks.
inline constexpr TColor clWeightMarks = clResultYellow;

// Where the window's chart stands in its panel; the command line's chart stands there too, so that
// its pixels are the window's.
inline constexpr QRect kWeightChartBounds(8, 8, 329, 280);

// Gives `chart` the weight chart's look and takes no input (disabled, no focus), frees whatever
// series it had and adds BarSeries1, which it returns (owned by the chart). The marks write values
// as "#,##0.##" with the separators of `settings`.
TBarSeries* ConfigureWeightChart(TChart& chart, const TFormatSettings& settings);
// The same with the separators given one by one.
TBarSeries* ConfigureWeightChart(TChart& chart, QChar decimalSeparator, QChar thousandSeparator);

// Replaces the points of `series` with the four weights MINIMAL, IDEAL, ACTUEL and MAXIMAL, in
// that order and in their colours.
void RefillWeightChart(TChartSeries& series, double minimal, double ideal, double actual, double maximal);

// Sets the chart's one title line to surname + " " + first name.
void SetWeightChartTitle(TChart& chart, const QString& surname, const QString& firstName);
