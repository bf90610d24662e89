#pragma once
// The weight chart of the worksheet: Chart1 with its one bar series BarSeries1, the four weights
// minimal, ideal, current and maximal, left to right, titled with the patient's name.

#include <QChar>
#include <QString>

#include "chart/Chart.h"
#include "platform/FormatSettings.h"

// The bar colours of the four weights.
inline constexpr TColor clWeightMinimal = 25700;  // dark olive (100, 100, 0)
inline constexpr TColor clWeightIdeal = 33023;    // orange (255, 128, 0)
inline constexpr TColor clWeightActual = 168;     // dark red (168, 0, 0)
inline constexpr TColor clWeightMaximal = 25700;  // dark olive, like the minimal weight
// The background of the value marks (255, 255, 183).
inline constexpr TColor clWeightMarks = 12058623;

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
