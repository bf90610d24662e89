#pragma once
// The drawing that the program's windows share: colour values as the program stores them, the
// rounded window region, the horizontal gradient background and the white rounded outline.

#include <cstdint>

#include <QColor>
#include <QFont>
#include <QRegion>
#include <QString>

#include "platform/Color.h"

class QPainter;
class QRect;
class QWidget;

// A colour value of the program in the form style sheets take, "rgb(r, g, b)".
QString StyleSheetColor(TColor color);

// Liberation Sans, which stands in for Arial and MS Sans Serif, at a character height in pixels.
QFont ArialFont(int pixelSize, bool bold = false);

// The rounded rectangle covering columns [left, right) and rows [top, bottom) whose corners are
// quarters of a `ellipseWidth` x `ellipseHeight` ellipse, computed row by row so that every pixel
// is either wholly in or out. Used as a window mask.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// Fills `area` with a horizontal gradient from `start` at its left edge to `end` at its right edge.
void PaintHorizontalGradient(QPainter& painter, const QRect& area, const QColor& start, const QColor& end);

// A rounded-rectangle outline drawn inside `bounds` with a pen of `penWidth` pixels and corner
// ellipses of `ellipse` pixels, as the window's frame shape: the pen's outer edge touches the
// bounds.
void PaintRoundedOutline(QPainter& painter, const QRect& bounds, int penWidth, int ellipse,
                         const QColor& color);

// Whether windows get their rounded shape from transparent corners rather than from a window mask.
// On Wayland a client cannot shape its window: the mask only limits where the mouse reaches it, and
// the corners would show the window's background.
bool ShapesWithTransparency();

// Prepares `window` (before it is first shown) for the rounded shape that ShapeWindow gives it:
// with transparent corners where ShapesWithTransparency() holds; nothing to do elsewhere.
void PrepareRoundedWindow(QWidget& window);

// Gives `window` the rounded shape `region`: its mask everywhere (where the mouse reaches it); the
// window's paint event must then paint inside the region only when ShapesWithTransparency() holds,
// as ClipToShape does.
void ShapeWindow(QWidget& window, const QRegion& region);

// Clips `painter` to the window's shape (its mask) where the shape comes from transparency, so the
// corners stay transparent; elsewhere the window system cuts the corners and nothing changes.
void ClipToShape(QPainter& painter, const QWidget& window);
