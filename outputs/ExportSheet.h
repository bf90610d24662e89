#pragma once
// The exported patient sheet: the page template that "Exporter" fills and writes as a one-page PDF,
// and the report component that writes it. The template is the designed sheet of the program: a
// 794 x 1129 page with the banner down its left edge, the title between two black bars, the
// identity block, the chart snapshot, the measurement block with its units, the "Remarques" bar and
// the two footer lines. Every export replaces the texts of the value labels and the snapshot; the
// rest never changes.
//
// This header names the layout classes without including them, so the main window can hold the
// sheet beside its chart.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/SafeFileWrite.h"
#include "worksheet/PatientRecord.h"

class TBitmap;
class TPReport;
class TPRJpegImage;
class TPRLabel;
class TPRLayoutPanel;
class TPRPage;
class TPRRect;

// The stored JPEG data of the banner picture, from the program's resources. Throws Exception when
// the resource is missing.
std::string StoredBannerJpeg();

class TExportSheet {
public:
  // Builds the template with its design-time settings: the page, its panel and the 37 items in
  // their printing order, the banner picture loaded from `bannerJpeg` (kept byte for byte), and
  // the report component. Throws EInvalidGraphic when `bannerJpeg` is not a whole JPEG file.
  explicit TExportSheet(std::string bannerJpeg = StoredBannerJpeg());
  ~TExportSheet();
  TExportSheet(const TExportSheet&) = delete;
  TExportSheet& operator=(const TExportSheet&) = delete;

  // Puts the record's texts into their labels, in the program's 8-bit code page (a character that
  // it lacks becomes "?"). The body-mass index has no place on the sheet.
  void CopyRecord(const TPatientRecord& record);
  // Encodes `snapshot` as a colour JPEG of quality 80 and gives PRJpegImage1 a copy of it. Throws
  // EInvalidGraphic when the encoder refuses; the item then keeps its picture.
  void SetSnapshot(TBitmap snapshot);
  // Writes the sheet as a one-page PDF file at `path`: FileName, StartDocument, RenderPage(PRPage1),
  // FinishDocument. Errors pass through unchanged (see TPReport: a failed save leaves no file and
  // an existing file as it was). Says whether the save first repaired an interrupted one.
  TSaveResult Write(const std::string& path);

  // The owner of every component below (their names are the design's).
  TComponent Components;
  TPRPage* PRPage1;
  TPRLayoutPanel* PRLayoutPanel1;
  TPReport* PReport1;
  // The labels that receive the record's texts (the sheet's table says which text each shows).
  TPRLabel* PRLabel9;   // surname
  TPRLabel* PRLabel11;  // first name
  TPRLabel* PRLabel12;  // birth date
  TPRLabel* PRLabel13;  // exam date
  TPRLabel* PRLabel17;  // sex
  TPRLabel* PRLabel7;   // height
  TPRLabel* PRLabel59;  // ideal weight
  TPRLabel* PRLabel61;  // current weight
  TPRLabel* PRLabel69;  // minimal weight
  TPRLabel* PRLabel72;  // maximal weight
  TPRLabel* PRLabel65;  // differential weight
  // The chart snapshot and the banner.
  TPRJpegImage* PRJpegImage1;
  TPRJpegImage* PRJpegImage3;

private:
  struct TRecordLabel {
    TPRLabel* Label;
    std::string TPatientRecord::*Field;
  };

  void CreatePage();
  void CreateItems(std::string bannerJpeg);
  void CreateReport();
  template <class T>
  T* Find(const char* name) const;

  std::vector<TRecordLabel> FRecordLabels;
};
