#pragma once
// How the PDF writer finds a class it makes objects of (a font, an image creator) by its
// registered name: the kind's registration runs first, once per process, then the process-wide
// registry answers for that kind of factory only.

#include <string_view>

#include "platform/ClassRegistry.h"

// The factory of type Factory registered under `name` (any letter case), or nullptr; `ensure`
// enters the kind's classes into the registry when that has not happened yet.
template <class Factory>
const Factory* FindRegisteredClass(void (*ensure)(), std::string_view name) {
  ensure();
  return TClassRegistry::Instance().Find<Factory>(name);
}
