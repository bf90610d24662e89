/*
 * Fills the one shared registry with factories of two kinds, then checks that a lookup needs both
 * the right kind and the whole name, with only ASCII letter case ignored.
 */
#include "platform/ClassRegistry.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

struct Shape {
  virtual ~Shape() = default;
  virtual int Sides() const = 0;
};
struct Square : Shape {
  int Sides() const override { return 4; }
};
using ShapeFactory = std::function<std::unique_ptr<Shape>()>;
using NumberFactory = std::function<int()>;

void FillForTest(TClassRegistry& r) {
  r.Register<ShapeFactory>("Test-Square", [] { return std::make_unique<Square>(); });
  r.Register<NumberFactory>("Test-Seven", [] { return 7; });
  // Names are unique across kinds: this one differs from "Test-Square" only in letter case, so the
  // ShapeFactory entry stands and the NumberFactory lookup of that name below gives null.
  r.Register<NumberFactory>("test-square", [] { return 0; });  // same name again: ignored
}

TEST(ClassRegistry, FindsByNameWithoutRegardToCaseAndKind) {
  static std::once_flag once;
  TClassRegistry::Ensure(once, FillForTest);
  TClassRegistry::Ensure(once, FillForTest);  // a second fill is a no-op
  const TClassRegistry& r = TClassRegistry::Instance();

  ASSERT_NE(r.Find<ShapeFactory>("TEST-square"), nullptr);
  EXPECT_EQ((*r.Find<ShapeFactory>("test-SQUARE"))()->Sides(), 4);
  EXPECT_EQ((*r.Find<NumberFactory>("test-seven"))(), 7);
  EXPECT_EQ(r.Find<NumberFactory>("Test-Square"), nullptr);  // another kind of class
  EXPECT_EQ(r.Find<ShapeFactory>("Test-Circle"), nullptr);
  // One letter short of a registered name: a prefix is no match.
  EXPECT_EQ(r.Find<ShapeFactory>("Test-Squar"), nullptr);
}

TEST(ClassRegistry, CaseInsensitiveComparisonIsAsciiOnly) {
  EXPECT_TRUE(SameTextIgnoringCase("Arial-Bold", "ARIAL-bold"));
  EXPECT_FALSE(SameTextIgnoringCase("Arial", "Arial "));
  // The two letter cases of an accented e in Latin-1, which lie outside ASCII and so stay
  // different.
  EXPECT_FALSE(SameTextIgnoringCase("\xC9", "\xE9"));
}

}  // namespace
