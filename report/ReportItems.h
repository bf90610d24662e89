#pragma once
// The printable items of a report band: labels, filled rectangles, pictures and the chart item.
//
// Every item sits at a fixed rectangle given in report pixels (96 per inch) from the top-left
// corner of its band, and paints itself in those units: the engine sets up the painter so that one
// unit is one report pixel whatever the device (an image at 96 dpi, a printer at 1200 dpi).

#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;
class TChart;

// Text drawn in report pixels: `Height` is the character height in pixels at 96 per inch.
struct TQRFont {
  QString Name = QStringLiteral("Arial");
  int Height = 13;
  bool Bold = false;
  QColor Color = Qt::black;

  // The QFont to draw with: pixel size `Height`, without hinting, so text keeps the same
  // proportions on a 96-dpi image and on a high-resolution printer.
  QFont ToQFont() const;
};

// The common part of every band item: a name and a fixed rectangle in report pixels.
class TQRPrintable {
public:
  TQRPrintable(QString name, const QRect& bounds) : FItemName(std::move(name)), FItemBounds(bounds) {}
  virtual ~TQRPrintable() = default;
  TQRPrintable(const TQRPrintable&) = delete;
  TQRPrintable& operator=(const TQRPrintable&) = delete;

  const QString& Name() const { return FItemName; }
  // Where the item paints, relative to its band's top-left corner.
  virtual QRect Bounds() const { return FItemBounds; }
  void SetBounds(const QRect& bounds) { FItemBounds = bounds; }

  // Paints the item; `painter` is in report pixels with the band's top-left corner at (0, 0).
  // Leaves the painter's state as it found it.
  virtual void Print(QPainter& painter) const = 0;

private:
  QString FItemName;
  QRect FItemBounds;
};

// A text label. A fixed-size label wraps its text at word boundaries (inside a word when one word
// is wider than the label) and never grows: lines that do not fit below the first are left out.
// An auto-sized label takes the size of its text, keeping its left edge, centre or right edge
// according to its alignment.
class TQRLabel : public TQRPrintable {
public:
  TQRLabel(QString name, const QRect& bounds) : TQRPrintable(std::move(name), bounds) {}

  QString Caption;
  TQRFont Font;
  // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter; lines are laid out from the top.
  Qt::Alignment Alignment = Qt::AlignLeft;
  bool AutoSize = false;
  bool WordWrap = true;
  bool Transparent = false;
  QColor Color = Qt::white;  // background, unless transparent
  // Long captions, for a fixed-size label. With a floor above 0, a caption that would not stand
  // whole on the label's first line is set smaller, a pixel at a time down to FitFloor pixels; at
  // the floor it takes up to FitLines lines (1 or 2), one font height apart from the label's top,
  // the second below the label's bottom edge when it needs to (the design gives two lines only
  // where the row below leaves that room), and what still does not fit ends with "…". A caption
  // that fits, or a floor of 0 (the default), prints as it always did.
  int FitFloor = 0;
  int FitLines = 1;

  // The rectangle the label occupies: its stored one, or the text's size when auto-sized.
  QRect Bounds() const override;
  // The caption broken into the lines the label prints, top to bottom (a fitted caption's lines
  // with their ellipsis).
  QStringList Lines() const;
  // The width in report pixels of each of those lines as printed.
  std::vector<double> LineWidths() const;

  void Print(QPainter& painter) const override;
};

// A rectangle filled with one colour (the rules of the report).
class TQRShape : public TQRPrintable {
public:
  TQRShape(QString name, const QRect& bounds, QColor color)
      : TQRPrintable(std::move(name), bounds), Color(color) {}

  QColor Color;

  void Print(QPainter& painter) const override;
};

// A picture drawn at its own size (in report pixels), centred in the item and clipped to it.
class TQRImage : public TQRPrintable {
public:
  TQRImage(QString name, const QRect& bounds) : TQRPrintable(std::move(name), bounds) {}

  QImage Picture;

  void Print(QPainter& painter) const override;
};

// The chart item: holds one chart of its own, drawn at the chart's size and scaled into the item's
// rectangle. The chart is created with the item's size and is never shown on screen.
class TQRChart : public TQRPrintable {
public:
  TQRChart(QString name, const QRect& bounds);
  ~TQRChart() override;

  // The item's chart (owned by the item; never null).
  TChart& Chart() const { return *FItemChart; }

  void Print(QPainter& painter) const override;

private:
  std::unique_ptr<TChart> FItemChart;
};
