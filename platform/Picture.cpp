/*
 * Fills a picture by cloning or taking over a graphic; empty sources leave it empty.
 */
#include "platform/Picture.h"

TPicture::TPicture(const TPicture& other) : FHeld(other.FHeld ? other.FHeld->Clone() : nullptr) {}

TPicture& TPicture::operator=(const TPicture& other) {
  if (this != &other) FHeld = other.FHeld ? other.FHeld->Clone() : nullptr;
  return *this;
}

// The clone is made before the old graphic is freed, so `graphic` may be the held one.
void TPicture::SetGraphic(const TGraphic& graphic) { FHeld = graphic.Clone(); }

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) { FHeld = std::move(graphic); }
