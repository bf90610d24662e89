/*
 * Limits a picture item to JPEG data and draws it at its own size or shrunk to fit. The graphic is
 * checked when stored and again when printed; printing first registers the image in the document,
 * then draws it by the name it got. One size calculation serves both the client rectangle and the
 * page, so the two centre the same area.
 */
#include "layout/PRJpegImage.h"

#include "layout/PRPage.h"
#include "layout/PReport.h"
#include "layout/detail/Rounding.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "platform/Exception.h"
#include "platform/JpegImage.h"

void TPRJpegImage::SetPicture(const TPicture& picture) {
  const TGraphic* graphic = picture.Graphic();
  if (graphic != nullptr && dynamic_cast<const TJpegImage*>(graphic) == nullptr)
    throw Exception("Seules les images jpeg sont autorisées !     ");
  StorePicture(picture);
}

const TGraphic* TPRJpegImage::PrintableGraphic() const {
  const auto* jpeg = dynamic_cast<const TJpegImage*>(Picture().Graphic());
  return jpeg != nullptr && !jpeg->Empty() ? jpeg : nullptr;
}

std::string TPRJpegImage::UnsharedImageName(const TPdfDoc& doc) const {
  return RandomImageName(
      Name(), [] { return RandomImageNumber(kImageNameTries); },
      [&doc](const std::string& name) { return doc.FindXObject(name) != nullptr; });
}

TSize TPRJpegImage::FittedSize() const {
  int w = Picture().Width();
  int h = Picture().Height();
  // The second test must see the height already reduced by the first. A 400 x 200 picture in a 100
  // x 30 item becomes 100 x 50, then 60 x 30.
  if (Width() < w) {
    h = RoundHalfEven(static_cast<double>(Width()) / w * h);
    w = Width();
  }
  if (Height() < h) {
    w = RoundHalfEven(static_cast<double>(Height()) / h * w);
    h = Height();
  }
  return {w, h};
}

TRect TPRJpegImage::ClientRect() const {
  const TSize fitted = FittedSize();
  const int left = (Width() - fitted.Width) / 2;
  const int top = (Height() - fitted.Height) / 2;
  return {left, top, left + fitted.Width, top + fitted.Height};
}

void TPRJpegImage::EmitItem(TPRCanvas& ACanvas, const TRect& ARect) {
  const TGraphic* graphic = PrintableGraphic();
  if (graphic == nullptr) return;
  TPdfCanvas& canvas = ACanvas.Target();
  const std::string name = RegisterImage(*canvas.GetDoc(), *graphic, "Pdf-Jpeg");
  if (!Stretch()) {
    DrawAtOwnSize(ACanvas, ARect, name, *graphic);
    return;
  }
  const TSize fitted = FittedSize();
  const int x = ARect.Left + (Width() - fitted.Width) / 2;
  const int top = ARect.Top + (Height() - fitted.Height) / 2;
  const int pageHeight = OwningPage()->Height();
  // The y passed is the picture's lower edge counted from the page's bottom: on a page 842 high, a
  // top of 100 and a fitted height of 30 give 712.
  canvas.DrawXObject(name, static_cast<float>(x), static_cast<float>(pageHeight - top - fitted.Height),
                     static_cast<float>(fitted.Width), static_cast<float>(fitted.Height));
}
