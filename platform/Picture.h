#pragma once
// A picture container: holds at most one graphic (a bitmap or a JPEG picture) or nothing. Copying
// a container copies its graphic, so two containers never share one.

#include <memory>

#include "platform/Graphic.h"

class TPicture {
public:
  TPicture() = default;
  TPicture(const TPicture& other);
  TPicture& operator=(const TPicture& other);
  TPicture(TPicture&&) noexcept = default;
  TPicture& operator=(TPicture&&) noexcept = default;
  ~TPicture() = default;

  // The graphic held, owned by the container, or nullptr when there is none. Callers look for a
  // kind with dynamic_cast<const TBitmap*> or dynamic_cast<const TJpegImage*>.
  const TGraphic* Graphic() const { return FHeld.get(); }
  TGraphic* Graphic() { return FHeld.get(); }
  bool HasGraphic() const { return FHeld != nullptr; }

  // Holds a copy of `graphic`, dropping the one held before.
  void SetGraphic(const TGraphic& graphic);
  // Takes ownership of `graphic`; nullptr empties the container.
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // Drops the graphic.
  void Clear() { FHeld.reset(); }

  // The graphic's size in pixels; 0 without a graphic.
  int Width() const { return FHeld ? FHeld->Width() : 0; }
  int Height() const { return FHeld ? FHeld->Height() : 0; }

private:
  std::unique_ptr<TGraphic> FHeld;
};
