#pragma once
// The process-wide registry from a registered name to a class, here a factory. Names are compared
// without regard to ASCII letter case. It is filled lazily: each module that registers classes
// (the PDF fonts, the image creators) enters them all on its own first lookup, through
// TClassRegistry::Ensure and a once flag of its own, and only reads afterwards. The registry itself
// takes no lock: the first lookups of two different modules must not run at the same time on two
// threads, and Register called directly must not race with anything.
//
// One registry serves several kinds of classes (the PDF fonts, the image creators): each entry
// keeps its factory type, and Find<Factory> only answers with entries of that type.

#include <any>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TClassRegistry {
public:
  // The one registry of the process.
  static TClassRegistry& Instance();

  // Runs `fill` exactly once per `once` flag, even when called from several places; modules call
  // this with their own registration routine before their first lookup.
  static void Ensure(std::once_flag& once, void (*fill)(TClassRegistry&));

  // Enters `factory` under `name`. A name registered twice keeps its first entry.
  template <class Factory>
  void Register(std::string name, Factory factory) {
    if (FindEntry(name) != nullptr) return;
    FEntries.push_back(TEntry{std::move(name), std::any(std::move(factory))});
  }

  // The factory of type Factory registered under `name` (any letter case), or nullptr when the
  // name is unknown or names a class of another kind.
  template <class Factory>
  const Factory* Find(std::string_view name) const {
    const TEntry* entry = FindEntry(name);
    return entry == nullptr ? nullptr : std::any_cast<Factory>(&entry->Factory);
  }

  // The registered names, in registration order.
  std::vector<std::string> Names() const;

private:
  struct TEntry {
    std::string Name;
    std::any Factory;
  };
  const TEntry* FindEntry(std::string_view name) const;

  std::vector<TEntry> FEntries;
};

// The registry's name before it took the T prefix of every type. The installed library promises
// source compatibility within a major version, and a program outside may register its own classes
// under the old name; it goes with the next major version.
using ClassRegistry [[deprecated("ClassRegistry is now TClassRegistry")]] = TClassRegistry;

// True when two names are equal regardless of ASCII letter case.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
