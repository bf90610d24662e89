#pragma once
// A home folder of a test's own: HOME (and the XDG configuration folder inside it) point at a fresh
// temporary folder for the object's lifetime, so the export's folders can be made and checked.

#include <cstdlib>
#include <optional>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class FreshHome {
public:
  FreshHome() : FOldHome(Get("HOME")), FOldConfig(Get("XDG_CONFIG_HOME")) {
    setenv("HOME", QFile::encodeName(FFolder.path()).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(FFolder.filePath(".config")).constData(), 1);
  }
  ~FreshHome() {
    Restore("HOME", FOldHome);
    Restore("XDG_CONFIG_HOME", FOldConfig);
  }
  QString Path(const char* name) const { return QDir(FFolder.path()).filePath(QString::fromUtf8(name)); }
  void Make(const char* name) const { QDir(FFolder.path()).mkpath(QString::fromUtf8(name)); }

private:
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  QTemporaryDir FFolder;
  std::optional<std::string> FOldHome;
  std::optional<std::string> FOldConfig;
};
