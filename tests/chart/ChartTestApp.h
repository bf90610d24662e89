#pragma once
// One QApplication for the whole test program, created on first use (offscreen platform) and
// kept to the end of the process.

#include <QApplication>
#include <gtest/gtest.h>

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "chart_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own globals are gone before a static application would be.
  static auto* application = new QApplication(argc, argv);
  (void)application;
}

// A fixture whose widgets may be members: the application exists before they are built.
class TWidgetTest : public ::testing::Test {
protected:
  TWidgetTest() { EnsureApplication(); }
};
