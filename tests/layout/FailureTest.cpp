// Every failure of the layout library, with the exact class and message it reaches the caller with.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "layout/PRImages.h"
#include "layout/PRJpegImage.h"
#include "layout/PRLabels.h"
#include "layout/PRShapes.h"
#include "platform/Bitmap.h"
#include "platform/JpegImage.h"
#include "tests/layout/LayoutTestFiles.h"
#include "tests/layout/TestSheet.h"
#include "tests/support/FullDiskWriter.h"

namespace {

// Runs a table of actions that must fail in the layout library and compares what each one throws
// with the class and text its row expects. Failures builds the rows, with helpers for the repeated
// setups: an open report, a page ready to save, a printed label. Each action creates its own
// reports, pages and controls when it runs, so rows share nothing but the test folder, where their
// file names differ. The one test empties that folder first, then goes through the rows in order.
class TForm1 : public TWinControl {
public:
  // Ends up in the expected text "TPRPage can not set on TForm1", so the two must change together.
  std::string ClassName() const override { return "TForm1"; }
};

// Holds the class as a type_index because a type_info cannot be copied; ClassName is only printed
// when the classes differ.
struct ExpectedError {
  std::type_index Class;
  const char* ClassName;
  std::string Message;
};

// E cannot be deduced from the arguments, so the caller has to name it.
template <class E>
ExpectedError Raises(std::string message, const char* className) {
  return {typeid(E), className, std::move(message)};
}
// Takes the type and its printed name from one argument, so they cannot disagree:
// RAISES(ESaveError, m) becomes Raises<ESaveError>(m, "ESaveError").
#define RAISES(cls, message) Raises<cls>(message, #cls)

struct Failure {
  const char* What;
  // Runs after Failures has returned, so a lambda that needs one of its locals must capture it by
  // value, as the rows with missingFolder and folderTarget do.
  std::function<void()> Action;
  ExpectedError Expected;
};

// A report holding an open document with one page, its file name in the test folder.
void StartWithPage(TestSheet& sheet, const std::string& fileName) {
  // The document is left open on return: the row can still change the report, for instance its
  // byte writer, and calls FinishDocument itself to set off the failure.
  sheet.Report->SetFileName(fileName);
  sheet.Report->StartDocument();
  sheet.Report->RenderPage(*sheet.Page);
}

// Locked setters of an open report.
Failure Locked(const char* message, std::function<void(TPReport&)> change) {
  // The message serves both as the row's label in the test output and as the exact text expected.
  return {message,
          [change] {
            // No page or file name is needed, since the setter has to throw while the document is
            // merely open.
            TPReport report;
            report.StartDocument();
            change(report);
          },
          RAISES(EPdfInvalidOperation, message)};
}

// A label that prints in a sheet of its own.
void PrintLabel(const std::function<void(TPRLabel&)>& setUp) {
  TestSheet sheet;
  // The width matters to the justified row: two letters leave a single gap to fill across 1000
  // units, which takes a spacing beyond the limit of 300.
  auto* label = sheet.AddAt<TPRLabel>(0, 0, 1000, 19);
  label->SetCaption("AB");
  // Comes before Print so that the setting is in force when the label is drawn; the row passes
  // whether the setter or the printing throws.
  setUp(*label);
  sheet.Print();
}

std::vector<Failure> Failures() {
  // Nothing here creates this folder. The path is computed once because the error message must
  // quote it exactly as the report was given it.
  const std::string missingFolder = TestFilePath("no such folder/x.pdf");
  const std::string folderTarget = TestFilePath("a folder");
  return {
      {"finishing with no document",
       [] {
         // With a file name set, the document is the only thing lacking.
         TPReport report;
         report.SetFileName(TestFilePath("none.pdf"));
         report.FinishDocument();
       },
       RAISES(EInvalidOperation, "document is null..")},
      {"rendering with no document",
       [] {
         TPReport report;
         TPRPage page;
         report.RenderPage(page);
       },
       RAISES(EInvalidOperation, "document is null..")},
      Locked("SetAuthor --invalid operation.", [](TPReport& r) { r.SetAuthor("a"); }),
      Locked("SetCreationDate --invalid operation.", [](TPReport& r) { r.SetCreationDate(1); }),
      Locked("SetCreator --invalid operation.", [](TPReport& r) { r.SetCreator("c"); }),
      Locked("SetKeyWords --invalid operation.", [](TPReport& r) { r.SetKeywords("k"); }),
      Locked("SetModDate --invalid operation.", [](TPReport& r) { r.SetModDate(1); }),
      Locked("SetSubject --invalid operation.", [](TPReport& r) { r.SetSubject("s"); }),
      Locked("SetTitle --invalid operation.", [](TPReport& r) { r.SetTitle("t"); }),
      Locked("SetPageLayout --invalid operation.", [](TPReport& r) { r.SetPageLayout(plOneColumn); }),
      Locked("SetPageMode --invalid operation.", [](TPReport& r) { r.SetPageMode(pmUseThumbs); }),
      Locked("SetNonFullScreenPageMode --invalid operation.",
             [](TPReport& r) { r.SetNonFullScreenPageMode(pmFullScreen); }),
      Locked("SetUseOutlines --invalid operation.", [](TPReport& r) { r.SetUseOutlines(true); }),
      Locked("SetViewerPreference --invalid operation.", [](TPReport& r) { r.SetViewerPreference({}); }),
      {"finishing a document without a page",
       [] {
         TPReport report;
         report.SetFileName(TestFilePath("no page.pdf"));
         report.StartDocument();
         report.FinishDocument();
       },
       RAISES(EPdfInvalidOperation, "SaveToStream --there is no document to save.")},
      {"saving into a folder that does not exist",
       [missingFolder] {
         TestSheet sheet;
         StartWithPage(sheet, missingFolder);
         sheet.Report->FinishDocument();
       },
       RAISES(ESaveError, "Cannot create file \"" + missingFolder + "\". No such file or directory")},
      {"saving over a folder",
       [folderTarget] {
         // Puts a directory where the report wants to write its file; it must exist before
         // FinishDocument opens the target.
         std::filesystem::create_directory(folderTarget);
         TestSheet sheet;
         StartWithPage(sheet, folderTarget);
         sheet.Report->FinishDocument();
       },
       RAISES(ESaveError, "Cannot create file \"" + folderTarget + "\". Is a directory")},
      {"saving onto a full disk",
       [] {
         TestSheet sheet;
         StartWithPage(sheet, TestFilePath("full.pdf"));
         sheet.Report->SetByteWriter(FullDiskWriter(0));  // takes nothing, as /dev/full
         sheet.Report->FinishDocument();
       },
       RAISES(ESaveError, "Stream write error")},
      {"printing a page with no page to print into",
       [] {
         TPRPage page;
         TPRCanvas canvas;
         page.EmitPage(canvas);
       },
       RAISES(EPdfInvalidOperation, "TargetCanvas --no page is being printed.")},
      {"a font colour of no colour", [] { TPRLabel().SetFontColor(clNone); },
       RAISES(EPdfInvalidValue, "the color you selected is not allowed.")},
      {"a font colour above the colour bytes", [] { TPRLabel().SetFontColor(0x10000000); },
       RAISES(EPdfInvalidValue, "the color you selected is not allowed.")},
      {"a character spacing above 300", [] { PrintLabel([](TPRLabel& l) { l.SetCharSpace(301); }); },
       RAISES(EPdfInvalidValue, "SetCharSpace --invalid char space")},
      {"a character spacing below -30", [] { PrintLabel([](TPRLabel& l) { l.SetCharSpace(-31); }); },
       RAISES(EPdfInvalidValue, "SetCharSpace --invalid char space")},
      {"a justified spacing above 300", [] { PrintLabel([](TPRLabel& l) { l.SetAlignJustified(true); }); },
       RAISES(EPdfInvalidValue, "SetCharSpace --invalid char space")},
      {"a JPEG picture for a bitmap item",
       [] {
         TPicture picture;
         TJpegImage jpeg;
         // Gives the JPEG real content, converted from a small bitmap, so that the picture is
         // refused for its kind.
         jpeg.Assign(TBitmap(2, 2, pf24bit));
         picture.SetGraphic(jpeg);
         TPRImage().SetPicture(picture);
       },
       RAISES(Exception, "only bitmap image is allowed.")},
      {"a bitmap for a JPEG item",
       [] {
         // The expected French text is split after the accented letter because a hex escape would
         // otherwise take the following "e" as one more digit.
         TPicture picture;
         picture.SetGraphic(TBitmap(2, 2, pf24bit));
         TPRJpegImage().SetPicture(picture);
       },
       RAISES(Exception,
              "Seules les images jpeg sont autoris\xC3\xA9"
              "es !     ")},
      {"an item on a page",
       [] {
         TPRPage page;
         TPRRect rect;
         rect.SetParent(&page);
       },
       RAISES(Exception, "this component must set on TPRPanel")},
      {"an item on the main window",
       [] {
         TForm1 form;
         TPRLabel label;
         label.SetParent(&form);
       },
       RAISES(Exception, "this component must set on TPRPanel")},
      {"a layout panel on the main window",
       [] {
         TForm1 form;
         TPRLayoutPanel panel;
         panel.SetParent(&form);
       },
       RAISES(Exception, "TPRPage can not set on TForm1")},
      {"a grid panel on a plain container",
       [] {
         TWinControl container;
         TPRGridPanel grid;
         grid.SetParent(&container);
       },
       RAISES(Exception, "TPRPage can not set on TWinControl")},
      {"no columns", [] { TPRGridPanel().SetColCount(0); }, RAISES(Exception, "invalid colcount")},
      {"columns narrower than 10 units",
       [] {
         TPRGridPanel grid;
         // Set before the column count, which is judged against it: 50 / 6 is about 8.3 units a
         // column, under 10, while 5 columns would get exactly 10.
         grid.SetWidth(50);
         grid.SetColCount(6);
       },
       RAISES(Exception, "invalid colcount")},
      {"no rows", [] { TPRGridPanel().SetRowCount(0); }, RAISES(Exception, "invalid rowcount")},
      {"rows lower than 10 units", [] { TPRGridPanel().SetRowCount(11); },
       RAISES(Exception, "invalid rowcount")},
      {"the page of a panel on no page", [] { TPRPanel().OwningPage(); },
       RAISES(EInvalidCast, "Invalid class typecast")},
      {"the page of a panel on a plain container",
       [] {
         TWinControl container;
         TPRPanel panel;
         // Here a parent exists but is not a page, unlike the row before, where there is none;
         // both end in the same cast error.
         panel.SetParent(&container);
         panel.OwningPage();
       },
       RAISES(EInvalidCast, "Invalid class typecast")},
      {"the text width of a label on no panel", [] { TPRLabel().GetTextWidth(); },
       RAISES(EInvalidCast, "Invalid class typecast")},
      {"a picture item whose names are all taken",
       [] { SequentialImageName("P", 0, [](const std::string&) { return true; }); },
       RAISES(Exception, "image count over max value..")},
      {"a JPEG item whose random names are all taken",
       [] {
         // The generator keeps giving 1 and every name counts as taken, so the search has to give
         // up by itself instead of looping forever.
         RandomImageName(
             "J", [] { return 1; }, [](const std::string&) { return true; });
       },
       RAISES(Exception, "image count over max value..")},
  };
}

TEST(FailureTest, EveryFailureReachesTheCallerWithItsClassAndMessage) {
  // Keeps files left by an earlier run from changing the outcome of the saving rows.
  ClearTestFolder();
  for (const Failure& failure : Failures()) {
    SCOPED_TRACE(failure.What);
    try {
      failure.Action();
      // Reached only when the action returns normally; it records the failure and lets the loop go
      // on to the next row.
      ADD_FAILURE() << "nothing was raised";
    } catch (const std::exception& e) {
      // Through a reference, typeid gives the class actually thrown, so an exception derived from
      // the expected class does not pass.
      EXPECT_EQ(std::type_index(typeid(e)), failure.Expected.Class)
          << "expected " << failure.Expected.ClassName;
      // Compares the whole text, so the trailing spaces and the UTF-8 bytes of the French message
      // count too.
      EXPECT_EQ(std::string(e.what()), failure.Expected.Message);
    }
  }
}

}  // namespace
