// Picture items: where their pictures land on the page, how they are fitted, which image objects
// they register under which names, and which pictures they take.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/PRImages.h"
#include "layout/PRJpegImage.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfXref.h"
#include "platform/Bitmap.h"
#include "platform/JpegImage.h"
#include "tests/layout/LayoutTestFiles.h"
#include "tests/layout/TestSheet.h"
#include "tests/support/PdfReaders.h"

namespace {

using Lines = std::vector<std::string>;

// Red counts up with x and green with y, so neighbouring pixels differ. The casts wrap past 255:
// at x = 456 red is 200.
TPicture JpegPicture(int width, int height) {
  TBitmap bitmap(width, height, pf24bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 128});
  TJpegImage jpeg;
  jpeg.Assign(bitmap);
  TPicture picture;
  picture.SetGraphic(jpeg);
  return picture;
}

TPicture BitmapPicture(int width, int height) {
  TPicture picture;
  picture.SetGraphic(TBitmap(width, height, pf24bit));
  return picture;
}

// `name` is what the tests look for in front of Do. SetPicture throws when the picture is of the
// wrong kind for Item, so callers must pair the two.
template <class Item>
Item* AddPictureItem(TestSheet& sheet, const std::string& name, const TPicture& picture, int left, int top,
                     int width, int height) {
  auto* item = sheet.AddAt<Item>(left, top, width, height);
  item->SetName(name);
  item->SetPicture(picture);
  return item;
}

// The "Name" of every image object of the document, in object order.
std::vector<std::string> ImageNames(const TPdfDoc& doc) {
  std::vector<std::string> names;
  TPdfXref& xref = *doc.Xref();
  // Starts at 1 because entry 0 of a PDF cross-reference table heads the list of free objects. The
  // cast yields null for values that are no image, which skips them.
  for (std::int32_t n = 1; n < xref.EntryCount(); ++n)
    if (const auto* image = dynamic_cast<const TPdfImage*>(xref.EntryAt(n).Value()))
      names.push_back(image->Dict.LookupName("Name")->Value);
  return names;
}

// The page is 1129 high and PDF counts y from the bottom. The picture is 337 high against the
// item's 329, so its width becomes 457 * 329 / 337 = 446.2, rounded to 446. Centring adds (526 -
// 446) / 2 = 40 to the left edge, giving 243, and y is 1129 - 281 - 329 = 519.
TEST(ImageItemTest, AStretchedJpegIsFittedAndCentredInItsItem) {
  TestSheet sheet;
  auto* chart =
      AddPictureItem<TPRJpegImage>(sheet, "PRJpegImage1", JpegPicture(457, 337), 203, 281, 526, 329);
  EXPECT_EQ(chart->FittedSize(), (TSize{446, 329}));
  EXPECT_EQ(LinesAfterFirstFont(sheet.Print()),
            (Lines{"q", "446 0 0 329 243 519 cm", "/PRJpegImage1 Do", "Q"}));
  const std::string path = TestFilePath("chart.pdf");
  sheet.Report->SetFileName(path);
  sheet.Report->FinishDocument();
  EXPECT_TRUE(PassesPdfReaders(path));
}

TEST(ImageItemTest, AnUnstretchedPictureKeepsItsSizeAndIsClippedToItsItem) {
  struct Case {
    const char* Name;
    bool Jpeg;
    int PictureWidth, PictureHeight, Left, Top, Width, Height;
    Lines Expected;
  };
  // Clip rectangle and picture share the top left corner, so a larger picture overflows to the
  // right and downwards. For the bitmap the clip starts at y = 1129 - 20 - 30 = 1079 and the
  // picture, 10 units taller, at 1069.
  const Case cases[] = {
      {"the banner",
       true,
       140,
       1044,
       33,
       33,
       142,
       1074,
       {"q", "33 22 142 1074 re", "W", "n", "140 0 0 1044 33 52 cm", "/Item Do", "Q"}},
      {"a bitmap larger than its item",
       false,
       300,
       40,
       10,
       20,
       100,
       30,
       {"q", "10 1079 100 30 re", "W", "n", "300 0 0 40 10 1069 cm", "/Item Do", "Q"}},
  };
  for (const Case& c : cases) {
    TestSheet sheet;
    const TPicture picture = c.Jpeg ? JpegPicture(c.PictureWidth, c.PictureHeight)
                                    : BitmapPicture(c.PictureWidth, c.PictureHeight);
    TPRImage* item =
        c.Jpeg ? AddPictureItem<TPRJpegImage>(sheet, "Item", picture, c.Left, c.Top, c.Width, c.Height)
               : AddPictureItem<TPRImage>(sheet, "Item", picture, c.Left, c.Top, c.Width, c.Height);
    // Items stretch by default, which the tests without this call rely on.
    item->SetStretch(false);
    EXPECT_EQ(LinesAfterFirstFont(sheet.Print()), c.Expected) << c.Name;
    const std::string path = TestFilePath(std::string(c.Name) + ".pdf");
    sheet.Report->SetFileName(path);
    sheet.Report->FinishDocument();
    EXPECT_TRUE(PassesPdfReaders(path)) << c.Name;
  }
}

// Only the JPEG items keep proportions. The wide one shrinks by half to 526 x 50; half of the free
// height is 139.5, which puts y at 1129 - 50 - 139.5 = 939.5, written as 940.
TEST(ImageItemTest, StretchedPicturesFillOrFitTheirItem) {
  struct Case {
    const char* Name;
    bool Jpeg;
    int PictureWidth, PictureHeight;
    std::string Matrix;
  };
  // Items of 526 x 329 at page position (0, 0).
  const Case cases[] = {
      {"a smaller JPEG stays at its size, centred", true, 100, 50, "100 0 0 50 213 940 cm"},
      {"a wide JPEG is fitted to the width", true, 1052, 100, "526 0 0 50 0 940 cm"},
      {"a bitmap fills the item, proportions lost", false, 2, 2, "526 0 0 329 0 800 cm"},
  };
  for (const Case& c : cases) {
    TestSheet sheet;
    if (c.Jpeg)
      AddPictureItem<TPRJpegImage>(sheet, "Item", JpegPicture(c.PictureWidth, c.PictureHeight), 0, 0, 526,
                                   329);
    else
      AddPictureItem<TPRImage>(sheet, "Item", BitmapPicture(c.PictureWidth, c.PictureHeight), 0, 0, 526, 329);
    EXPECT_EQ(LinesAfterFirstFont(sheet.Print()), (Lines{"q", c.Matrix, "/Item Do", "Q"})) << c.Name;
  }
}

TEST(ImageItemTest, FittingShrinksTheWidthThenTheHeightNeverEnlarging) {
  struct Case {
    int PictureWidth, PictureHeight, Width, Height;
    TSize Fitted;
  };
  // 300 x 1000 in 200 x 100 takes both steps: the width limit gives 200 x 667, then the height
  // limit gives 200 * 100 / 667 = 30 by 100. 1000 x 500 needs only the first step.
  const Case cases[] = {
      {457, 337, 526, 329, {446, 329}}, {100, 50, 526, 329, {100, 50}}, {1000, 500, 200, 300, {200, 100}},
      {300, 1000, 200, 100, {30, 100}}, {4, 5, 2, 100, {2, 2}},  // 2.5 rounds to the even 2
  };
  for (const Case& c : cases) {
    TPRJpegImage item;
    item.SetBounds(0, 0, c.Width, c.Height);
    item.SetPicture(JpegPicture(c.PictureWidth, c.PictureHeight));
    EXPECT_EQ(item.FittedSize(), c.Fitted) << c.PictureWidth << " x " << c.PictureHeight;
  }
  TPRJpegImage empty;
  EXPECT_EQ(empty.FittedSize(), (TSize{0, 0}));
}

// A PDF image is drawn in a unit square scaled by cm, so both items can use one object at their
// own sizes. The second is fitted from its own 30 x 30 picture: 20 x 20 for the width, then 10 x
// 10 for the height, centred at x = 5.
TEST(ImageItemTest, SharedItemsOfOneNameRegisterOneImageObject) {
  TestSheet sheet;
  TComponent otherOwner;  // a second item of the same name needs an owner of its own
  AddPictureItem<TPRJpegImage>(sheet, "Logo", JpegPicture(20, 10), 0, 0, 20, 10);
  auto* second = otherOwner.MakeOwned<TPRJpegImage>();
  second->SetName("Logo");
  second->SetParent(sheet.Panel);
  second->SetBounds(0, 100, 20, 10);
  second->SetPicture(JpegPicture(30, 30));  // drawn as the first one's image, at its own fitted size
  const std::string content = sheet.Print();
  EXPECT_EQ(ImageNames(*sheet.Report->Document()), (std::vector<std::string>{"Logo"}));
  EXPECT_EQ(LinesAfterFirstFont(content), (Lines{"q", "20 0 0 10 0 1119 cm", "/Logo Do", "Q", "q",
                                                 "10 0 0 10 5 1019 cm", "/Logo Do", "Q"}));
}

TEST(ImageItemTest, UnsharedItemsRegisterAnImageEachUnderNamesOfTheirOwn) {
  for (bool jpeg : {false, true}) {
    TestSheet sheet;
    for (int i = 0; i < 3; ++i) {
      TPRImage* item = jpeg ? static_cast<TPRImage*>(sheet.AddAt<TPRJpegImage>(0, 40 * i, 20, 10))
                            : sheet.AddAt<TPRImage>(0, 40 * i, 20, 10);
      item->SetName("Pic" + std::to_string(i));
      item->SetPicture(jpeg ? JpegPicture(20, 10) : BitmapPicture(20, 10));
      item->SetSharedImage(false);
    }
    sheet.Print();
    sheet.Report->RenderPage(*sheet.Page);  // the same items once more: three new names
    const std::vector<std::string> names = ImageNames(*sheet.Report->Document());
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 6u);
    // The second rendering repeats the items in the same order, so index 4 must start with Pic1.
    // The size check demands a suffix after that base, which keeps the names apart.
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string base = "Pic" + std::to_string(i % 3);
      EXPECT_EQ(names[i].compare(0, base.size(), base), 0) << names[i];
      EXPECT_GT(names[i].size(), base.size()) << names[i];
    }
    const std::string path = TestFilePath(jpeg ? "unshared jpeg.pdf" : "unshared bitmap.pdf");
    sheet.Report->SetFileName(path);
    sheet.Report->FinishDocument();
    EXPECT_TRUE(PassesPdfReaders(path));
  }
}

// Covers both item kinds, each with no picture and with an empty one. The line left is the font
// selection that begins the page.
TEST(ImageItemTest, ItemsWithoutAPictureOfTheirKindWriteNothing) {
  TestSheet sheet;
  sheet.AddAt<TPRImage>(0, 0, 20, 10);
  sheet.AddAt<TPRJpegImage>(0, 0, 20, 10);
  AddPictureItem<TPRImage>(sheet, "EmptyBitmap", BitmapPicture(0, 0), 0, 0, 20, 10);
  TPicture emptyJpeg;
  emptyJpeg.SetGraphic(TJpegImage());
  AddPictureItem<TPRJpegImage>(sheet, "EmptyJpeg", emptyJpeg, 0, 0, 20, 10);
  EXPECT_EQ(sheet.Print(), "/F0 10 Tf\n");
}

TEST(ImageItemTest, ItemsTakeACopyOfThePicturesOfTheirKindOnly) {
  TPRImage bitmapItem;
  TPRJpegImage jpegItem;
  TPicture picture = BitmapPicture(3, 4);
  bitmapItem.SetPicture(picture);
  picture.SetGraphic(TBitmap(9, 9, pf24bit));
  EXPECT_EQ(bitmapItem.Picture().Width(), 3);  // a copy, not the caller's picture

  // A refused picture leaves the one held before in place, so its size must still be readable
  // after the throw.
  EXPECT_THROW(bitmapItem.SetPicture(JpegPicture(5, 5)), Exception);
  EXPECT_EQ(bitmapItem.Picture().Width(), 3);
  jpegItem.SetPicture(JpegPicture(5, 6));
  EXPECT_THROW(jpegItem.SetPicture(BitmapPicture(7, 7)), Exception);
  EXPECT_EQ(jpegItem.Picture().Height(), 6);

  // An empty TPicture has no kind to refuse: both items take it, and it clears the picture they
  // held.
  bitmapItem.SetPicture(TPicture());
  jpegItem.SetPicture(TPicture());
  EXPECT_FALSE(bitmapItem.Picture().HasGraphic());
  EXPECT_FALSE(jpegItem.Picture().HasGraphic());
}

// The search begins at the given number. From 5 it passes the taken X5 and X6 to X7; from 65534 it
// wraps to 0, also taken, and ends at X1; X9 is free at once.
TEST(ImageNameTest, SequentialNamesCountOnAndWrapAfterTheLastNumber) {
  const std::set<std::string> taken = {"X5", "X6", "X65534", "X0"};
  auto isTaken = [&](const std::string& name) { return taken.count(name) != 0; };
  EXPECT_EQ(SequentialImageName("X", 5, isTaken), "X7");
  EXPECT_EQ(SequentialImageName("X", 65534, isTaken), "X1");
  EXPECT_EQ(SequentialImageName("X", 9, isTaken), "X9");

  std::set<std::string> tried;
  auto allTaken = [&](const std::string& name) {
    tried.insert(name);
    return true;
  };
  // Starting at 65000 forces the search to wrap after 65534 and go on to 64999 before it may give
  // up.
  EXPECT_THROW(SequentialImageName("X", 65000, allTaken), Exception);
  // Every number from 0 to 65534 was tried once before giving up.
  EXPECT_EQ(tried.size(), 65535u);
  EXPECT_TRUE(tried.count("X0") && tried.count("X65534"));
}

TEST(ImageNameTest, RandomNamesTakeAFreshNumberOnEachTry) {
  // A draw may return a number already refused, and it still uses up a try. J7, J7 and J8 are
  // taken, so the fourth draw, 3, wins.
  std::vector<int> numbers = {7, 7, 8, 3};
  std::size_t next = 0;
  auto draw = [&] { return numbers[next++ % numbers.size()]; };
  auto isTaken = [](const std::string& name) { return name == "J7" || name == "J8"; };
  EXPECT_EQ(RandomImageName("J", draw, isTaken), "J3");
  EXPECT_EQ(next, 4u);

  int draws = 0;
  auto counted = [&] { return ++draws; };
  EXPECT_THROW(RandomImageName("J", counted, [](const std::string&) { return true; }), Exception);
  EXPECT_EQ(draws, kImageNameTries);

  // The argument is an exclusive upper bound: 3 allows 0, 1 and 2. The numbers are random, so many
  // draws are checked.
  for (int i = 0; i < 1000; ++i) {
    const int n = RandomImageNumber(3);
    EXPECT_TRUE(n >= 0 && n < 3) << n;
  }
}

}  // namespace
