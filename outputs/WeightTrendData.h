#pragma once
// The weight trend chart's picture of a trend: the worksheet's figures and French texts
// (worksheet/WeightTrend.h) as the values the chart draws (chart/WeightTrendChart.h), for the
// register window, its print and its export alike.

#include "chart/WeightTrendChart.h"
#include "platform/FormatSettings.h"
#include "worksheet/WeightTrend.h"

// The chart's data for `trend`, its numbers written with the separators of `settings`: the
// visits, the band and ideal weight, and three figures beside the plot (the month's change, the
// six months' change, each in the alert colour with its flag when the loss reaches its threshold;
// the weight against the band, in the alert colour outside it and in green inside it).
TWeightTrendChartData WeightTrendData(const TWeightTrend& trend, const TFormatSettings& settings);
