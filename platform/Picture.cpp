#include "platform/Picture.h"

TPicture::TPicture(const TPicture& other) : Held(other.Held ? other.Held->Clone() : nullptr) {}

TPicture& TPicture::operator=(const TPicture& other) {
  if (this != &other) Held = other.Held ? other.Held->Clone() : nullptr;
  return *this;
}

void TPicture::SetGraphic(const TGraphic& graphic) { Held = graphic.Clone(); }

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) { Held = std::move(graphic); }
