#pragma once
// The program's pictures at their own size, compiled in as the pixels painting takes (premultiplied
// ARGB32): tools/embed_pictures makes the table at build time from every picture the program
// carries (app/CMakeLists.txt), so that the first frame shows the window's pictures and the icon
// without decoding a PNG (some 8.5 million instructions at start). Their "@2x" twins stay PNG
// resources, decoded when a device of scale 2 first paints them.

#include <cstdint>

#include <QImage>
#include <QString>

// One picture of the table: the resource it stands for (":/images/logo.png"), its size in pixels
// and its pixels, row by row, as QImage::Format_ARGB32_Premultiplied holds them.
struct TEmbeddedPicture {
  const char* Resource;
  int Width;
  int Height;
  const std::uint32_t* Pixels;
};

// The generated table, and how many pictures it holds.
extern const TEmbeddedPicture kEmbeddedPictures[];
extern const int kEmbeddedPictureCount;

// The picture of resource `resource` as an image over the compiled-in pixels (read only, never
// copied); a null image when that resource is not in the table.
QImage EmbeddedPicture(const QString& resource);
