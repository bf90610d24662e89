// The command line's bytes: arguments that are not UTF-8 come back byte for byte, and what a line
// shows of an argument cannot drive the terminal.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commandline/CommandLine.h"

namespace {

QStringList Decoded(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return DecodeArguments(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(CommandLineText, ArgumentsComeBackByteForByteAndAreShownEscaped) {
  const struct {
    std::string Given;
    const char* Shown;  // UTF-8
  } cases[] = {
      {"DUPONT Jérôme", "DUPONT Jérôme"},
      {"fiche-\xff.pdf", "fiche-\\xFF.pdf"},
      {"\xc3(\xe2\x82 \xed\xa0\x80 \xf4\x90\x80\x80 \xc0\xaf",
       "\\xC3(\\xE2\\x82 \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80 \\xC0\\xAF"},
      {"17\x1b[31m0", "17\\x1B[31m0"},
      {"a\nb\tc\x7f", "a\\x0Ab\\x09c\\x7F"},
      {"\xc2\x9b"
       "31m",
       "\\u009B31m"},
      {"abc\xe2\x80\xae"
       "fdp.exe",
       "abc\\u202Efdp.exe"},
      {"C:\\x1B", "C:\\\\x1B"},
      {"\xf0\x9f\x98\x80 ok", "\xf0\x9f\x98\x80 ok"},
  };
  for (const auto& c : cases) {
    const QStringList decoded = Decoded({"corpulix", c.Given});
    ASSERT_EQ(decoded.size(), 2);
    EXPECT_EQ(ArgumentBytes(decoded[1]), c.Given);
    EXPECT_EQ(ShownArgument(decoded[1]).toStdString(), c.Shown);
  }
}
