#pragma once
// The common base of the pictures the program handles (bitmaps and JPEG pictures), and the error
// raised when a picture cannot be built, read or converted.

#include <memory>

#include "platform/Exception.h"

// A picture that cannot be built, read or converted: a bad size, an unknown pixel format, JPEG data
// without a frame header, a truncated file. The message says which.
class EInvalidGraphic : public Exception {
  using Exception::Exception;
};

// A picture of some kind. Concrete kinds are TBitmap and TJpegImage; callers that need one kind
// find it with dynamic_cast.
class TGraphic {
public:
  virtual ~TGraphic() = default;

  // True when the picture holds no pixels (zero width or height, or no data).
  virtual bool Empty() const = 0;
  // The size in pixels; 0 for an empty picture.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // A deep copy of the same kind, owned by the caller.
  virtual std::unique_ptr<TGraphic> Clone() const = 0;

protected:
  TGraphic() = default;
  TGraphic(const TGraphic&) = default;
  TGraphic& operator=(const TGraphic&) = default;
};
