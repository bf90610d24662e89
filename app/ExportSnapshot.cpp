/*
 * Makes a copy of a chart in black on white and renders it to an image, leaving the source chart
 * as it is.
 */
#include "app/ExportSnapshot.h"

#include "chart/Chart.h"

void PrepareSnapshotChart(TChart& snapshot, const TChart& source) {
  // Drops the series of an earlier snapshot, so a reused chart does not gather them.
  snapshot.FreeAllSeries();
  snapshot.Assign(source);
  for (int i = 0; i < source.SeriesCount(); ++i) SetParentChart(source.Series(i)->Clone(), snapshot);
  snapshot.ClearBackImage();
  // The colours are set after Assign so that they replace those of the source.
  snapshot.SetChartColor(clWhite);
  snapshot.SetBottomAxisLabelsColor(clBlack);
  snapshot.SetTitleBackColor(clWhite);
  snapshot.SetTitleFontColor(clBlack);
}

QImage RenderSnapshot(TChart& snapshot, const TChart& source) {
  PrepareSnapshotChart(snapshot, source);
  return snapshot.CopyAsBitmap();
}
