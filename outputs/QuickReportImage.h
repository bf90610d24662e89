#pragma once
// The printed patient report: one A4 page with the title between two rules, the identity lines, a
// copy of the weight chart, the measurement and result lines, the "Remarques" banner above free
// space for handwritten remarks, and two footer lines. The main window builds it hidden for the
// first print and keeps it to the end; it fills the value labels and asks the report to print.

#include <string>
#include <vector>

#include "report/ReportEngine.h"
#include "report/ReportItems.h"
#include "worksheet/PatientRecord.h"

class TChart;

// Copies `source` with its series into the chart of `item`: the item's series are freed, the
// chart takes the source's appearance, then each source series is cloned, in order, into it.
// `source` is left unchanged.
void CopyChartToReport(const TChart& source, TQRChart& item);

class TQuickReportImage {
public:
  // `sourceChart` is the chart the report prints a copy of (not owned; it must outlive the report).
  // With none, the report's chart is printed as it stands.
  explicit TQuickReportImage(const TChart* sourceChart = nullptr);
  TQuickReportImage(const TQuickReportImage&) = delete;
  TQuickReportImage& operator=(const TQuickReportImage&) = delete;

  // The data request of the report: copies the source chart into QRChart1. It never changes
  // `moreData`, so the report prints exactly one detail band.
  void QuickRepNeedData(TQuickRep& sender, bool& moreData);

  // Puts the record's texts into the value labels, as they are. The body-mass index has no place
  // on the page.
  void CopyRecord(const TPatientRecord& record);

  // Prints the report on the default printer (see TQuickRep::Print). False when nothing was
  // printed; the user has then been told why.
  bool Print() { return QuickRep1.Print(); }

  // The report chart item's chart.
  TChart& QRDBChart1() const;

  TQuickRep QuickRep1;

  // The items of the detail band (owned by it), in printing order.
  TQRImage* QRImage1;
  TQRShape* QRShape3;
  TQRLabel* QRLabel1;
  TQRShape* QRShape1;
  TQRLabel* QRLabel14;
  TQRLabel* QRLabel2;  // surname
  TQRLabel* QRLabel15;
  TQRLabel* QRLabel3;  // first name
  TQRLabel* QRLabel16;
  TQRLabel* QRLabel4;  // birth date
  TQRLabel* QRLabel17;
  TQRLabel* QRLabel5;  // exam date
  TQRLabel* QRLabel20;
  TQRLabel* QRLabel25;  // sex
  TQRChart* QRChart1;
  TQRLabel* QRLabel26;
  TQRLabel* QRLabel6;  // height
  TQRLabel* QRLabel24;
  TQRLabel* QRLabel21;
  TQRLabel* QRLabel7;  // ideal weight
  TQRLabel* QRLabel28;
  TQRLabel* QRLabel27;
  TQRLabel* QRLabel8;  // current weight
  TQRLabel* QRLabel29;
  TQRLabel* QRLabel22;
  TQRLabel* QRLabel10;  // minimal weight
  TQRLabel* QRLabel30;
  TQRLabel* QRLabel23;
  TQRLabel* QRLabel12;  // maximal weight
  TQRLabel* QRLabel31;
  TQRLabel* QRLabel9;
  TQRLabel* QRLabel18;  // differential weight
  TQRLabel* QRLabel32;
  TQRLabel* QRLabel19;  // "Remarques" banner
  TQRLabel* QRLabel11;  // credit line
  TQRLabel* QRLabel13;  // version line

private:
  struct TRecordLabel {
    TQRLabel* Label;
    std::string TPatientRecord::*Field;
  };

  // Builds the band's items from the page's table, in printing order.
  void CreateItems();
  template <class T>
  T* Find(const char* name) const;

  const TChart* const FSourceChart;
  std::vector<TRecordLabel> FRecordLabels;
};
