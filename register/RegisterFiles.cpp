#include "register/RegisterFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/SafeFileWrite.h"
#include "register/RegisterTypes.h"

namespace {

QString Quoted(const QString& text) { return QStringLiteral("« %1 »").arg(text); }

QString SystemReason(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

[[noreturn]] void Unavailable(const QString& message) {
  throw ERegisterError(ERegisterError::rkUnavailable, message);
}

// mkdir -p with mode 0700 for every folder made, whatever the umask.
void MakeFolders(const QString& folder) {
  const QStringList parts = QDir::cleanPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString path;
  for (const QString& part : parts) {
    path += QLatin1Char('/') + part;
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0) {
      ::chmod(name.constData(), 0700);
    } else if (errno != EEXIST) {
      Unavailable(QStringLiteral("impossible de créer le dossier du registre %1 : %2.")
                      .arg(Quoted(path), SystemReason(errno)));
    }
  }
}

}  // namespace

QString UntrustedFileSystemName(long fsType) {
  // The magic numbers of linux/magic.h and of the file systems' own sources.
  switch (static_cast<unsigned long>(fsType) & 0xFFFFFFFFul) {
    case 0x6969:
      return QStringLiteral("NFS");
    case 0x517B:
      return QStringLiteral("SMB");
    case 0xFF534D42:
      return QStringLiteral("CIFS");
    case 0xFE534D42:
      return QStringLiteral("SMB2");
    case 0x5346414F:
      return QStringLiteral("AFS");
    case 0x6B414653:
      return QStringLiteral("AFS");
    case 0x73757245:
      return QStringLiteral("Coda");
    case 0x01021997:
      return QStringLiteral("9P");
    case 0x00C36400:
      return QStringLiteral("Ceph");
    case 0x65735546:
      return QStringLiteral("FUSE");
    case 0x47504653:
      return QStringLiteral("GPFS");
    case 0x0BD00BD0:
      return QStringLiteral("Lustre");
    default:
      return {};
  }
}

bool HasSqliteHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  return file.read(16) == QByteArray(kHeader, 16);
}

TRegisterFile PrepareRegisterFile(const QString& path, bool makeFolder) {
  TRegisterFile file;
  file.Path = QFileInfo(path).absoluteFilePath();
  const QString folder = QFileInfo(file.Path).absolutePath();
  if (makeFolder) MakeFolders(folder);
  const QByteArray folderName = QFile::encodeName(folder);
  struct statfs fileSystem {};
  if (::statfs(folderName.constData(), &fileSystem) != 0) {
    Unavailable(QStringLiteral("le dossier du registre %1 est inaccessible : %2.")
                    .arg(Quoted(folder), SystemReason(errno)));
  }
  const QString untrusted = UntrustedFileSystemName(static_cast<long>(fileSystem.f_type));
  if (!untrusted.isEmpty()) {
    Unavailable(
        QStringLiteral("le registre %1 est sur un système de fichiers réseau (%2), dont SQLite ne "
                       "peut pas se fier aux verrous : un registre partagé entre plusieurs postes "
                       "se place sur un serveur PostgreSQL (--registre postgresql://serveur/corpulix, "
                       "voir corpulix(1)).")
            .arg(Quoted(file.Path), untrusted));
  }
  const QByteArray name = QFile::encodeName(file.Path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) {
    if (errno != ENOENT) {
      Unavailable(QStringLiteral("le registre %1 est inaccessible : %2.")
                      .arg(Quoted(file.Path), SystemReason(errno)));
    }
    const int descriptor =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno != EEXIST) {
      Unavailable(QStringLiteral("impossible de créer le registre %1 : %2.")
                      .arg(Quoted(file.Path), SystemReason(errno)));
    }
    if (descriptor >= 0) {
      // The umask may have taken bits away, never added any: 0600 exactly. SQLite gives its
      // -wal and -shm files the mode of the database file.
      ::fchmod(descriptor, 0600);
      ::close(descriptor);
      const int folderDescriptor = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
      }
    }
    file.New = true;
    return file;
  }
  if (!S_ISREG(info.st_mode)) {
    Unavailable(
        QStringLiteral("%1 n'est pas un fichier : ce ne peut pas être un registre.").arg(Quoted(file.Path)));
  }
  if (info.st_size == 0) {
    file.New = true;
    return file;
  }
  if (!HasSqliteHeader(file.Path)) {
    Unavailable(QStringLiteral("%1 n'est pas un registre de Corpulix : le fichier est laissé tel quel.")
                    .arg(Quoted(file.Path)));
  }
  return file;
}

void SaveRegisterCopy(const QString& target, const std::function<void(const QString& copyPath)>& makeCopy,
                      const std::function<bool(const QString& path)>& isRegister) {
  const QString absolute = QFileInfo(target).absoluteFilePath();
  const QByteArray name = QFile::encodeName(absolute);
  struct stat info {};
  bool made = false;
  if (::stat(name.constData(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || (info.st_size > 0 && !isRegister(absolute))) {
      throw ERegisterError(
          ERegisterError::rkRefusedValue,
          QStringLiteral("%1 n'est pas un registre de Corpulix : la sauvegarde ne le remplace pas.")
              .arg(Quoted(target)));
    }
  } else if (errno == ENOENT) {
    // A new copy of the register is as private as the register: made 0600 here, its mode is kept
    // when the safe saving replaces it.
    const int descriptor =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      Unavailable(QStringLiteral("impossible de créer la sauvegarde %1 : %2.")
                      .arg(Quoted(target), SystemReason(errno)));
    }
    ::fchmod(descriptor, 0600);
    ::close(descriptor);
    made = true;
  } else {
    Unavailable(QStringLiteral("impossible d'écrire la sauvegarde %1 : %2.")
                    .arg(Quoted(target), SystemReason(errno)));
  }

  // The copy is made beside the target, on its disk, in a folder only we can enter.
  QByteArray scratch =
      QFile::encodeName(QFileInfo(absolute).absolutePath() + QStringLiteral("/.corpulix-copie-XXXXXX"));
  if (::mkdtemp(scratch.data()) == nullptr) {
    const int error = errno;
    if (made) ::unlink(name.constData());
    Unavailable(QStringLiteral("impossible d'écrire la sauvegarde %1 : %2.")
                    .arg(Quoted(target), SystemReason(error)));
  }
  const QString scratchFolder = QFile::decodeName(scratch);
  const QString copyPath = scratchFolder + QStringLiteral("/registre.sqlite");
  auto cleanUp = [&] { QDir(scratchFolder).removeRecursively(); };
  try {
    makeCopy(copyPath);
    WriteFileSafely(name.toStdString(), [&copyPath](std::ostream& out) {
      std::ifstream in(QFile::encodeName(copyPath).toStdString(), std::ios::binary);
      if (!in)
        throw ERegisterError(ERegisterError::rkUnavailable,
                             QStringLiteral("la copie du registre a disparu."));
      out << in.rdbuf();
    });
  } catch (const ESaveError& failure) {
    cleanUp();
    if (made) ::unlink(name.constData());
    Unavailable(QStringLiteral("impossible d'écrire la sauvegarde %1 : %2.")
                    .arg(Quoted(target), SystemReason(failure.ErrorNumber())));
  } catch (...) {
    cleanUp();
    if (made) ::unlink(name.constData());
    throw;
  }
  cleanUp();
}
