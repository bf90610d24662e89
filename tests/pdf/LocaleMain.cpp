// The PDF writer's test programs run twice: once as they start, and once with the C library's
// locale switched to the one named by CORPULIX_TEST_LOCALE (a French one, whose decimal separator
// is a comma), as the program's toolkit does at start-up. Nothing the writer formats may change.

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (const char* locale = std::getenv("CORPULIX_TEST_LOCALE")) {
    if (std::setlocale(LC_ALL, locale) == nullptr) {
      std::fprintf(stderr, "the locale %s is not installed\n", locale);
      return 1;
    }
    std::printf("running under the locale %s (decimal separator \"%s\")\n", locale,
                std::localeconv()->decimal_point);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
