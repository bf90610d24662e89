/*
 * Wraps a JPEG picture's own bytes in an image stream without decoding them, choosing the colour
 * space by the component count in the frame header.
 */
#include "pdf/detail/PdfJpegImage.h"

#include "platform/Exception.h"
#include "platform/JpegImage.h"

namespace {

// Three components, and any count other than 1 or 4, give DeviceRGB.
const char* ColorSpaceOf(const TJpegFrameHeader& frame) {
  switch (frame.Components) {
    case 1:
      return "DeviceGray";
    case 4:
      return "DeviceCMYK";
    default:
      return "DeviceRGB";
  }
}

}  // namespace

std::unique_ptr<TPdfImage> TPdfJpegImage::CreateImage(const TGraphic& picture) {
  const auto* jpeg = dynamic_cast<const TJpegImage*>(&picture);
  if (jpeg == nullptr) throw EPdfInvalidValue("only jpeg image is allowed.");
  RefuseEmptyImage(*jpeg);

  auto image = std::make_unique<TPdfImage>(nullptr);
  image->Data = jpeg->Data();
  TPdfDictionary& dict = image->Dict;
  dict.Put("Type", std::make_unique<TPdfName>("XObject"));
  dict.Put("Subtype", std::make_unique<TPdfName>("Image"));
  dict.Put("ColorSpace", std::make_unique<TPdfName>(ColorSpaceOf(jpeg->FrameHeader())));
  dict.Put("Width", std::make_unique<TPdfNumber>(jpeg->Width()));
  dict.Put("Height", std::make_unique<TPdfNumber>(jpeg->Height()));
  dict.Put("BitsPerComponent", std::make_unique<TPdfNumber>(8));
  // The Filter array is there because TPdfStream's constructor puts it in; on writing, AppendHead
  // takes out just a FlateDecode name, so this one stays.
  dict.LookupArray("Filter")->Append(std::make_unique<TPdfName>("DCTDecode"));
  return image;
}
