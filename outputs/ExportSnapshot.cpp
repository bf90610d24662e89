/*
 * Turns the window's chart into an image for paper by refilling a second chart on each call; the
 * source chart is only read.
 */
#include "outputs/ExportSnapshot.h"

#include <memory>

#include "chart/Chart.h"

void DesignSnapshotChart(TChart& snapshot) {
  snapshot.setGeometry(928, 24, 457, 337);
  snapshot.setEnabled(false);
  snapshot.AddSeries(std::make_unique<TBarSeries>());
}

void PrepareSnapshotChart(TChart& snapshot, const TChart& source) {
  // Freed first, or the design's bar series and earlier clones would be drawn too.
  snapshot.FreeAllSeries();
  snapshot.Assign(source);
  for (int i = 0; i < source.SeriesCount(); ++i) SetParentChart(source.Series(i)->Clone(), snapshot);
  // After Assign, which brings the source's picture and colours.
  snapshot.ClearBackImage();
  snapshot.SetChartColor(clWhite);
  snapshot.SetBottomAxisLabelsColor(clBlack);
  snapshot.SetTitleBackColor(clWhite);
  snapshot.SetTitleFontColor(clBlack);
}

QImage RenderSnapshot(TChart& snapshot, const TChart& source) {
  PrepareSnapshotChart(snapshot, source);
  return snapshot.CopyAsBitmap();
}
