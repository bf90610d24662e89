#include "report/detail/PrintSpooler.h"

#include <cups/cups.h>
#include <cups/http.h>
#include <cups/ipp.h>
#include <dlfcn.h>

namespace {

// The time a connection may take before the service counts as silent.
constexpr int kConnectMs = 3000;

// libcups, opened when the spooler is first asked rather than linked: linked, it and what it needs
// (TLS, Kerberos, Avahi: about twenty libraries, 4 MiB resident) would load at every start of the
// program, though only printing asks it anything. Qt's print support loads the same library, so
// both see the one answer to the last job. The functions keep the types that libcups's own headers
// declare.
struct TLibcups {
  decltype(&cupsServer) Server = nullptr;
  decltype(&ippPort) Port = nullptr;
  decltype(&httpConnect2) Connect = nullptr;
  decltype(&httpClose) Close = nullptr;
  decltype(&cupsLastError) LastError = nullptr;
  decltype(&cupsLastErrorString) LastErrorString = nullptr;
};

template <class TFunction>
bool Resolve(void* library, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(::dlsym(library, name));
  return function != nullptr;
}

// The library, or nullptr when it cannot be opened (then no print service can answer either).
const TLibcups* Libcups() {
  static const TLibcups* const loaded = []() -> const TLibcups* {
    void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static TLibcups functions;
    const bool all = Resolve(library, "cupsServer", functions.Server) &&
                     Resolve(library, "ippPort", functions.Port) &&
                     Resolve(library, "httpConnect2", functions.Connect) &&
                     Resolve(library, "httpClose", functions.Close) &&
                     Resolve(library, "cupsLastError", functions.LastError) &&
                     Resolve(library, "cupsLastErrorString", functions.LastErrorString);
    return all ? &functions : nullptr;
  }();
  return loaded;
}

}  // namespace

bool PrintServiceAnswers() {
  const TLibcups* cups = Libcups();
  if (cups == nullptr) return false;
  http_t* connection = cups->Connect(cups->Server(), cups->Port(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                                     /*blocking=*/1, kConnectMs, /*cancel=*/nullptr);
  if (connection == nullptr) return false;
  cups->Close(connection);
  return true;
}

QString LastSpoolerRefusal() {
  const TLibcups* cups = Libcups();
  if (cups == nullptr) return QString();
  const ipp_status_t status = cups->LastError();
  // Statuses from client-error-bad-request on are the spooler's refusals (client and server errors).
  if (status < IPP_STATUS_ERROR_BAD_REQUEST) return QString();
  const char* reason = cups->LastErrorString();
  if (reason == nullptr || *reason == '\0')
    return QStringLiteral("erreur %1").arg(static_cast<int>(status), 4, 16, QLatin1Char('0'));
  return QString::fromUtf8(reason);
}
