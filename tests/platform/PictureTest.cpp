/*
 * Takes one picture through empty, bitmap, JPEG and cleared states, checking that it owns a single
 * graphic which no copy shares. The class found by dynamic_cast on Graphic() tells which kind is
 * held, and the size tells which instance.
 */
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/JpegImage.h"

namespace {

TEST(Picture, HoldsAtMostOneGraphicAndCopiesItDeeply) {
  TPicture picture;
  EXPECT_FALSE(picture.HasGraphic());
  EXPECT_EQ(picture.Width(), 0);

  TBitmap bitmap(3, 2);
  bitmap.SetPixel(0, 0, {255, 0, 0});
  picture.SetGraphic(bitmap);
  bitmap.SetPixel(0, 0, {0, 0, 255});  // the picture holds its own copy
  ASSERT_NE(dynamic_cast<const TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(dynamic_cast<const TBitmap*>(picture.Graphic())->Pixel(0, 0), (TRgb{255, 0, 0}));
  EXPECT_EQ(picture.Width(), 3);

  TPicture copy = picture;
  // The source turns green after the copy was made; a shared graphic would turn the copy's red
  // pixel green too.
  dynamic_cast<TBitmap*>(picture.Graphic())->SetPixel(0, 0, {0, 255, 0});
  EXPECT_EQ(dynamic_cast<const TBitmap*>(copy.Graphic())->Pixel(0, 0), (TRgb{255, 0, 0}));
  EXPECT_NE(copy.Graphic(), picture.Graphic());

  auto jpeg = std::make_unique<TJpegImage>();
  jpeg->Assign(TBitmap(5, 4));
  picture.SetGraphic(std::move(jpeg));  // replaces the bitmap
  EXPECT_EQ(dynamic_cast<const TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Height(), 4);

  copy = picture;
  EXPECT_NE(dynamic_cast<const TJpegImage*>(copy.Graphic()), nullptr);
  copy = copy;  // self-assignment keeps the graphic
  EXPECT_EQ(copy.Width(), 5);

  // The width of 5 has to survive the move; the moved-from picture is not read again.
  TPicture moved = std::move(copy);
  EXPECT_EQ(moved.Width(), 5);
  moved.Clear();
  EXPECT_FALSE(moved.HasGraphic());
  picture.SetGraphic(nullptr);
  EXPECT_FALSE(picture.HasGraphic());
}

}  // namespace
