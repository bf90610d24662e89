#include "report/ReportItems.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include "chart/Chart.h"
#include "platform/TextFit.h"

QFont TQRFont::ToQFont() const {
  QFont font(Name);
  font.setPixelSize(Height);
  font.setBold(Bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

namespace {

// Wide enough that an auto-sized label never breaks a line; tall enough that every line fits.
constexpr double kUnlimitedWidth = 1e6;
constexpr double kUnlimitedHeight = 1e9;
// The length of the caption's start laid out first; four times more each time it is not enough.
constexpr qsizetype kFirstStart = 1024;

// Text is measured against a 96-dpi device, the report's own unit, so that the lines break at the
// same places on every output device.
QPaintDevice* ReportMetricsDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(96 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return &device;
}

// Room left for rounding when a line's bottom meets the label's.
constexpr double kFitTolerance = 0.01;

// Whether the line at index `index` fits whole in a label of height `height`; the first always does.
bool LineFits(int index, const QTextLine& line, double height) {
  return index == 0 || line.y() + line.height() <= height + kFitTolerance;
}

// A label's caption laid out in lines, each placed by the label's alignment. Unlimited width
// (auto-size) breaks only at line feeds. Lines are laid out down to the first that no longer fits
// in `height`, and only a start of the caption that holds that line whole is handed to the text
// layout: a caption of a million characters in a one-line label costs two short lines, not all.
class TLabelLayout {
public:
  TLabelLayout(const TQRLabel& label, double width, bool wrap, double height = kUnlimitedHeight)
      : FCaption(QString(label.Caption).replace(QLatin1Char('\n'), QChar::LineSeparator)),
        FLayout(QString(), label.Font.ToQFont(), ReportMetricsDevice()) {
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    FLayout.setTextOption(option);
    for (qsizetype start = kFirstStart;; start *= 4) {
      const bool whole = start >= FCaption.size();
      // Breaks and glyphs depend only on the text near them, so once the line that no longer fits
      // ends inside the start, the lines above it are those of the whole caption.
      if (LayOut(whole ? FCaption : FCaption.left(start), width, height) || whole) break;
    }
    PlaceLines(label, width);
  }
  // The lines a label of height `height` shows: those that fit whole, and always the first.
  int VisibleLineCount(double height) const {
    int count = 0;
    while (count < FLayout.lineCount() && LineFits(count, FLayout.lineAt(count), height)) ++count;
    return count;
  }

  double Width(int line) const { return FWidths[static_cast<std::size_t>(line)]; }
  double NaturalWidth() const {
    return FWidths.empty() ? 0 : *std::max_element(FWidths.begin(), FWidths.end());
  }
  double TotalHeight() const {
    const int n = FLayout.lineCount();
    if (n == 0) return 0;
    const QTextLine last = FLayout.lineAt(n - 1);
    return last.y() + last.height();
  }
  QString Text(int line) const {
    const QTextLine l = FLayout.lineAt(line);
    return FLayout.text().mid(l.textStart(), l.textLength()).trimmed();
  }
  void Draw(QPainter& painter, int line, const QPointF& origin) const {
    FLayout.lineAt(line).draw(&painter, origin + QPointF(FOffsets[static_cast<std::size_t>(line)], 0));
  }

private:
  // Lays `text` out line by line until a line does not fit in `height`; true when that line ends
  // before the end of `text` (so more text would not change the lines that fit).
  bool LayOut(const QString& text, double width, double height) {
    FLayout.setText(text);
    FLayout.beginLayout();
    double y = 0;
    bool stoppedInside = false;
    for (QTextLine line = FLayout.createLine(); line.isValid(); line = FLayout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
      if (!LineFits(FLayout.lineCount() - 1, line, height)) {
        stoppedInside = line.textStart() + line.textLength() < text.size();
        break;
      }
    }
    FLayout.endLayout();
    return stoppedInside;
  }

  // Blanks at the very end of the caption take room, so that a blank date "  /  /    " keeps its
  // separators where a typed date has them; blanks where a line breaks do not.
  void PlaceLines(const TQRLabel& label, double width) {
    const QString& text = FCaption;
    qsizetype trailing = 0;
    while (trailing < text.size() && text.at(text.size() - 1 - trailing).isSpace()) ++trailing;
    const QFontMetricsF metrics(FLayout.font(), ReportMetricsDevice());
    const double trailingWidth = metrics.horizontalAdvance(text.right(trailing));
    for (int i = 0; i < FLayout.lineCount(); ++i) {
      // Only the line that ends the caption carries its trailing blanks; with the layout stopped
      // early, the last line laid out need not be that one.
      const QTextLine line = FLayout.lineAt(i);
      const bool endsCaption = line.textStart() + line.textLength() >= text.size();
      const double lineWidth = line.naturalTextWidth() + (endsCaption ? trailingWidth : 0);
      FWidths.push_back(lineWidth);
      double offset = 0;
      if (label.Alignment & Qt::AlignRight) offset = width - lineWidth;
      if (label.Alignment & Qt::AlignHCenter) offset = (width - lineWidth) / 2;
      FOffsets.push_back(offset);
    }
  }

  QString FCaption;
  QTextLayout FLayout;
  std::vector<double> FWidths;
  std::vector<double> FOffsets;
};

// A fixed-size label's caption fitted to its width: the font and the lines, each placed by the
// label's alignment, one font height apart from the label's top.
struct TFittedLabel {
  QFont Font;
  QStringList Lines;
  std::vector<double> Widths;
  std::vector<double> Offsets;
  double LineHeight = 0;
  double Ascent = 0;
  // The rectangle the lines take, from the label's top-left corner.
  QRectF Block;
};

QFont FontOfHeight(const TQRFont& font, double height) {
  TQRFont sized = font;
  sized.Height = static_cast<int>(height);
  return sized.ToQFont();
}

// The fitted caption, or nothing when the label prints its caption as it always did: fitting off,
// auto-size, or a caption that stands whole on its first line at the design's size.
std::optional<TFittedLabel> FittedLabel(const TQRLabel& label, const QRect& bounds) {
  if (label.FitFloor <= 0 || label.AutoSize || label.FitFloor >= label.Font.Height) return std::nullopt;
  const QString& caption = label.Caption;
  if (caption.isEmpty() || caption.contains(QLatin1Char('\n'))) return std::nullopt;
  // Laid out in the label's own height, the designed caption stops at its second line, if any.
  const TLabelLayout designed(label, bounds.width(), label.WordWrap, bounds.height());
  if (designed.VisibleLineCount(kUnlimitedHeight) == 1 &&
      (label.WordWrap || designed.Width(0) <= bounds.width()))
    return std::nullopt;

  const QString ellipsis(QChar(0x2026));
  const TTextFitRule rule{static_cast<double>(bounds.width()), static_cast<double>(label.Font.Height),
                          static_cast<double>(label.FitFloor), 1, label.FitLines};
  const TTextMeasure measure = [&](std::size_t start, std::size_t length, bool withEllipsis, double size) {
    const QFontMetricsF metrics(FontOfHeight(label.Font, size), ReportMetricsDevice());
    QString text = caption.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(length));
    if (withEllipsis) text += ellipsis;
    return metrics.horizontalAdvance(text);
  };
  const auto at = [&](std::size_t i) { return caption.at(static_cast<qsizetype>(i)); };
  const TTextBreaks breaks{[&](std::size_t i) { return at(i).isSpace(); },
                           [&](std::size_t i) { return at(i) == QLatin1Char('-') || at(i) == QChar(0x2010); },
                           [&](std::size_t i) { return !at(i).isLowSurrogate() && !at(i).isMark(); }};
  const TFittedText fitted = FitText(static_cast<std::size_t>(caption.size()), rule, measure, breaks);

  TFittedLabel result;
  result.Font = FontOfHeight(label.Font, fitted.Size);
  const QFontMetricsF metrics(result.Font, ReportMetricsDevice());
  result.LineHeight = metrics.height();
  result.Ascent = metrics.ascent();
  for (const TFittedLine& line : fitted.Lines) {
    QString text = caption.mid(static_cast<qsizetype>(line.Start), static_cast<qsizetype>(line.Length));
    if (line.Ellipsis) text += ellipsis;
    const double width = metrics.horizontalAdvance(text);
    double offset = 0;
    if (label.Alignment & Qt::AlignRight) offset = bounds.width() - width;
    if (label.Alignment & Qt::AlignHCenter) offset = (bounds.width() - width) / 2;
    result.Lines << text;
    result.Widths.push_back(width);
    result.Offsets.push_back(offset);
  }
  result.Block = QRectF(0, 0, bounds.width(), result.LineHeight * static_cast<double>(result.Lines.size()));
  return result;
}

}  // namespace

QRect TQRLabel::Bounds() const {
  const QRect stored = TQRPrintable::Bounds();
  if (!AutoSize) return stored;
  const TLabelLayout layout(*this, kUnlimitedWidth, false);
  const int width = static_cast<int>(std::ceil(layout.NaturalWidth()));
  const int height = static_cast<int>(std::ceil(layout.TotalHeight()));
  int left = stored.left();
  if (Alignment & Qt::AlignHCenter) left += (stored.width() - width) / 2;
  if (Alignment & Qt::AlignRight) left = stored.left() + stored.width() - width;
  return QRect(left, stored.top(), width, height);
}

QStringList TQRLabel::Lines() const {
  const QRect bounds = Bounds();
  if (const auto fitted = FittedLabel(*this, bounds)) return fitted->Lines;
  const TLabelLayout layout(*this, bounds.width(), WordWrap && !AutoSize, bounds.height());
  QStringList lines;
  for (int i = 0; i < layout.VisibleLineCount(bounds.height()); ++i) lines << layout.Text(i);
  return lines;
}

std::vector<double> TQRLabel::LineWidths() const {
  const QRect bounds = Bounds();
  if (const auto fitted = FittedLabel(*this, bounds)) return fitted->Widths;
  const TLabelLayout layout(*this, bounds.width(), WordWrap && !AutoSize, bounds.height());
  std::vector<double> widths;
  for (int i = 0; i < layout.VisibleLineCount(bounds.height()); ++i) widths.push_back(layout.Width(i));
  return widths;
}

void TQRLabel::Print(QPainter& painter) const {
  const QRect bounds = Bounds();
  if (const auto fitted = FittedLabel(*this, bounds)) {
    painter.save();
    const QRectF block = fitted->Block.translated(bounds.topLeft()).united(QRectF(bounds));
    if (!Transparent) painter.fillRect(QRectF(bounds), Color);
    painter.setClipRect(block, Qt::IntersectClip);
    painter.setPen(Font.Color);
    painter.setFont(fitted->Font);
    for (qsizetype i = 0; i < fitted->Lines.size(); ++i) {
      const auto index = static_cast<std::size_t>(i);
      const QPointF baseline(bounds.left() + fitted->Offsets[index],
                             bounds.top() + fitted->Ascent + fitted->LineHeight * static_cast<double>(i));
      painter.drawText(baseline, fitted->Lines.at(i));
    }
    painter.restore();
    return;
  }
  painter.save();
  if (!Transparent) painter.fillRect(bounds, Color);
  painter.setClipRect(bounds, Qt::IntersectClip);
  painter.setPen(Font.Color);
  const TLabelLayout layout(*this, bounds.width(), WordWrap && !AutoSize, bounds.height());
  for (int i = 0; i < layout.VisibleLineCount(bounds.height()); ++i)
    layout.Draw(painter, i, bounds.topLeft());
  painter.restore();
}

void TQRShape::Print(QPainter& painter) const { painter.fillRect(Bounds(), Color); }

void TQRImage::Print(QPainter& painter) const {
  if (Picture.isNull()) return;
  const QRect bounds = Bounds();
  painter.save();
  painter.setClipRect(bounds, Qt::IntersectClip);
  const QPointF topLeft(bounds.left() + (bounds.width() - Picture.width()) / 2.0,
                        bounds.top() + (bounds.height() - Picture.height()) / 2.0);
  painter.drawImage(topLeft, Picture);
  painter.restore();
}

TQRChart::TQRChart(QString name, const QRect& bounds)
    : TQRPrintable(std::move(name), bounds), FItemChart(std::make_unique<TChart>()) {
  FItemChart->resize(bounds.size());
}

TQRChart::~TQRChart() = default;

void TQRChart::Print(QPainter& painter) const {
  const QRect bounds = Bounds();
  const QSize chartSize = FItemChart->size();
  if (chartSize.isEmpty() || bounds.isEmpty()) return;
  painter.save();
  painter.setClipRect(bounds, Qt::IntersectClip);
  painter.translate(bounds.topLeft());
  painter.scale(double(bounds.width()) / chartSize.width(), double(bounds.height()) / chartSize.height());
  FItemChart->Paint(painter, QRect(QPoint(0, 0), chartSize));
  painter.restore();
}
