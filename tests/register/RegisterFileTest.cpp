// The SQLite register's files: where it goes, its modes, its settings, and what it refuses to
// touch. Real files in a temporary folder.
#include <sys/stat.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "RegisterTestSupport.h"
#include "register/RegisterFiles.h"
#include "register/SearchKey.h"

namespace {

// Sets the umask for the lifetime of the object.
struct TUmask {
  explicit TUmask(mode_t mask) : FOld(::umask(mask)) {}
  ~TUmask() { ::umask(FOld); }
  mode_t FOld;
};

const TPatientIdentity kDupont{QStringLiteral("DUPONT"), QStringLiteral("Jean"),
                               QStringLiteral("1974-09-12")};

TEST(RegisterFiles, TheDefaultRegisterIsPrivateWhateverTheUmask) {
  for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077), mode_t(0777)}) {
    SCOPED_TRACE(mask);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/données")));
    const TRegisterAddress address = ResolveRegisterAddress(std::nullopt);
    EXPECT_EQ(address.Text, home.path() + QStringLiteral("/données/corpulix/registre.sqlite"));
    {
      TUmask umask(mask);
      auto patientRegister = TPatientRegister::Open(address);
      patientRegister->FileVisit(kDupont, {}, {QStringLiteral("2026-01-01"), 170, 120, {}});
      EXPECT_EQ(ModeOf(home.path() + QStringLiteral("/données/corpulix")), 0700u);
      EXPECT_EQ(ModeOf(address.Text), 0600u);
      // While it is open the log and its index exist, as private as the file.
      EXPECT_EQ(ModeOf(address.Text + QStringLiteral("-wal")), 0600u);
      EXPECT_EQ(ModeOf(address.Text + QStringLiteral("-shm")), 0600u);
      TTestRegisterPlace place(ekSqlite);
      EXPECT_EQ(place.RawValue(address, QStringLiteral("PRAGMA journal_mode")), "wal");
    }
    qunsetenv("XDG_DATA_HOME");
  }
}

TEST(RegisterFiles, TheAddressComesFromTheCommandLineTheEnvironmentTheSettingsOrTheDefault) {
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
  qunsetenv("CORPULIX_REGISTRE");
  EXPECT_TRUE(ResolveRegisterAddress(std::nullopt).Default);
  QDir(home.path()).mkpath(QStringLiteral("corpulix"));
  QFile settings(home.path() + QStringLiteral("/corpulix/corpulix.conf"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[registre]\nadresse=\"postgresql://cabinet.local/corpulix?sslmode=verify-full\"\n");
  settings.close();
  EXPECT_EQ(ResolveRegisterAddress(std::nullopt).Text,
            "postgresql://cabinet.local/corpulix?sslmode=verify-full");
  EXPECT_EQ(ResolveRegisterAddress(std::nullopt).Engine, TRegisterAddress::rePostgres);
  qputenv("CORPULIX_REGISTRE", "service=corpulix");
  EXPECT_EQ(ResolveRegisterAddress(std::nullopt).Text, "service=corpulix");
  EXPECT_EQ(ResolveRegisterAddress(QStringLiteral("/srv/registre.sqlite")).Engine,
            TRegisterAddress::reSqlite);
  qunsetenv("CORPULIX_REGISTRE");
  qunsetenv("XDG_CONFIG_HOME");
  qunsetenv("XDG_DATA_HOME");

  const struct {
    const char* Text;
    TRegisterAddress::TEngine Engine;
  } addresses[] = {{"postgresql://cabinet.local/corpulix", TRegisterAddress::rePostgres},
                   {"postgres://u@h/db", TRegisterAddress::rePostgres},
                   {"host=cabinet.local dbname=corpulix", TRegisterAddress::rePostgres},
                   {"registre.sqlite", TRegisterAddress::reSqlite},
                   {"./a=b.sqlite", TRegisterAddress::reSqlite},
                   {"/home/médecin/registre", TRegisterAddress::reSqlite}};
  for (const auto& a : addresses)
    EXPECT_EQ(RegisterAddressOf(QString::fromUtf8(a.Text)).Engine, a.Engine) << a.Text;

  QString error;
  EXPECT_EQ(
      PostgresConnectOptions(
          QStringLiteral("postgresql://me:s%27cret@cabinet.local:5433/corpulix?sslmode=verify-full"), error),
      "user='me' password='s\\'cret' dbname='corpulix' host='cabinet.local' port='5433' "
      "sslmode='verify-full'");
  EXPECT_TRUE(error.isEmpty());
  PostgresConnectOptions(QStringLiteral("host='unterminated"), error);
  EXPECT_NE(error.indexOf(QStringLiteral("n'est pas une adresse PostgreSQL lisible")), -1)
      << error.toStdString();
  EXPECT_EQ(DisplayedAddress(RegisterAddressOf(QStringLiteral("postgresql://me:secret@h/db"))),
            "postgresql://me:***@h/db");
  EXPECT_EQ(DisplayedAddress(RegisterAddressOf(QStringLiteral("host=h password=secret"))),
            "host=h password=***");
}

// A file that is not a sound register of ours is refused, and left byte for byte as it was.
TEST(RegisterFiles, ADamagedOrForeignFileIsRefusedAndLeftByteForByte) {
  QTemporaryDir folder;
  const QString sound = folder.path() + QStringLiteral("/sain.sqlite");
  {
    auto patientRegister = TPatientRegister::Open(RegisterAddressOf(sound));
    for (int i = 0; i < 200; ++i) {
      patientRegister->FileVisit({QStringLiteral("PATIENT%1").arg(i), QStringLiteral("Jean"), {}}, {},
                                 {QStringLiteral("2026-01-01"), 170, 120, QString(200, QLatin1Char('n'))});
    }
  }
  const QByteArray soundBytes = FileBytes(sound);
  ASSERT_GT(soundBytes.size(), 8 * 4096);
  const int pageSize = 4096;
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* Refusal;
  } cases[] = {
      {"a page's header overwritten",
       QByteArray(soundBytes).replace(3 * pageSize, 16, QByteArray(16, '\xA5')), "endommagé"},
      {"the file cut in half", soundBytes.left(soundBytes.size() / 2), "endommagé"},
      {"an index page zeroed",
       QByteArray(soundBytes).replace(soundBytes.size() - 2 * pageSize, pageSize, QByteArray(pageSize, '\0')),
       "endommagé"},
      {"a letter", QByteArray("Cher confrère,\n"), "n'est pas un registre de Corpulix"},
      {"another program's database", QByteArray(), "pas un registre de Corpulix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = folder.path() + QStringLiteral("/cas.sqlite");
    QFile::remove(path);
    if (c.Bytes.isEmpty()) {
      TTestRegisterPlace place(ekSqlite);
      ASSERT_TRUE(place.RawSql(RegisterAddressOf(path), {QStringLiteral("CREATE TABLE notes (texte TEXT)")}));
    } else {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.Bytes);
    }
    const QByteArray before = FileBytes(path);
    EXPECT_REGISTER_ERROR(TPatientRegister::Open(RegisterAddressOf(path)), c.Refusal);
    EXPECT_EQ(FileBytes(path), before);
  }
}

// A deleted patient leaves no copy of their rows in the register's files: freed pages are
// overwritten and the write-ahead log is checkpointed and emptied.
TEST(RegisterFiles, ADeletedPatientLeavesNoTraceInTheFiles) {
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/registre.sqlite");
  auto patientRegister = TPatientRegister::Open(RegisterAddressOf(path));
  const TPatientIdentity secret{QStringLiteral("ZYGOMATIQUE"), QStringLiteral("Cunégonde"),
                                QStringLiteral("1961-07-14")};
  int64_t id = 0;
  for (int visit = 0; visit < 20; ++visit) {
    id = patientRegister
             ->FileVisit(secret, QStringLiteral("F"),
                         {QDate(2020, 1, 1).addDays(visit).toString(Qt::ISODate), 171, 133,
                          QStringLiteral("RENSEIGNEMENT-CONFIDENTIEL")})
             .PatientId;
  }
  patientRegister->FileVisit(kDupont, {}, {QStringLiteral("2026-01-01"), 170, 120, {}});
  ASSERT_NE(FileBytes(path + QStringLiteral("-wal")).indexOf("ZYGOMATIQUE"),
            -1);  // the probe finds it before
  ASSERT_TRUE(patientRegister->DeletePatient(id));
  for (const QString& file : {path, path + QStringLiteral("-wal")}) {
    const QByteArray bytes = FileBytes(file);
    for (const char* trace :
         {"ZYGOMATIQUE", "zygomatique", "Cunégonde", "cunegonde", "1961-07-14", "RENSEIGNEMENT"}) {
      EXPECT_EQ(bytes.indexOf(trace), -1) << trace << " in " << file.toStdString();
    }
  }
  EXPECT_EQ(patientRegister->Audit().back().Action, "patient deleted");
  EXPECT_EQ(patientRegister->SearchByName(QStringLiteral("dup")).size(), 1u);
}

TEST(RegisterFiles, WhatIsNotAFileOrSitsOnANetworkFileSystemIsRefused) {
  QTemporaryDir folder;
  EXPECT_REGISTER_ERROR(TPatientRegister::Open(RegisterAddressOf(folder.path())), "n'est pas un fichier");
  EXPECT_REGISTER_ERROR(
      TPatientRegister::Open(RegisterAddressOf(folder.path() + QStringLiteral("/absent/registre.sqlite"))),
      "inaccessible");
  // statfs's answers for the file systems whose locks SQLite cannot trust, and for local ones.
  const struct {
    long Type;
    const char* Name;
  } types[] = {{0x6969, "NFS"},      {0xFF534D42, "CIFS"}, {0xFE534D42, "SMB2"}, {0x517B, "SMB"},
               {0x65735546, "FUSE"}, {0x01021997, "9P"},   {0xEF53, ""},         {0x9123683E, ""},
               {0x58465342, ""},     {0x01021994, ""}};
  for (const auto& t : types)
    EXPECT_EQ(UntrustedFileSystemName(t.Type), QString::fromLatin1(t.Name)) << std::hex << t.Type;
}

TEST(RegisterFiles, SearchKeysDropAccentsCaseAndLigatures) {
  const struct {
    const char* Name;
    const char* Key;
  } names[] = {{"ÉLODIE", "elodie"},    {"Éloïse", "eloise"},   {"LŒUVRE", "loeuvre"}, {"Strauß", "strauss"},
               {"ÆSCHYLE", "aeschyle"}, {"N'GUYỄN", "n'guyen"}, {"ﬁnn", "finn"},       {"", ""}};
  for (const auto& n : names)
    EXPECT_EQ(SearchKeyOf(QString::fromUtf8(n.Name)), QString::fromUtf8(n.Key)) << n.Name;
  EXPECT_EQ(SearchKeyUpperBound(QStringLiteral("dup")), "duq");
  EXPECT_EQ(SearchKeyUpperBound(QString::fromUcs4(U"a\U0010FFFF", 2)), "b");
  EXPECT_EQ(SearchKeyUpperBound(QString::fromUcs4(U"a\uD7FF", 2)), QString::fromUcs4(U"a\uE000", 2));
}

}  // namespace
