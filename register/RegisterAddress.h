#pragma once
// Where the register is: a SQLite file (the default, one computer) or a PostgreSQL database named
// by a libpq address (a practice whose consulting rooms share one register).
//
// The address comes from, in this order: the command line's --registre, the environment variable
// CORPULIX_REGISTRE, the setting registre/adresse in $XDG_CONFIG_HOME/corpulix/corpulix.conf
// (~/.config when unset), and otherwise the default file
// $XDG_DATA_HOME/corpulix/registre.sqlite (~/.local/share when unset). An address is PostgreSQL
// when it is a URL (postgresql://..., postgres://...) or a libpq connection string (it starts with
// a keyword and "=": "service=corpulix", "host=cabinet.local dbname=corpulix"); anything else is a
// file path. Passwords are never in our settings: libpq reads ~/.pgpass and its service files.

#include <optional>

#include <QString>
#include <QStringList>

struct TRegisterAddress {
  enum TEngine { reSqlite, rePostgres };
  TEngine Engine = reSqlite;
  QString Text;          // the file path or the libpq address, as given
  bool Default = false;  // the default file: its folder is made (0700) when missing
};

// What `text` names, by the rule above.
TRegisterAddress RegisterAddressOf(const QString& text);

// The default file, from XDG_DATA_HOME or HOME.
QString DefaultRegisterPath();

// The settings file, from XDG_CONFIG_HOME or HOME.
QString RegisterSettingsPath();

// The address to use: `commandLine` when given, then the environment, the settings file, the
// default file.
TRegisterAddress ResolveRegisterAddress(const std::optional<QString>& commandLine);

// The libpq address turned into the key='value' options Qt's PostgreSQL driver hands libpq, or a
// French line in `error` when libpq does not read it.
QString PostgresConnectOptions(const QString& address, QString& error);

// The address for the user: a URL or connection string with any password masked.
QString DisplayedAddress(const TRegisterAddress& address);
