#include "report/detail/PrintSpooler.h"

#include <cups/cups.h>
#include <cups/http.h>
#include <cups/ipp.h>

namespace {

// The time a connection may take before the service counts as silent.
constexpr int kConnectMs = 3000;

}  // namespace

bool PrintServiceAnswers() {
  http_t* connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                                    /*blocking=*/1, kConnectMs, /*cancel=*/nullptr);
  if (connection == nullptr) return false;
  httpClose(connection);
  return true;
}

QString LastSpoolerRefusal() {
  const ipp_status_t status = cupsLastError();
  // Statuses from client-error-bad-request on are the spooler's refusals (client and server errors).
  if (status < IPP_STATUS_ERROR_BAD_REQUEST) return QString();
  const char* reason = cupsLastErrorString();
  if (reason == nullptr || *reason == '\0')
    return QStringLiteral("erreur %1").arg(static_cast<int>(status), 4, 16, QLatin1Char('0'));
  return QString::fromUtf8(reason);
}
