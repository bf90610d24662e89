#pragma once
// The report engine: a report made of one detail band of fixed items, laid out on A4 pages inside
// fixed margins and painted with QPainter on any device (an image for checking, the printer for
// real).
//
// Units: items are placed in report pixels, 96 per inch, from the band's top-left corner; the
// band sits at the top-left margin corner. The engine scales report pixels to the device's own
// resolution, so the same report prints the same page on a 96-dpi image and a 1200-dpi printer.

#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include "report/PrintMessage.h"
#include "report/ReportItems.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QPrinterInfo;
class TQuickRep;

// A detail band: a white rectangle of fixed size holding items that print in the order they were
// added. The band owns its items.
class TQRBand {
public:
  TQRBand(QString name, const QSize& size) : FBandName(std::move(name)), FBandSize(size) {}
  TQRBand(const TQRBand&) = delete;
  TQRBand& operator=(const TQRBand&) = delete;

  const QString& Name() const { return FBandName; }
  QSize Size() const { return FBandSize; }
  QColor Color = Qt::white;

  // Creates an item with `args`, adds it after the band's items and returns it (owned by the band).
  template <class TItem, class... TArgs>
  TItem* Add(TArgs&&... args) {
    auto item = std::make_unique<TItem>(std::forward<TArgs>(args)...);
    TItem* added = item.get();
    FItems.push_back(std::move(item));
    return added;
  }

  int ItemCount() const { return static_cast<int>(FItems.size()); }
  // The item at `index` (0 .. ItemCount() - 1), in printing order; not owned by the caller.
  TQRPrintable* Item(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }
  // The item named `name`, or nullptr.
  TQRPrintable* FindItem(const QString& name) const;

  // Paints the band's background and its items; `painter` is in report pixels with the band's
  // top-left corner at (0, 0).
  void Print(QPainter& painter) const;

private:
  QString FBandName;
  QSize FBandSize;
  std::vector<std::unique_ptr<TQRPrintable>> FItems;
};

// The data request: the engine sets `moreData` to true before the first request and to false
// after each detail band, and prints a band as long as the flag is true after a request.
using TQRNeedDataEvent = std::function<void(TQuickRep& sender, bool& moreData)>;

// A report on A4 portrait paper with one detail band.
class TQuickRep {
public:
  // A report whose detail band, named `bandName`, has `bandSize` in report pixels.
  TQuickRep(const QString& bandName, const QSize& bandSize);
  TQuickRep(const TQuickRep&) = delete;
  TQuickRep& operator=(const TQuickRep&) = delete;

  // Names the print job.
  QString ReportTitle;
  // Margins on each side of the paper.
  double MarginMillimetres = 10.0;
  // With no band at all, still print one blank page.
  bool PrintIfEmpty = true;
  TQRNeedDataEvent OnNeedData;

  TQRBand& DetailBand() { return FBand; }
  const TQRBand& DetailBand() const { return FBand; }

  // Runs the data requests and paints the pages with `painter`, which must be active on a device
  // the size of the paper. Between two pages `nextPage` is called to start a fresh page on that
  // device; when it returns false rendering stops. Returns the number of pages painted.
  int Render(QPainter& painter, const std::function<bool()>& nextPage);

  // The pages as white A4 images at 96 dpi (794 x 1123 pixels).
  std::vector<QImage> RenderToImages();

  // Prints one job on the system's default printer, named after ReportTitle: no dialog, no
  // preview, no progress window. When nothing can be printed (no printer installed, the job cannot
  // start or is refused) the user is told why and false is returned.
  bool Print();
  // The same on the printer `printerInfo`, which must not be null.
  bool Print(const QPrinterInfo& printerInfo);

  // Prints on `device` (a printer or a PDF writer), which the caller has set up; `deviceName`
  // names it in messages. Failures are told as for Print and give false.
  bool PrintOn(QPagedPaintDevice& device, const QString& deviceName);

  // Sets `printer` up for this report: A4 portrait at full page (the engine keeps the margins
  // itself), the job name, one copy, every page, automatic paper source, no duplex.
  void ConfigurePrinter(QPrinter& printer) const;

  // Tells the print messages to `handler` instead of the user's warning box; an empty handler
  // restores the box.
  void SetMessageHandler(TPrintMessageHandler handler) { FMessageHandler = std::move(handler); }

private:
  // Hides the free function of the same name in the report's code: every message goes through
  // the report's handler when it has one.
  void ShowPrintMessage(const QString& message) const;
  bool RequestData(bool moreData);
  void PaintBandAt(QPainter& painter, double deviceTop) const;

  TQRBand FBand;
  TPrintMessageHandler FMessageHandler;
};
