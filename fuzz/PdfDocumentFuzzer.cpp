// A whole document built from fuzzed calls and saved: pages of fuzzed sizes, text in boxes with
// every font, lines, rectangles, colours, dashes, transformed images from bitmaps and JPEG
// pictures, information texts and catalog settings, all with hostile values among the ordinary
// ones. The operators are called in well-formed groups (a path is built and then painted, a text
// object is opened and closed), so that whatever a reader refuses is the writer's doing. Every
// call works or throws one of the program's errors; every Nth saved file goes through the readers.

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "pdf/detail/PdfFonts.h"
#include "platform/Bitmap.h"
#include "platform/JpegImage.h"

namespace {

constexpr std::array<const char*, 12> kFonts = {
    "FixedWidth",  "FixedWidth-Bold", "FixedWidth-Italic", "FixedWidth-BoldItalic",
    "Arial",       "Arial-Bold",      "Arial-Italic",      "Arial-BoldItalic",
    "Times-Roman", "Times-Bold",      "Times-Italic",      "Times-BoldItalic"};

// Turns the input into document calls, one Step at a time. It holds only references to the
// provider and the document, so both must outlive it. What it remembers between steps is FNames,
// filled by AddImage and drawn from by ImageName, so that drawing steps can hit images that exist.
// The order of the draws gives an input its meaning: moving or adding one changes what a kept
// input builds.
class DocumentBuilder {
public:
  DocumentBuilder(FuzzedDataProvider& data, TPdfDoc& doc) : FData(data), FDoc(doc) {}

  void Step() {
    TPdfCanvas& canvas = *FDoc.GetCanvas();
    switch (FData.ConsumeIntegralInRange(0, 13)) {
      case 0:
        Attempt([&] { FDoc.AddPage(); });
        break;
      case 1:
        // Page sizes readers draw at their resolution in reasonable time.
        Attempt([&] { canvas.SetMediaWidth(FData.ConsumeIntegralInRange(1, 2000)); });
        // The height has its own Attempt, so it is still tried when the width is refused.
        Attempt([&] { canvas.SetMediaHeight(FData.ConsumeIntegralInRange(1, 2000)); });
        break;
      case 2:
        Attempt([&] { canvas.SelectFont(FontName(), FuzzedFloat(FData)); });
        break;
      case 3:
        Attempt([&] {
          const TPdfBounds box{FuzzedFloat(FData), FuzzedFloat(FData), FuzzedFloat(FData),
                               FuzzedFloat(FData)};
          // The alignment is cast from a whole byte, 0 to 255, so numbers that name no alignment
          // are passed too.
          canvas.TextInRect(box, FuzzedBytes(FData, 80),
                            static_cast<TAlignment>(FData.ConsumeIntegral<std::uint8_t>()),
                            FData.ConsumeBool());
        });
        break;
      case 4:
        Attempt([&] { canvas.SetCharSpace(FuzzedFloat(FData)); });
        Attempt([&] { canvas.SetWordSpace(FuzzedFloat(FData)); });
        break;
      case 5:
        Attempt([&] {
          // PDF allows no graphics state operators between building a path and painting it, so the
          // pen is set up before BeginSubpath. The save and restore keep these settings from
          // reaching later steps.
          canvas.SaveGraphicsState();
          canvas.SetStrokeColor(FData.ConsumeIntegral<std::int32_t>());
          canvas.SetStrokeWidth(FuzzedFloat(FData));
          canvas.SetLineDash(FData.ConsumeBytes<std::uint8_t>(FData.ConsumeIntegralInRange(0, 6)),
                             FData.ConsumeIntegral<std::uint8_t>());
          canvas.BeginSubpath(FuzzedFloat(FData), FuzzedFloat(FData));
          canvas.AppendLine(FuzzedFloat(FData), FuzzedFloat(FData));
          if (FData.ConsumeBool()) canvas.CloseSubpath();
          // Either choice paints the path, so the group does not end with one left open. Closing a
          // subpath that is already closed does nothing in PDF.
          FData.ConsumeBool() ? canvas.StrokePath() : canvas.CloseAndStrokePath();
          canvas.RestoreGraphicsState();
        });
        break;
      case 6:
        Attempt([&] {
          // No save and restore here: the fill colour stays in force for later steps. It still has
          // to come before the rectangle, which starts the path.
          canvas.SetFillColor(FData.ConsumeIntegral<std::int32_t>());
          canvas.AppendRectangle(FuzzedFloat(FData), FuzzedFloat(FData), FuzzedFloat(FData),
                                 FuzzedFloat(FData));
          FData.ConsumeBool() ? canvas.FillPath() : canvas.CloseFillAndStrokePath();
        });
        break;
      case 7:
        AddImage();
        break;
      case 8:
        Attempt([&] {
          canvas.DrawXObject(ImageName(), FuzzedFloat(FData), FuzzedFloat(FData), FuzzedFloat(FData),
                             FuzzedFloat(FData));
        });
        break;
      case 9:
        Attempt([&] {
          canvas.DrawXObjectEx(ImageName(), FuzzedFloat(FData), FuzzedFloat(FData), FuzzedFloat(FData),
                               FuzzedFloat(FData), FuzzedFloat(FData), FuzzedFloat(FData), FuzzedFloat(FData),
                               FuzzedFloat(FData));
        });
        break;
      case 10:
        Attempt([&] {
          // The matrix multiplies into the current one, so without the restore each such step
          // would distort all that follow. PDF forbids matrix changes, saves and restores inside a
          // text object, hence the nesting with the text object innermost.
          canvas.SaveGraphicsState();
          canvas.ConcatMatrix(FuzzedFloat(FData), FuzzedFloat(FData), FuzzedFloat(FData), FuzzedFloat(FData),
                              FuzzedFloat(FData), FuzzedFloat(FData));
          canvas.OpenTextObject();
          canvas.MoveTextPosition(FuzzedFloat(FData), FuzzedFloat(FData));
          canvas.ShowTextString(FuzzedBytes(FData, 40));
          canvas.CloseTextObject();
          canvas.RestoreGraphicsState();
        });
        break;
      case 11:
        Information();
        break;
      case 12:
        Catalog();
        break;
      default:
        Attempt([&] { static_cast<void>(canvas.MeasureText(FuzzedBytes(FData, 80))); });
        break;
    }
  }

private:
  // One draw in eight gives arbitrary bytes instead of a listed name. With the input used up the
  // draw is 0, which leads to an empty name.
  std::string FontName() {
    if (FData.ConsumeIntegralInRange(0, 7) == 0) return FuzzedBytes(FData, 24);  // mostly refused
    return kFonts[FData.ConsumeIntegralInRange<std::size_t>(0, kFonts.size() - 1)];
  }

  std::string ImageName() {
    // The emptiness test comes first because size() - 1 would wrap round to a huge index on an
    // empty list. Names of added images are mixed with arbitrary ones, so lookups both succeed and
    // miss, and AddImage may reuse a name.
    if (!FNames.empty() && FData.ConsumeBool())
      return FNames[FData.ConsumeIntegralInRange<std::size_t>(0, FNames.size() - 1)];
    return FuzzedBytes(FData, 12);
  }

  void AddImage() {
    const std::string name = ImageName();
    Attempt([&] {
      // A side may be 0, which tries empty bitmaps. A full 24 by 24 bitmap takes 1728 bytes of
      // input for its pixels; when the input runs short the remaining components are 0.
      TBitmap bitmap(FData.ConsumeIntegralInRange(0, 24), FData.ConsumeIntegralInRange(0, 24),
                     FData.ConsumeBool() ? pf8bit : pf24bit);
      for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
          bitmap.SetPixel(x, y,
                          {FData.ConsumeIntegral<std::uint8_t>(), FData.ConsumeIntegral<std::uint8_t>(),
                           FData.ConsumeIntegral<std::uint8_t>()});
      std::unique_ptr<TPdfImage> image;
      if (FData.ConsumeBool()) {
        image = MakeImageObject(bitmap, "Pdf-Bitmap");
      } else {
        TJpegImage jpeg;
        jpeg.SetGrayscale(FData.ConsumeBool());
        jpeg.Assign(bitmap);
        image = MakeImageObject(jpeg, "Pdf-Jpeg");
      }
      FDoc.AddImage(name, std::move(image));
      // Reached only when encoding and adding both succeeded, so the list holds no name that the
      // document refused. A name added twice is listed twice.
      FNames.push_back(name);
    });
  }

  // The text setters run outside Attempt: they must take any bytes, and an exception from one ends
  // the run as a crash. Only the two dates, which may be NaN or infinite, are allowed to be
  // refused.
  void Information() {
    TPdfInfo* info = FDoc.GetInfo();
    const std::string text = FuzzedBytes(FData, 64);
    switch (FData.ConsumeIntegralInRange(0, 6)) {
      case 0:
        info->SetTitle(text);
        break;
      case 1:
        info->SetAuthor(text);
        break;
      case 2:
        info->SetSubject(text);
        break;
      case 3:
        info->SetKeywords(text);
        break;
      case 4:
        info->SetCreator(text);
        break;
      case 5:
        Attempt([&] { info->SetCreationDate(FuzzedDouble(FData)); });
        break;
      default:
        Attempt([&] { info->SetModDate(FuzzedDouble(FData)); });
        break;
    }
  }

  void Catalog() {
    TPdfCatalog* catalog = FDoc.GetRoot();
    const auto value = FData.ConsumeIntegral<std::uint8_t>();
    switch (FData.ConsumeIntegralInRange(0, 3)) {
      case 0:
        Attempt([&] { catalog->SetPageLayout(static_cast<TPdfPageLayout>(value)); });
        break;
      case 1:
        Attempt([&] { catalog->SetPageMode(static_cast<TPdfPageMode>(value)); });
        break;
      case 2:
        Attempt([&] { catalog->SetNonFullScreenPageMode(static_cast<TPdfPageMode>(value)); });
        break;
      default:
        Attempt([&] {
          TPdfViewerPreferences preferences;
          // Each bit of the byte switches one preference: 5, binary 101, includes numbers 0 and 2,
          // and 0 passes an empty set.
          for (int bit = 0; bit < 8; ++bit)
            if ((value >> bit) & 1) preferences.Include(static_cast<TPdfViewerPreference>(bit));
          catalog->SetViewerPreference(preferences);
        });
        break;
    }
  }

  FuzzedDataProvider& FData;
  TPdfDoc& FDoc;
  std::vector<std::string> FNames;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  TPdfDoc doc;
  doc.UseOutlines = data.ConsumeBool();
  doc.OpenDocument();
  // Without this page the steps start on a document that has none, until one of them adds it.
  if (data.ConsumeBool()) doc.AddPage();
  DocumentBuilder builder(data, doc);
  // The test for remaining bytes matters as much as the cap of 64: an exhausted provider returns
  // the lowest value of a range, so every further step would be case 0 and add another page.
  for (int steps = 0; steps < 64 && data.remaining_bytes() > 0; ++steps) builder.Step();

  std::ostringstream file;
  // GateThisOne is asked only after a successful save, so refused documents use up no samples.
  // With the default of 50, the 1st, 51st and 101st saved documents are checked.
  if (Attempt([&] { doc.SaveToStream(file); }) && GateThisOne()) CheckWithReaders(file.str());
  return 0;
}
