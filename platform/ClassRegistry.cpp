/*
 * Keeps named factories in a list searched from the front, so the earliest match wins, and lets
 * each module fill it once.
 */
#include "platform/ClassRegistry.h"

TClassRegistry& TClassRegistry::Instance() {
  static TClassRegistry registry;
  return registry;
}

void TClassRegistry::Ensure(std::once_flag& once, void (*fill)(TClassRegistry&)) {
  // If `fill` throws, the flag stays unset and the next call runs it again.
  std::call_once(once, fill, Instance());
}

std::vector<std::string> TClassRegistry::Names() const {
  std::vector<std::string> names;
  names.reserve(FEntries.size());
  for (const TEntry& e : FEntries) names.push_back(e.Name);
  return names;
}

const TClassRegistry::TEntry* TClassRegistry::FindEntry(std::string_view name) const {
  for (const TEntry& e : FEntries)
    if (SameTextIgnoringCase(e.Name, name)) return &e;
  return nullptr;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds only A to Z, whatever the locale; other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
