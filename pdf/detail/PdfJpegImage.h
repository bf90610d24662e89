#pragma once
// "Pdf-Jpeg": an image XObject holding a JPEG picture's complete file, byte for byte, with the
// filter DCTDecode. The data is never decoded, checked or altered here.

#include "pdf/PdfImages.h"

class TPdfJpegImage : public TPdfImageCreator {
public:
  // Throws EPdfInvalidValue "only jpeg image is allowed." unless `picture` is a TJpegImage, and
  // EPdfInvalidImageFormat for an empty picture (RefuseEmptyImage). The
  // colour space follows the frame header's component count: "DeviceRGB" for colour pictures (the
  // ones the program makes), "DeviceGray" for one component and "DeviceCMYK" for four, so that
  // the declared colour space always matches the data.
  std::unique_ptr<TPdfImage> CreateImage(const TGraphic& picture) override;
};
