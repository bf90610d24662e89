// Where the help file is found: beside the program in a build tree, in share/corpulix when the
// program is installed, and the build tree's place when neither has it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/HelpComponent.h"

namespace {

struct HelpLocationCase {
  const char* Name;
  bool Beside;     // help/index.html in the program's folder
  bool Installed;  // help/index.html in ../share/corpulix
  const char* Expected;
};

void Touch(const QString& path) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(HelpLocation, BesideTheProgramFirstThenTheInstalledDataFolder) {
  const HelpLocationCase cases[] = {
      {"build tree", true, false, "bin/help/index.html"},
      {"installed", false, true, "share/corpulix/help/index.html"},
      {"both", true, true, "bin/help/index.html"},
      {"neither", false, false, "bin/help/index.html"},
  };
  for (const HelpLocationCase& c : cases) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    ASSERT_TRUE(top.mkpath(QStringLiteral("bin")));
    if (c.Beside) Touch(top.filePath(QStringLiteral("bin/help/index.html")));
    if (c.Installed) Touch(top.filePath(QStringLiteral("share/corpulix/help/index.html")));

    const QString found =
        HelpFileFrom(top.filePath(QStringLiteral("bin")), QStringLiteral("../share/corpulix"),
                     QStringLiteral("help/index.html"));
    EXPECT_EQ(found.toStdString(), top.filePath(QString::fromLatin1(c.Expected)).toStdString()) << c.Name;
  }
}
