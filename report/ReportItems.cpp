#include "report/ReportItems.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include "chart/Chart.h"

QFont TQRFont::ToQFont() const {
  QFont font(Name);
  font.setPixelSize(Height);
  font.setBold(Bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

namespace {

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

// A label's caption laid out in lines, each placed by the label's alignment. Unlimited width
// (auto-size) breaks only at line feeds.
class TLabelLayout {
public:
  TLabelLayout(const TQRLabel& label, double width, bool wrap)
      : Layout(QString(label.Caption).replace(QLatin1Char('\n'), QChar::LineSeparator), label.Font.ToQFont(),
               ReportMetricsDevice()) {
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    Layout.setTextOption(option);
    Layout.beginLayout();
    double y = 0;
    for (QTextLine line = Layout.createLine(); line.isValid(); line = Layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    Layout.endLayout();
    PlaceLines(label, width);
  }

  // The lines a label of height `height` shows: those that fit whole, and always the first.
  int VisibleLineCount(double height) const {
    int count = 0;
    while (count < Layout.lineCount()) {
      const QTextLine line = Layout.lineAt(count);
      if (count > 0 && line.y() + line.height() > height + 0.01) break;
      ++count;
    }
    return count;
  }

  double Width(int line) const { return Widths[static_cast<std::size_t>(line)]; }
  double NaturalWidth() const { return Widths.empty() ? 0 : *std::max_element(Widths.begin(), Widths.end()); }
  double TotalHeight() const {
    const int n = Layout.lineCount();
    if (n == 0) return 0;
    const QTextLine last = Layout.lineAt(n - 1);
    return last.y() + last.height();
  }
  QString Text(int line) const {
    const QTextLine l = Layout.lineAt(line);
    return Layout.text().mid(l.textStart(), l.textLength()).trimmed();
  }
  void Draw(QPainter& painter, int line, const QPointF& origin) const {
    Layout.lineAt(line).draw(&painter, origin + QPointF(Offsets[static_cast<std::size_t>(line)], 0));
  }

private:
  // Blanks at the very end of the caption take room, so that a blank date "  /  /    " keeps its
  // separators where a typed date has them; blanks where a line breaks do not.
  void PlaceLines(const TQRLabel& label, double width) {
    const QString& text = Layout.text();
    qsizetype trailing = 0;
    while (trailing < text.size() && text.at(text.size() - 1 - trailing).isSpace()) ++trailing;
    const QFontMetricsF metrics(Layout.font(), ReportMetricsDevice());
    const double trailingWidth = metrics.horizontalAdvance(text.right(trailing));
    for (int i = 0; i < Layout.lineCount(); ++i) {
      const double lineWidth =
          Layout.lineAt(i).naturalTextWidth() + (i == Layout.lineCount() - 1 ? trailingWidth : 0);
      Widths.push_back(lineWidth);
      double offset = 0;
      if (label.Alignment & Qt::AlignRight) offset = width - lineWidth;
      if (label.Alignment & Qt::AlignHCenter) offset = (width - lineWidth) / 2;
      Offsets.push_back(offset);
    }
  }

  QTextLayout Layout;
  std::vector<double> Widths;
  std::vector<double> Offsets;
};

// Wide enough that an auto-sized label never breaks a line.
constexpr double kUnlimitedWidth = 1e6;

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
  const TLabelLayout layout(*this, bounds.width(), WordWrap && !AutoSize);
  QStringList lines;
  for (int i = 0; i < layout.VisibleLineCount(bounds.height()); ++i) lines << layout.Text(i);
  return lines;
}

std::vector<double> TQRLabel::LineWidths() const {
  const QRect bounds = Bounds();
  const TLabelLayout layout(*this, bounds.width(), WordWrap && !AutoSize);
  std::vector<double> widths;
  for (int i = 0; i < layout.VisibleLineCount(bounds.height()); ++i) widths.push_back(layout.Width(i));
  return widths;
}

void TQRLabel::Print(QPainter& painter) const {
  const QRect bounds = Bounds();
  painter.save();
  if (!Transparent) painter.fillRect(bounds, Color);
  painter.setClipRect(bounds, Qt::IntersectClip);
  painter.setPen(Font.Color);
  const TLabelLayout layout(*this, bounds.width(), WordWrap && !AutoSize);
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
    : TQRPrintable(std::move(name), bounds), ItemChart(std::make_unique<TChart>()) {
  ItemChart->resize(bounds.size());
}

TQRChart::~TQRChart() = default;

void TQRChart::Print(QPainter& painter) const {
  const QRect bounds = Bounds();
  const QSize chartSize = ItemChart->size();
  if (chartSize.isEmpty() || bounds.isEmpty()) return;
  painter.save();
  painter.setClipRect(bounds, Qt::IntersectClip);
  painter.translate(bounds.topLeft());
  painter.scale(double(bounds.width()) / chartSize.width(), double(bounds.height()) / chartSize.height());
  ItemChart->Paint(painter, QRect(QPoint(0, 0), chartSize));
  painter.restore();
}
