/*
 * Pins the layout of a PDF's cross-reference table, header and trailer, and the rules for
 * registering objects. Objects are numbered from 1 in order of registration, behind the fixed free
 * entry 0, and their offsets are filled in from outside before writing.
 */
#include "pdf/PdfXref.h"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/support/ByteCompare.h"

TEST(PdfXref, PadNumber) {
  struct Case {
    std::int32_t value;
    std::int32_t width;
    const char* expected;
  };
  // The width is a minimum: 123456 keeps its six digits at width 3. Negative values count as 0.
  const Case cases[] = {
      {-1, 10, "0000000000"}, {65535, 5, "65535"}, {0, 5, "00000"}, {11, 10, "0000000011"},
      {123456, 3, "123456"},  {7, 0, "7"},         {-5, 0, "0"},    {2147483647, 10, "2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(PadNumber(c.value, c.width), c.expected) << c.value << "/" << c.width;
}

TEST(PdfXref, NumbersInRegistrationOrderAfterTheFreeEntry) {
  TPdfXref xref;
  ASSERT_EQ(xref.EntryCount(), 1);
  EXPECT_EQ(xref.EntryAt(0).AsLine(), "0000000000 65535 f");
  EXPECT_EQ(xref.EntryAt(0).Value(), nullptr);
  EXPECT_EQ(xref.ObjectByNumber(0), nullptr);

  auto* first = xref.AddObject(std::make_unique<TPdfDictionary>(&xref));
  auto* second = xref.AddObject(std::make_unique<TPdfNumber>(3));
  EXPECT_EQ(first->Number(), 1);
  EXPECT_EQ(second->Number(), 2);
  EXPECT_EQ(first->Kind(), okIndirect);
  EXPECT_EQ(xref.ObjectByNumber(2), second);
  EXPECT_EQ(xref.EntryCount(), 3);

  TPdfXrefEntry& entry = xref.EntryAt(1);
  EXPECT_EQ(entry.Status, "n");
  // An offset of -1 means not yet set; its line shows zeros, as PadNumber does for negative
  // values.
  EXPECT_EQ(entry.Offset, -1);
  EXPECT_EQ(entry.AsLine(), "0000000000 00000 n");
  // The 11 bytes of the header "%PDF-1.2 \r\n" would put a first object here.
  entry.Offset = 11;
  EXPECT_EQ(entry.AsLine(), "0000000011 00000 n");

  std::ostringstream out;
  xref.WriteTo(out);
  // "0 3" gives the first number and the entry count. Each entry takes 20 bytes, line break
  // included, as PDF readers expect.
  EXPECT_BYTES_EQ(out.str(),
                  "xref\r\n0 3\r\n0000000000 65535 f\r\n0000000011 00000 n\r\n0000000000 00000 n\r\n");
}

TEST(PdfXref, RefusedRegistrationsLeaveTheTableAsItWas) {
  TPdfXref xref;
  auto* numbered = xref.AddObject(std::make_unique<TPdfNull>());
  // A second entry would give one object two numbers.
  EXPECT_THROW(xref.AddObject(numbered), EPdfInvalidOperation);
  auto reference = TPdfVirtualObject::CreateVirtual(1);
  EXPECT_THROW(xref.AddObject(reference.get()), EPdfInvalidOperation);
  // The free entry and the one accepted object.
  EXPECT_EQ(xref.EntryCount(), 2);
  EXPECT_EQ(numbered->Number(), 1);
  EXPECT_EQ(reference->Kind(), okVirtual);
}

TEST(PdfXref, HeaderAndTrailer) {
  std::ostringstream header;
  TPdfHeader().WriteTo(header);
  EXPECT_BYTES_EQ(header.str(), "%PDF-1.2 \r\n");

  TPdfXref xref;
  auto* catalog = xref.AddObject(std::make_unique<TPdfDictionary>(&xref));
  TPdfTrailer trailer(&xref);
  trailer.Dict.Put("Root", catalog);
  // Size exists from construction, so it is written before Root.
  trailer.Dict.LookupNumber("Size")->Value = 2;
  trailer.XrefOffset = 667;
  std::ostringstream out;
  trailer.WriteTo(out);
  EXPECT_BYTES_EQ(out.str(),
                  "trailer\r\n<<\r\n/Size 2\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n667\r\n%%EOF\r\n");
}
