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

class DocumentBuilder {
public:
  DocumentBuilder(FuzzedDataProvider& data, TPdfDoc& doc) : Data(data), Doc(doc) {}

  void Step() {
    TPdfCanvas& canvas = *Doc.GetCanvas();
    switch (Data.ConsumeIntegralInRange(0, 13)) {
      case 0:
        Attempt([&] { Doc.AddPage(); });
        break;
      case 1:
        // Page sizes readers draw at their resolution in reasonable time.
        Attempt([&] { canvas.SetMediaWidth(Data.ConsumeIntegralInRange(1, 2000)); });
        Attempt([&] { canvas.SetMediaHeight(Data.ConsumeIntegralInRange(1, 2000)); });
        break;
      case 2:
        Attempt([&] { canvas.SelectFont(FontName(), FuzzedFloat(Data)); });
        break;
      case 3:
        Attempt([&] {
          const TPdfBounds box{FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data)};
          canvas.TextInRect(box, FuzzedBytes(Data, 80),
                            static_cast<TAlignment>(Data.ConsumeIntegral<std::uint8_t>()),
                            Data.ConsumeBool());
        });
        break;
      case 4:
        Attempt([&] { canvas.SetCharSpace(FuzzedFloat(Data)); });
        Attempt([&] { canvas.SetWordSpace(FuzzedFloat(Data)); });
        break;
      case 5:
        Attempt([&] {
          canvas.SaveGraphicsState();
          canvas.SetStrokeColor(Data.ConsumeIntegral<std::int32_t>());
          canvas.SetStrokeWidth(FuzzedFloat(Data));
          canvas.SetLineDash(Data.ConsumeBytes<std::uint8_t>(Data.ConsumeIntegralInRange(0, 6)),
                             Data.ConsumeIntegral<std::uint8_t>());
          canvas.BeginSubpath(FuzzedFloat(Data), FuzzedFloat(Data));
          canvas.AppendLine(FuzzedFloat(Data), FuzzedFloat(Data));
          if (Data.ConsumeBool()) canvas.CloseSubpath();
          Data.ConsumeBool() ? canvas.StrokePath() : canvas.CloseAndStrokePath();
          canvas.RestoreGraphicsState();
        });
        break;
      case 6:
        Attempt([&] {
          canvas.SetFillColor(Data.ConsumeIntegral<std::int32_t>());
          canvas.AppendRectangle(FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data));
          Data.ConsumeBool() ? canvas.FillPath() : canvas.CloseFillAndStrokePath();
        });
        break;
      case 7:
        AddImage();
        break;
      case 8:
        Attempt([&] {
          canvas.DrawXObject(ImageName(), FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data),
                             FuzzedFloat(Data));
        });
        break;
      case 9:
        Attempt([&] {
          canvas.DrawXObjectEx(ImageName(), FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data),
                               FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data),
                               FuzzedFloat(Data));
        });
        break;
      case 10:
        Attempt([&] {
          canvas.SaveGraphicsState();
          canvas.ConcatMatrix(FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data), FuzzedFloat(Data),
                              FuzzedFloat(Data), FuzzedFloat(Data));
          canvas.OpenTextObject();
          canvas.MoveTextPosition(FuzzedFloat(Data), FuzzedFloat(Data));
          canvas.ShowTextString(FuzzedBytes(Data, 40));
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
        Attempt([&] { static_cast<void>(canvas.MeasureText(FuzzedBytes(Data, 80))); });
        break;
    }
  }

private:
  std::string FontName() {
    if (Data.ConsumeIntegralInRange(0, 7) == 0) return FuzzedBytes(Data, 24);  // mostly refused
    return kFonts[Data.ConsumeIntegralInRange<std::size_t>(0, kFonts.size() - 1)];
  }

  std::string ImageName() {
    if (!Names.empty() && Data.ConsumeBool())
      return Names[Data.ConsumeIntegralInRange<std::size_t>(0, Names.size() - 1)];
    return FuzzedBytes(Data, 12);
  }

  void AddImage() {
    const std::string name = ImageName();
    Attempt([&] {
      TBitmap bitmap(Data.ConsumeIntegralInRange(0, 24), Data.ConsumeIntegralInRange(0, 24),
                     Data.ConsumeBool() ? pf8bit : pf24bit);
      for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
          bitmap.SetPixel(x, y,
                          {Data.ConsumeIntegral<std::uint8_t>(), Data.ConsumeIntegral<std::uint8_t>(),
                           Data.ConsumeIntegral<std::uint8_t>()});
      std::unique_ptr<TPdfImage> image;
      if (Data.ConsumeBool()) {
        image = MakeImageObject(bitmap, "Pdf-Bitmap");
      } else {
        TJpegImage jpeg;
        jpeg.SetGrayscale(Data.ConsumeBool());
        jpeg.Assign(bitmap);
        image = MakeImageObject(jpeg, "Pdf-Jpeg");
      }
      Doc.AddImage(name, std::move(image));
      Names.push_back(name);
    });
  }

  void Information() {
    TPdfInfo* info = Doc.GetInfo();
    const std::string text = FuzzedBytes(Data, 64);
    switch (Data.ConsumeIntegralInRange(0, 6)) {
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
        Attempt([&] { info->SetCreationDate(FuzzedDouble(Data)); });
        break;
      default:
        Attempt([&] { info->SetModDate(FuzzedDouble(Data)); });
        break;
    }
  }

  void Catalog() {
    TPdfCatalog* catalog = Doc.GetRoot();
    const auto value = Data.ConsumeIntegral<std::uint8_t>();
    switch (Data.ConsumeIntegralInRange(0, 3)) {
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
          for (int bit = 0; bit < 8; ++bit)
            if ((value >> bit) & 1) preferences.Include(static_cast<TPdfViewerPreference>(bit));
          catalog->SetViewerPreference(preferences);
        });
        break;
    }
  }

  FuzzedDataProvider& Data;
  TPdfDoc& Doc;
  std::vector<std::string> Names;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  TPdfDoc doc;
  doc.UseOutlines = data.ConsumeBool();
  doc.OpenDocument();
  if (data.ConsumeBool()) doc.AddPage();
  DocumentBuilder builder(data, doc);
  for (int steps = 0; steps < 64 && data.remaining_bytes() > 0; ++steps) builder.Step();

  std::ostringstream file;
  if (Attempt([&] { doc.SaveToStream(file); }) && GateThisOne()) CheckWithReaders(file.str());
  return 0;
}
