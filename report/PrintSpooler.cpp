#include "report/detail/PrintSpooler.h"

#include <dlfcn.h>

namespace {

// The two entry points of libcups we need, with the library's C signatures.
using TLastErrorFunction = int (*)();
using TLastErrorStringFunction = const char* (*)();
using TServerFunction = const char* (*)();
using TPortFunction = int (*)();
// http_t* httpConnect2(host, port, addrlist, family, encryption, blocking, msec, cancel)
using TConnectFunction = void* (*)(const char*, int, void*, int, int, int, int, int*);
using TCloseFunction = void (*)(void*);

// The library's values for "any address family", "no encryption" and the time a connection may
// take before the service counts as silent.
constexpr int kAnyFamily = 0;     // AF_UNSPEC
constexpr int kNoEncryption = 1;  // HTTP_ENCRYPTION_NEVER
constexpr int kConnectMs = 3000;

// Statuses from 0x0400 on are the spooler's refusals (client and server errors).
constexpr int kFirstErrorStatus = 0x0400;

struct TCupsLibrary {
  TLastErrorFunction LastError = nullptr;
  TLastErrorStringFunction LastErrorString = nullptr;
  TServerFunction Server = nullptr;
  TPortFunction Port = nullptr;
  TConnectFunction Connect = nullptr;
  TCloseFunction Close = nullptr;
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
    found.Server = reinterpret_cast<TServerFunction>(dlsym(handle, "cupsServer"));
    found.Port = reinterpret_cast<TPortFunction>(dlsym(handle, "ippPort"));
    found.Connect = reinterpret_cast<TConnectFunction>(dlsym(handle, "httpConnect2"));
    found.Close = reinterpret_cast<TCloseFunction>(dlsym(handle, "httpClose"));
    return found;
  }();
  return library;
}

}  // namespace

bool PrintServiceAnswers() {
  const TCupsLibrary& cups = CupsLibrary();
  if (cups.Server == nullptr || cups.Port == nullptr || cups.Connect == nullptr || cups.Close == nullptr)
    return true;
  void* connection =
      cups.Connect(cups.Server(), cups.Port(), nullptr, kAnyFamily, kNoEncryption, 1, kConnectMs, nullptr);
  if (connection == nullptr) return false;
  cups.Close(connection);
  return true;
}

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
