/*
 * Turns a report into painted pages and sends them to images, a PDF writer or a printer. Every
 * output path goes through Render, which asks OnNeedData for data, paints the one detail band and
 * asks again, so the handler changes the same band's items between two paintings. The caller
 * supplies an active painter and a way to start the next page. Printing adds job setup before this
 * and failure checks after it, and these rely on the painter having ended first.
 */
#include "report/ReportEngine.h"

#include <cmath>

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "report/PrintMessage.h"
#include "report/detail/PrintSpooler.h"

namespace {

constexpr double kReportPixelsPerInch = 96.0;
constexpr double kMillimetresPerInch = 25.4;

void SetReportRenderHints(QPainter& painter) {
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
}

// A blank A4 page at the report's own resolution.
QImage BlankPageImage() {
  const QSizeF millimetres = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
  const QSize size(
      static_cast<int>(std::lround(millimetres.width() / kMillimetresPerInch * kReportPixelsPerInch)),
      static_cast<int>(std::lround(millimetres.height() / kMillimetresPerInch * kReportPixelsPerInch)));
  QImage page(size, QImage::Format_RGB32);
  // 96 / 0.0254 rounds to 3780 dots per metre, which Qt reads back as 96 dpi, so the band is
  // painted here at scale 1.
  const int dotsPerMeter = static_cast<int>(std::lround(kReportPixelsPerInch / 0.0254));
  page.setDotsPerMeterX(dotsPerMeter);
  page.setDotsPerMeterY(dotsPerMeter);
  // A new QImage has uninitialised pixels.
  page.fill(Qt::white);
  return page;
}

}  // namespace

TQRPrintable* TQRBand::FindItem(const QString& name) const {
  // With duplicate names, the item added first is found.
  for (const auto& item : FItems)
    if (item->Name() == name) return item.get();
  return nullptr;
}

void TQRBand::Print(QPainter& painter) const {
  painter.fillRect(QRect(QPoint(0, 0), FBandSize), Color);
  for (const auto& item : FItems) item->Print(painter);
}

TQuickRep::TQuickRep(const QString& bandName, const QSize& bandSize) : FBand(bandName, bandSize) {}

bool TQuickRep::RequestData(bool moreData) {
  // Without a handler the flag comes back as passed: true, then false, so the band prints exactly
  // once.
  if (OnNeedData) OnNeedData(*this, moreData);
  return moreData;
}

void TQuickRep::PaintBandAt(QPainter& painter, double deviceTop) const {
  const QPaintDevice& device = *painter.device();
  const double marginLeft = std::round(MarginMillimetres / kMillimetresPerInch * device.logicalDpiX());
  painter.save();
  // Translating before scaling keeps the margin in device pixels: at 1200 dpi, 10 mm is 472 pixels
  // and the scale is 12.5.
  painter.translate(marginLeft, deviceTop);
  painter.scale(device.logicalDpiX() / kReportPixelsPerInch, device.logicalDpiY() / kReportPixelsPerInch);
  FBand.Print(painter);
  painter.restore();
}

int TQuickRep::Render(QPainter& painter, const std::function<bool()>& nextPage) {
  const QPaintDevice& device = *painter.device();
  // Margins are whole device pixels, so that on a 96-dpi image the items fall on pixel edges.
  const double marginTop = std::round(MarginMillimetres / kMillimetresPerInch * device.logicalDpiY());
  const double pageBottom = device.height() - marginTop;
  const double bandHeight = FBand.Size().height() * device.logicalDpiY() / kReportPixelsPerInch;

  int pages = 0;
  double top = marginTop;
  bool moreData = RequestData(true);
  while (moreData) {
    // The painter already stands on the first page, so the first band calls no nextPage. On a
    // 96-dpi A4 image the margin is 38 and the bottom 1085: 500-pixel bands go at 38 and 538, and
    // the third, which would end at 1538, starts a page. A band taller than the page is still
    // painted at the top margin, as breaking there would only leave a blank page.
    if (pages == 0) {
      pages = 1;
    } else if (top > marginTop && top + bandHeight > pageBottom) {
      if (!nextPage()) return pages;
      ++pages;
      top = marginTop;
    }
    PaintBandAt(painter, top);
    top += bandHeight;
    moreData = RequestData(false);
  }
  if (pages == 0 && PrintIfEmpty) pages = 1;
  return pages;
}

std::vector<QImage> TQuickRep::RenderToImages() {
  std::vector<QImage> pages;
  pages.push_back(BlankPageImage());
  QPainter painter(&pages.back());
  SetReportRenderHints(painter);
  Render(painter, [&] {
    // The painter must let go of its image before push_back, which may move the images in memory.
    // Beginning again resets the render hints.
    painter.end();
    pages.push_back(BlankPageImage());
    if (!painter.begin(&pages.back())) return false;
    SetReportRenderHints(painter);
    return true;
  });
  painter.end();
  return pages;
}

void TQuickRep::ConfigurePrinter(QPrinter& printer) const {
  printer.setDocName(ReportTitle);
  // Full page puts the origin at the paper's corner, so the margins Render adds are not counted
  // twice.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  printer.setCopyCount(1);
  printer.setPrintRange(QPrinter::AllPages);
  printer.setPaperSource(QPrinter::Auto);
  printer.setDuplex(QPrinter::DuplexNone);
  printer.setColorMode(QPrinter::Color);
}

void TQuickRep::ShowPrintMessage(const QString& message) const {
  if (FMessageHandler)
    FMessageHandler(message);
  else
    ::ShowPrintMessage(message);
}

bool TQuickRep::PrintOn(QPagedPaintDevice& device, const QString& deviceName) {
  QPainter painter;
  if (!painter.begin(&device)) {
    ShowPrintMessage(JobNotStartedText(deviceName));
    return false;
  }
  SetReportRenderHints(painter);
  bool pageStarted = true;
  // Render returns only a page count, so the lambda keeps newPage's result for the check below.
  Render(painter, [&] { return pageStarted = device.newPage(); });
  const bool sent = painter.end();
  if (!pageStarted || !sent) {
    ShowPrintMessage(JobFailedText(deviceName));
    return false;
  }
  return true;
}

bool TQuickRep::Print() {
  const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
  if (defaultPrinter.isNull()) {
    // No printer is also what a print service that does not answer looks like: tell them apart, so
    // that nobody goes looking for a printer to install.
    ShowPrintMessage(PrintServiceAnswers() ? NoPrinterText() : PrintServiceSilentText());
    return false;
  }
  return Print(defaultPrinter);
}

bool TQuickRep::Print(const QPrinterInfo& printerInfo) {
  QPrinter printer(printerInfo, QPrinter::HighResolution);
  ConfigurePrinter(printer);
  if (!PrintOn(printer, printerInfo.printerName())) return false;
  // Asked right after PrintOn, on the same thread, because the answer concerns that thread's last
  // request; another one in between would replace it.
  const QString refusal = LastSpoolerRefusal();
  if (refusal.isEmpty() && printer.printerState() != QPrinter::Error) return true;
  ShowPrintMessage(JobRefusedText(printerInfo.printerName(), refusal));
  return false;
}
