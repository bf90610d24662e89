/*
 * Turns a picture item's bitmap into a named image of the PDF document and draws it in the item's
 * rectangle. EmitItem picks the graphic, has RegisterImage settle the name and add the image
 * object if needed, and only then draws, since the canvas finds the image by that name. Item
 * rectangles count y downwards from the page's top, so both ways of drawing subtract from the page
 * height.
 */
#include "layout/PRImages.h"

#include <chrono>
#include <random>
#include <vector>

#include "layout/PRPage.h"
#include "layout/PReport.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "platform/Bitmap.h"
#include "platform/Exception.h"

namespace {

// The numbers 0 to 65534 are as many as kImageNameTries, so a sequential search from within that
// range tests each one exactly once.
constexpr int kHighestImageNumber = 65534;

std::mt19937& ImageNameGenerator() {
  static std::mt19937 generator;
  return generator;
}

// The returned test holds `doc` by reference and must not outlive it.
TImageNameTaken TakenIn(const TPdfDoc& doc) {
  return [&doc](const std::string& name) { return doc.FindXObject(name) != nullptr; };
}

}  // namespace

// ---- names of unshared images ------------------------------------------------------------------

std::string SequentialImageName(const std::string& base, int start, const TImageNameTaken& taken) {
  int n = start;
  for (int tries = 0; tries < kImageNameTries; ++tries) {
    std::string name = base + std::to_string(n);
    if (!taken(name)) return name;
    // Wraps after the highest number: a start of 65533 tries 65533, 65534, 0, 1 and so on.
    n = n >= kHighestImageNumber ? 0 : n + 1;
  }
  throw Exception("image count over max value..");
}

std::string RandomImageName(const std::string& base, const std::function<int()>& next,
                            const TImageNameTaken& taken) {
  // Draws can repeat, so running out of tries does not prove that every number is taken.
  for (int tries = 0; tries < kImageNameTries; ++tries) {
    std::string name = base + std::to_string(next());
    if (!taken(name)) return name;
  }
  throw Exception("image count over max value..");
}

int RandomImageNumber(int bound) {
  // The distribution includes both ends, hence `bound - 1`; `bound` must be at least 1.
  return std::uniform_int_distribution<int>(0, bound - 1)(ImageNameGenerator());
}

// ---- TPRImage ----------------------------------------------------------------------------------

TPRImage::TPRImage() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  ImageNameGenerator().seed(static_cast<std::mt19937::result_type>(ticks));
}

void TPRImage::SetPicture(const TPicture& picture) {
  const TGraphic* graphic = picture.Graphic();
  // The cast also gives null for an empty picture, so the first test is what lets one through.
  if (graphic != nullptr && dynamic_cast<const TBitmap*>(graphic) == nullptr)
    throw Exception("only bitmap image is allowed.");
  StorePicture(picture);
}

void TPRImage::StorePicture(const TPicture& picture) {
  FPicture = picture;
  Repaint();
}

void TPRImage::SetStretch(bool stretch) {
  if (stretch == FStretch) return;
  FStretch = stretch;
  Repaint();
}

const TGraphic* TPRImage::PrintableGraphic() const {
  const auto* bitmap = dynamic_cast<const TBitmap*>(FPicture.Graphic());
  return bitmap != nullptr && !bitmap->Empty() ? bitmap : nullptr;
}

std::string TPRImage::UnsharedImageName(const TPdfDoc& doc) const {
  return SequentialImageName(Name(), RandomImageNumber(kHighestImageNumber), TakenIn(doc));
}

// An unshared name is already known to be free. A shared name that exists keeps its first image,
// even if this item holds another picture.
std::string TPRImage::RegisterImage(TPdfDoc& doc, const TGraphic& graphic,
                                    const std::string& creatorName) const {
  const std::string name = FSharedImage ? Name() : UnsharedImageName(doc);
  // A shared image is made once per document; later items of its name only draw it.
  if (!FSharedImage || doc.FindXObject(name) == nullptr)
    doc.AddImage(name, MakeImageObject(graphic, creatorName));
  return name;
}

void TPRImage::DrawAtOwnSize(TPRCanvas& ACanvas, const TRect& ARect, const std::string& name,
                             const TGraphic& graphic) const {
  // With page height 842, Top 100, a graphic 80 high and an item 50 high, the image's bottom lies
  // at 662 and the clip's at 692; both tops meet at 742.
  const int pageHeight = OwningPage()->Height();
  const auto left = static_cast<float>(ARect.Left);
  ACanvas.Target().DrawXObjectEx(name, left, static_cast<float>(pageHeight - ARect.Top - graphic.Height()),
                                 static_cast<float>(graphic.Width()), static_cast<float>(graphic.Height()),
                                 left, static_cast<float>(pageHeight - ARect.Top - Height()),
                                 static_cast<float>(Width()), static_cast<float>(Height()));
}

void TPRImage::EmitItem(TPRCanvas& ACanvas, const TRect& ARect) {
  const TGraphic* graphic = PrintableGraphic();
  if (graphic == nullptr) return;
  TPdfCanvas& canvas = ACanvas.Target();
  const std::string name = RegisterImage(*canvas.GetDoc(), *graphic, "Pdf-Bitmap");
  if (!FStretch) {
    DrawAtOwnSize(ACanvas, ARect, name, *graphic);
    return;
  }
  const int pageHeight = OwningPage()->Height();
  canvas.DrawXObject(name, static_cast<float>(ARect.Left), static_cast<float>(pageHeight - ARect.Bottom),
                     static_cast<float>(Width()), static_cast<float>(Height()));
}
