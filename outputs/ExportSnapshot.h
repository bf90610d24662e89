#pragma once
// The chart snapshot of the exported sheet. The snapshot chart (Chart2, 457 x 337) takes the
// window chart's appearance and copies of its series, recoloured for paper, and is drawn straight
// into an image on white. The clipboard is never involved: what the user copied stays there.

#include <QImage>

class TChart;

// Gives a new chart the snapshot chart's design: 457 x 337 at (928, 24) of its parent, beyond the
// window's visible area, disabled, with one bar series. The window and the command line both
// draw their snapshot with a chart made so.
void DesignSnapshotChart(TChart& snapshot);

// Frees the series of `snapshot`, gives it the appearance of `source` and a clone of each of its
// series in their order, no background picture, a white chart and title background, and black
// bottom-axis labels and title. The size of `snapshot` stays its own.
void PrepareSnapshotChart(TChart& snapshot, const TChart& source);

// PrepareSnapshotChart, then `snapshot` drawn at its own size on a white background.
QImage RenderSnapshot(TChart& snapshot, const TChart& source);
