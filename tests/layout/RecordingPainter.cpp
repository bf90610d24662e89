/*
 * Turns each drawing call into a line of text and appends it to a list, so that tests compare
 * strings, not pixels. The helpers format colours, points, rectangles and pens, and the drawing
 * methods join their results. Lines stay in call order and are not cleared here, so a painter used
 * for two drawings holds both.
 */
#include "tests/layout/RecordingPainter.h"

#include <cstdio>

#include "platform/Graphic.h"

namespace {

std::string Hex(TColor color) {
  char text[16];
  // Zeros fill up to six digits, so 0xFF becomes "0000FF"; the cast gives %X the unsigned value it
  // requires.
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(color));
  return text;
}

std::string Point(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

std::string Rect(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

std::string Pen(const TLayoutPen& pen) {
  // The pen's style is the index into this table, so the names must keep the order of the style
  // values.
  static const char* const styles[] = {"solid",      "dash",  "dot",        "dashdot",
                                       "dashdotdot", "clear", "insideframe"};
  return Hex(pen.Color) + " " + std::to_string(pen.Width) + " " + styles[pen.Style];
}

}  // namespace

void RecordingPainter::DrawLine(TPoint from, TPoint to, const TLayoutPen& pen) {
  Calls.push_back("line " + Point(from) + " " + Point(to) + " " + Pen(pen));
}

void RecordingPainter::DrawPolyline(const std::vector<TPoint>& points, const TLayoutPen& pen) {
  std::string call = "poly";
  for (TPoint p : points) call += " " + Point(p);
  Calls.push_back(call + " " + Pen(pen));
}

void RecordingPainter::FillRect(const TRect& rect, TColor color) {
  Calls.push_back("fill " + Rect(rect) + " " + Hex(color));
}

void RecordingPainter::DrawText(int x, int y, std::string_view text, const TLayoutFont& font) {
  std::string call = "text " + std::to_string(x) + "," + std::to_string(y) + " [" + std::string(text) + "] " +
                     font.Face + " " + std::to_string(font.Size);
  if (font.Bold) call += " bold";
  if (font.Italic) call += " italic";
  Calls.push_back(call + " " + Hex(font.Color));
}

void RecordingPainter::DrawPicture(const TRect& rect, const TGraphic& picture) {
  Calls.push_back("picture " + Rect(rect) + " " + std::to_string(picture.Width()) + "x" +
                  std::to_string(picture.Height()));
}

void RecordingPainter::SetClipRect(const TRect& rect) { Calls.push_back("clip " + Rect(rect)); }

std::vector<std::string> RecordingPainter::Drawn() const {
  std::vector<std::string> drawn;
  // Searching back from position 0 matches at the start alone, so a drawn text that contains "clip
  // " is kept.
  for (const std::string& call : Calls)
    if (call.rfind("clip ", 0) != 0) drawn.push_back(call);
  return drawn;
}
