#pragma once
// The JPEG picture item: its picture's JPEG data go into the PDF unchanged ("Pdf-Jpeg").
// Stretched, the picture keeps its proportions: it is shrunk to fit the item, never enlarged,
// and centred.

#include "layout/PRImages.h"

struct TSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

class TPRJpegImage : public TPRImage {
public:
  std::string ClassName() const override { return "TPRJpegImage"; }

  // Takes a copy of `picture` and repaints. Throws Exception "Seules les images jpeg sont
  // autorisées !     " for a graphic that is not a JPEG picture; the item then keeps its picture.
  // An empty picture is taken.
  void SetPicture(const TPicture& picture) override;

  // The picture's size fitted into the item: the width reduced to the item's width if wider
  // (the height in proportion, rounded), then the height reduced to the item's height if higher
  // (the width in proportion, rounded). (0, 0) without a picture.
  TSize FittedSize() const;
  // The fitted rectangle centred in the item, in the item's coordinates: where the screen shows
  // a stretched picture.
  TRect ClientRect() const override;

  // Nothing unless the picture holds a JPEG picture that is not empty; otherwise as for a bitmap
  // item, with the creator "Pdf-Jpeg", unshared names drawn at random, and a stretched picture
  // drawn at its fitted size, centred.
  void EmitItem(TPRCanvas& ACanvas, const TRect& ARect) override;

protected:
  const TGraphic* PrintableGraphic() const override;
  std::string UnsharedImageName(const TPdfDoc& doc) const override;
};
