#pragma once
// Picture items. A picture item registers its picture as an image XObject of the document and
// paints it into its rectangle. Shared items (the default) register under their component name,
// so items of one name share one image object per document; the others take a name of their own,
// the component name followed by a number that no image of the document uses yet.

#include <functional>
#include <string>

#include "layout/PRItems.h"
#include "platform/Picture.h"

class TGraphic;
class TPdfDoc;

// How many names an item tries before it gives up.
inline constexpr int kImageNameTries = 65535;

// True when the document already has an image of that name.
using TImageNameTaken = std::function<bool(const std::string& name)>;

// The first name `base` + n that is not taken, for n = start, start + 1, ... up to 65534 and then
// from 0, 65535 names in all. Throws Exception "image count over max value.." when all are taken.
std::string SequentialImageName(const std::string& base, int start, const TImageNameTaken& taken);
// The first name `base` + n that is not taken, n a fresh number from `next` (0 <= n < 65535) on
// each of 65535 tries. Throws Exception "image count over max value.." when every try was taken.
std::string RandomImageName(const std::string& base, const std::function<int()>& next,
                            const TImageNameTaken& taken);

// A uniformly drawn number, 0 <= n < bound, from the generator that picture items seed from the
// clock when they are made.
int RandomImageNumber(int bound);

class TPRImage : public TPRItem {
public:
  // No picture, shared, stretched; reseeds the random generator from the clock.
  TPRImage();
  std::string ClassName() const override { return "TPRImage"; }

  // The picture, owned by the item: empty, or one graphic.
  const TPicture& Picture() const { return FPicture; }
  // Takes a copy of `picture` and repaints. Throws Exception "only bitmap image is allowed." for a
  // graphic that is not a bitmap; the item then keeps its picture. An empty picture is taken.
  virtual void SetPicture(const TPicture& picture);

  bool SharedImage() const { return FSharedImage; }
  void SetSharedImage(bool shared) { FSharedImage = shared; }
  // Stretched, the picture fills the item; otherwise it keeps its own size (one pixel per point),
  // its top-left corner at the item's, cut off at the item's edges.
  bool Stretch() const { return FStretch; }
  void SetStretch(bool stretch);

  // Nothing unless the picture holds a bitmap that is not empty. Otherwise the bitmap becomes
  // (or, shared, is found as) an image of the document, made by "Pdf-Bitmap", and is painted.
  // Errors of the image making and of the name search pass through.
  void EmitItem(TPRCanvas& ACanvas, const TRect& ARect) override;

protected:
  // The graphic to print: the picture's graphic when it is of the item's kind and not empty.
  virtual const TGraphic* PrintableGraphic() const;
  // The name of a new image of an unshared item in `doc`.
  virtual std::string UnsharedImageName(const TPdfDoc& doc) const;
  // Registers the graphic (once per name when shared) and returns its resource name.
  std::string RegisterImage(TPdfDoc& doc, const TGraphic& graphic, const std::string& creatorName) const;
  // Paints the image at its own size, clipped to the item.
  void DrawAtOwnSize(TPRCanvas& ACanvas, const TRect& ARect, const std::string& name,
                     const TGraphic& graphic) const;
  // The picture stored without checks, for the setters of the classes below.
  void StorePicture(const TPicture& picture);

private:
  TPicture FPicture;
  bool FSharedImage = true;
  bool FStretch = true;
};
