#pragma once
// One QApplication for the whole test program, created on first use (offscreen platform).

#include <gtest/gtest.h>

#include <QApplication>

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "chart_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
}

// A fixture whose widgets may be members: the application exists before they are built.
class TWidgetTest : public ::testing::Test {
protected:
  TWidgetTest() { EnsureApplication(); }
};
