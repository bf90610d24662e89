#include "register/RegisterAddress.h"

#include <dlfcn.h>
#include <libpq-fe.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

QString HomeFolder(const char* variable, const char* fallback) {
  const QString set = qEnvironmentVariable(variable);
  // XDG folders given as relative paths are ignored, as every desktop program ignores them.
  if (!set.isEmpty() && QDir::isAbsolutePath(set)) return set;
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

// libpq, opened when a PostgreSQL address is first read rather than linked: linked, it and what it
// needs (TLS, Kerberos, LDAP: a dozen libraries) would load at every start of the program, window
// included. Qt's PostgreSQL driver loads the same library. The functions keep the types that
// libpq's own header declares.
struct TLibpq {
  decltype(&PQconninfoParse) ConninfoParse = nullptr;
  decltype(&PQconninfoFree) ConninfoFree = nullptr;
  decltype(&PQfreemem) FreeMem = nullptr;
};

const TLibpq* Libpq() {
  static const TLibpq* const loaded = []() -> const TLibpq* {
    void* library = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static TLibpq functions;
    functions.ConninfoParse =
        reinterpret_cast<decltype(&PQconninfoParse)>(::dlsym(library, "PQconninfoParse"));
    functions.ConninfoFree = reinterpret_cast<decltype(&PQconninfoFree)>(::dlsym(library, "PQconninfoFree"));
    functions.FreeMem = reinterpret_cast<decltype(&PQfreemem)>(::dlsym(library, "PQfreemem"));
    if (functions.ConninfoParse == nullptr || functions.ConninfoFree == nullptr ||
        functions.FreeMem == nullptr) {
      return nullptr;
    }
    return &functions;
  }();
  return loaded;
}

}  // namespace

TRegisterAddress RegisterAddressOf(const QString& text) {
  static const QRegularExpression postgres(
      QStringLiteral("^(postgresql://|postgres://|\\s*[A-Za-z_]+\\s*=)"));
  TRegisterAddress address;
  address.Text = text;
  address.Engine =
      postgres.match(text).hasMatch() ? TRegisterAddress::rePostgres : TRegisterAddress::reSqlite;
  return address;
}

QString DefaultRegisterPath() {
  return HomeFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/corpulix/registre.sqlite");
}

QString RegisterSettingsPath() {
  return HomeFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/corpulix/corpulix.conf");
}

TRegisterAddress ResolveRegisterAddress(const std::optional<QString>& commandLine) {
  if (commandLine) return RegisterAddressOf(*commandLine);
  const QString environment = qEnvironmentVariable("CORPULIX_REGISTRE");
  if (!environment.isEmpty()) return RegisterAddressOf(environment);
  const QString settingsPath = RegisterSettingsPath();
  if (QFileInfo::exists(settingsPath)) {
    const QSettings settings(settingsPath, QSettings::IniFormat);
    const QString set = settings.value(QStringLiteral("registre/adresse")).toString();
    if (!set.isEmpty()) return RegisterAddressOf(set);
  }
  TRegisterAddress address = RegisterAddressOf(DefaultRegisterPath());
  address.Engine = TRegisterAddress::reSqlite;
  address.Default = true;
  return address;
}

QString PostgresConnectOptions(const QString& address, QString& error) {
  const TLibpq* libpq = Libpq();
  if (libpq == nullptr) {
    error = QStringLiteral(
        "la bibliothèque de PostgreSQL (libpq.so.5) est introuvable : un registre PostgreSQL "
        "demande le paquet libqt6sql6-psql.");
    return {};
  }
  char* message = nullptr;
  const QByteArray bytes = address.toUtf8();
  PQconninfoOption* options = libpq->ConninfoParse(bytes.constData(), &message);
  if (options == nullptr) {
    QString reason =
        message != nullptr ? QString::fromUtf8(message).trimmed() : QStringLiteral("mémoire insuffisante");
    libpq->FreeMem(message);
    error = QStringLiteral("l'adresse du registre %1 n'est pas une adresse PostgreSQL lisible (%2).")
                .arg(QStringLiteral("« %1 »").arg(address), reason);
    return {};
  }
  QStringList parts;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (option->val == nullptr) continue;
    const QString value = QString::fromUtf8(option->val);
    // The driver turns every ";" of its options into a blank before libpq reads them.
    if (value.contains(QLatin1Char(';'))) {
      error = QStringLiteral("l'adresse du registre ne peut pas contenir de « ; » (paramètre %1).")
                  .arg(QString::fromUtf8(option->keyword));
      libpq->ConninfoFree(options);
      return {};
    }
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    parts << QStringLiteral("%1='%2'").arg(QString::fromUtf8(option->keyword), quoted);
  }
  libpq->ConninfoFree(options);
  return parts.join(QLatin1Char(' '));
}

QString DisplayedAddress(const TRegisterAddress& address) {
  if (address.Engine == TRegisterAddress::reSqlite) return address.Text;
  QString shown = address.Text;
  // postgresql://user:secret@host/... and password=secret
  shown.replace(QRegularExpression(QStringLiteral("^(postgres(ql)?://[^:@/]*):[^@/]*@")),
                QStringLiteral("\\1:***@"));
  shown.replace(QRegularExpression(QStringLiteral("(password\\s*=\\s*)('[^']*'|\\S+)")),
                QStringLiteral("\\1***"));
  return shown;
}
