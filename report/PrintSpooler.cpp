#include "report/PrintSpooler.h"

#include <dlfcn.h>

namespace {

// The two entry points of libcups we need, with the library's C signatures.
using TLastErrorFunction = int (*)();
using TLastErrorStringFunction = const char* (*)();

// Statuses from 0x0400 on are the spooler's refusals (client and server errors).
constexpr int kFirstErrorStatus = 0x0400;

struct TCupsLibrary {
  TLastErrorFunction LastError = nullptr;
  TLastErrorStringFunction LastErrorString = nullptr;
};

const TCupsLibrary& CupsLibrary() {
  static const TCupsLibrary library = [] {
    TCupsLibrary found;
    // Qt's print support already loaded the library: this only finds it again.
    void* handle = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) handle = dlopen("libcups.so.2", RTLD_LAZY);
    if (handle == nullptr) return found;
    found.LastError = reinterpret_cast<TLastErrorFunction>(dlsym(handle, "cupsLastError"));
    found.LastErrorString = reinterpret_cast<TLastErrorStringFunction>(dlsym(handle, "cupsLastErrorString"));
    return found;
  }();
  return library;
}

}  // namespace

QString LastSpoolerRefusal() {
  const TCupsLibrary& cups = CupsLibrary();
  if (cups.LastError == nullptr) return QString();
  const int status = cups.LastError();
  if (status < kFirstErrorStatus) return QString();
  const char* reason = cups.LastErrorString != nullptr ? cups.LastErrorString() : nullptr;
  if (reason == nullptr || *reason == '\0')
    return QStringLiteral("erreur %1").arg(status, 4, 16, QLatin1Char('0'));
  return QString::fromUtf8(reason);
}
