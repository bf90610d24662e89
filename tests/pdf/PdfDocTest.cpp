/*
 * Tests a PDF document from opening to saved bytes, and the errors it raises on the way. Most
 * tests start from OpenDoc, change the document through its canvas, catalog, fonts, images or
 * outline, then compare single objects or the whole file with exact text. Object numbers follow
 * creation order, so the expected references depend on the order of calls in each test. Dates are
 * blanked before comparison because they change with the clock. Some results are also saved to
 * disk and passed to external PDF readers, to catch faults that an expected string would merely
 * repeat.
 */
#include "pdf/PdfDoc.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/PdfCanvas.h"
#include "pdf/detail/PdfFonts.h"
#include "platform/Exception.h"
#include "tests/pdf/PdfTestFiles.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/PdfReaders.h"

using namespace std::string_literals;

namespace {

// A document opened with one blank page, the state every export starts from.
struct OpenDoc {
  TPdfDoc doc;
  // UseOutlines is set before opening because the outline root is numbered while the document
  // opens: it becomes object 2 and pushes the later objects up by one.
  explicit OpenDoc(bool outlines = false, bool withPage = true) {
    doc.UseOutlines = outlines;
    doc.OpenDocument();
    if (withPage) doc.AddPage();
  }
  TPdfObject* Object(std::int32_t number) { return doc.Xref()->ObjectByNumber(number); }
  // The canvas holds the page added last, so the result changes after each AddPage. Keep the
  // returned pointer to go on using an earlier page.
  TPdfDictionary* Page() { return doc.GetCanvas()->GetPage(); }
};

// An image as the image creators make one: an XObject stream of subtype Image.
std::unique_ptr<TPdfImage> NewImage(const char* subtype = "Image") {
  // The image comes back without an object number; adding it to a document gives it one. Passing
  // another subtype, such as Form, makes an object that AddImage refuses.
  auto image = std::make_unique<TPdfImage>();
  image->Dict.Put("Type", std::make_unique<TPdfName>("XObject"));
  image->Dict.Put("Subtype", std::make_unique<TPdfName>(subtype));
  image->Dict.Put("Width", std::make_unique<TPdfNumber>(1));
  image->Dict.Put("Height", std::make_unique<TPdfNumber>(1));
  image->Dict.Put("BitsPerComponent", std::make_unique<TPdfNumber>(8));
  image->Dict.Put("ColorSpace", std::make_unique<TPdfName>("DeviceRGB"));
  // One pixel of three 8-bit channels, matching the width, height and colour space above, so that
  // the readers can decode the image.
  image->Data = "\x10\x80\xF0"s;
  return image;
}

// The dictionary lines of numbered object `number` as written in `file`, from "<<" to ">>".
std::string WrittenObject(const std::string& file, std::int32_t number) {
  const std::string head = std::to_string(number) + " 0 obj\r\n";
  // The first match counts. Searching for object 1 would also match inside "11 0 obj", but objects
  // are written in ascending number, so the wanted one is met first.
  const std::size_t from = file.find(head);
  // An object that was not written gives an empty string, which then fails the caller's
  // comparison.
  if (from == std::string::npos) return {};
  const std::size_t body = from + head.size();
  return file.substr(body, file.find("\r\nendobj\r\n", body) - body);
}

// Every string of qpdf's JSON output, unescaped to bytes. qpdf writes the bytes of names as they
// are, and strings as "b:" and lower-case hexadecimal, or "u:" and the text.
std::set<std::string> JsonStrings(const std::string& json) {
  std::set<std::string> strings;
  // Both loops share the position. The inner one stops on the closing quote and the outer
  // increment steps past it, so that quote is not taken for the start of another string. Keys and
  // values are collected alike.
  for (std::size_t at = 0; at < json.size(); ++at) {
    if (json[at] != '"') continue;
    std::string value;
    for (++at; at < json.size() && json[at] != '"'; ++at) {
      if (json[at] != '\\') {
        value += json[at];
        continue;
      }
      // Moves onto the character after the backslash, so that an escaped quote is added to the
      // value and does not end it.
      const char escaped = json[++at];
      switch (escaped) {
        case 'b':
          value += '\b';
          break;
        case 'f':
          value += '\f';
          break;
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 't':
          value += '\t';
          break;
        case 'u': {
          const unsigned code = static_cast<unsigned>(std::stoul(json.substr(at + 1, 4), nullptr, 16));
          at += 4;
          if (code < 0x80) {
            value += static_cast<char>(code);
          } else {  // UTF-8 of a code below 0x800 is all these tests meet
            value += static_cast<char>(0xC0 | (code >> 6));
            value += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        // The remaining escapes, quote, backslash and slash, stand for themselves.
        default:
          value += escaped;
      }
    }
    strings.insert(value);
  }
  return strings;
}

// A sink that takes `room` bytes, then refuses; it cannot seek, like a pipe.
class LimitedSink : public std::streambuf {
public:
  // No put area is set up, so every write arrives in one of the two overrides below. Seeking is
  // not overridden, and the base class answers it with failure.
  explicit LimitedSink(std::size_t room) : FRoom(room) {}
  std::string Bytes;

protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // Bytes grows only up to FRoom in the overrides, so the subtraction does not wrap. With room
    // 100 and 90 bytes held, a write of 30 takes 10 and returns 10; the short count is how the
    // stream learns of the failure.
    const auto taken = std::min(static_cast<std::size_t>(n), FRoom - Bytes.size());
    Bytes.append(s, taken);
    return static_cast<std::streamsize>(taken);
  }
  int_type overflow(int_type c) override {
    // Returning end-of-file signals that the character was not taken.
    if (Bytes.size() >= FRoom || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    Bytes += traits_type::to_char_type(c);
    return c;
  }

private:
  std::size_t FRoom;
};

}  // namespace

TEST(PdfDoc, OneBlankPageGivesTheExpectedFileByteForByte) {
  OpenDoc f;
  const std::string saved = SavedBytes(f.doc);
  // The header line takes 11 bytes, which is the offset of object 1 in the table. Length 10 covers
  // the font line with its newline, and each table entry is exactly 20 bytes including the line
  // end. A change in any object moves all later offsets and the startxref value.
  const std::string expected =
      "%PDF-1.2 \r\n"
      "1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n"
      "2 0 obj\r\n<<\r\n/Producer (Quillset version 0.9)\r\n/CreationDate (D:YYYYMMDDHHMMSS)\r\n"
      "/ModDate (D:YYYYMMDDHHMMSS)\r\n>>\r\nendobj\r\n"
      "3 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids [4 0 R ]\r\n/Count 1\r\n>>\r\nendobj\r\n"
      "4 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 596 842 ]\r\n"
      "/Resources <<\r\n/Font <<\r\n/F0 6 0 R\r\n>>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC "
      "]\r\n>>\r\n"
      "/Contents 5 0 R\r\n>>\r\nendobj\r\n"
      "5 0 obj\r\n<<\r\n/Length 10\r\n/Filter []\r\n>>\r\nstream\r\n/F0 10 Tf\n\nendstream\r\nendobj\r\n"
      "6 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n/FirstChar 32\r\n"
      "/LastChar 255\r\n/BaseFont /Helvetica\r\n/Name /F0\r\n>>\r\nendobj\r\n"
      "xref\r\n0 7\r\n"
      "0000000000 65535 f\r\n0000000011 00000 n\r\n0000000066 00000 n\r\n0000000188 00000 n\r\n"
      "0000000253 00000 n\r\n0000000442 00000 n\r\n0000000521 00000 n\r\n"
      "trailer\r\n<<\r\n/Size 7\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n667\r\n%%EOF\r\n";
  // The size is taken from the unblanked bytes. It does not depend on the clock because a date
  // always has 14 digits.
  EXPECT_EQ(saved.size(), 893u);
  EXPECT_BYTES_EQ(WithDatesBlanked(saved), expected);
  EXPECT_TRUE(PassesPdfReaders(WriteTestFile("blank-page.pdf", saved)));
}

TEST(PdfDoc, OffsetsPointAtTheObjectsAndTheTable) {
  OpenDoc f;
  f.doc.AddPage();
  f.doc.GetFont("Times-Bold");
  const std::string saved = SavedBytes(f.doc);
  TPdfXref& xref = *f.doc.Xref();
  // Starts at 1 because entry 0 is the head of the free list and has no object in the file.
  for (std::int32_t n = 1; n < xref.EntryCount(); ++n) {
    const std::string head = std::to_string(n) + " 0 obj\r\n";
    // Compares at the recorded offset instead of searching, so an offset that is wrong by a single
    // byte fails.
    EXPECT_EQ(saved.compare(static_cast<std::size_t>(xref.EntryAt(n).Offset), head.size(), head), 0) << n;
  }
  // Read after the save, which is what fills in this offset and those of the entries.
  const std::int32_t tableAt = f.doc.Trailer()->XrefOffset;
  const std::string tableHead = "xref\r\n0 " + std::to_string(xref.EntryCount()) + "\r\n";
  EXPECT_EQ(saved.compare(static_cast<std::size_t>(tableAt), tableHead.size(), tableHead), 0);
  EXPECT_NE(saved.find("startxref\r\n" + std::to_string(tableAt) + "\r\n%%EOF\r\n"), std::string::npos);
  EXPECT_NE(saved.find("/Size " + std::to_string(xref.EntryCount()) + "\r\n"), std::string::npos);
}

TEST(PdfDoc, SavingAgainChangesOnlyTheModificationDate) {
  OpenDoc f;
  std::ostringstream reused;
  // The text leaves the stream's write position at its end. The save must go back to the start,
  // and since the file is longer than this text, nothing of it may remain.
  reused << "stale bytes that the save must overwrite from the start";
  const std::string first = SavedBytes(f.doc);
  f.doc.SaveToStream(reused);
  EXPECT_BYTES_EQ(WithDatesBlanked(reused.str()), WithDatesBlanked(first));
  EXPECT_TRUE(f.doc.IsOpen());  // saving does not close
  // The document is still usable after two saves: a new page appears in the next file.
  f.doc.AddPage();
  EXPECT_NE(SavedBytes(f.doc).find("/Count 2\r\n"), std::string::npos);
}

TEST(PdfDoc, SavingToAStringGivesTheStreamsBytesInRoomReservedBeforehand) {
  // Pages of unequal content, an image stream, an outline and a grown trailer: every part whose
  // size the reservation must foresee.
  OpenDoc f(true);
  // Brackets and a backslash in a PDF string take an extra escape character, so the written text
  // is longer than the text given here.
  f.doc.GetCanvas()->TextInRect({10, 800, 300, 780}, "Poids (kg)\\", taCenter, true);
  f.doc.AddImage("Img1", NewImage());
  f.doc.GetCanvas()->DrawXObject("Img1", 0, 0, 10, 10);
  TPdfOutlineEntry::CreateEntry(f.doc.GetOutlineRoot())->Title = "Sommaire";
  // An entry put straight into the trailer makes it far larger than its usual few lines, so a
  // fixed allowance for the trailer would fall short.
  f.doc.Trailer()->Dict.Put("Extra", std::make_unique<TPdfText>(std::string(300, 'x')));
  for (int page = 0; page < 3; ++page) {
    f.doc.AddPage();
    // The pages get 1, 41 and 81 lines, which gives their streams very different lengths.
    for (int line = 0; line <= page * 40; ++line) f.doc.GetCanvas()->ShowTextString("ligne");
  }
  const std::string streamed = SavedBytes(f.doc);
  const std::string saved = f.doc.SaveToString();
  EXPECT_BYTES_EQ(WithDatesBlanked(saved), WithDatesBlanked(streamed));
  // A string that grows by steps usually ends with much spare capacity. At most 128 spare bytes
  // means that the size was worked out closely before writing.
  EXPECT_LE(saved.capacity() - saved.size(), 128u) << "the string grew instead of being reserved";
}

TEST(PdfDoc, SavesIntoStreamsThatCannotSeekAndReportsFailingOnes) {
  OpenDoc f;
  const std::string expected = WithDatesBlanked(SavedBytes(f.doc));
  // Has room for a mebibyte, far more than the file needs, so only the inability to seek is tested
  // here.
  LimitedSink pipe(1 << 20);
  std::ostream toPipe(&pipe);
  f.doc.SaveToStream(toPipe);
  EXPECT_BYTES_EQ(WithDatesBlanked(pipe.Bytes), expected);

  LimitedSink full(100);
  std::ostream toFull(&full);
  // Makes the stream itself throw as soon as the sink takes less than it was given. Without this
  // setting the writer raises its own error, which the table of failures further down checks.
  toFull.exceptions(std::ios::badbit);
  EXPECT_THROW(f.doc.SaveToStream(toFull), std::ios_base::failure);  // the stream's own error, unchanged
  // The bytes written before the failure stay in the sink; a failed save does not take them back.
  EXPECT_EQ(full.Bytes.size(), 100u);
}

TEST(PdfDoc, ObjectsAreNumberedInOpeningOrder) {
  struct Case {
    bool outlines;
    std::int32_t catalog, outlineRoot, info, pagesRoot, page;
  };
  // With outlines, object 2 is the outline root and all later numbers rise by one. The 0 in the
  // first case means that there is no such object.
  for (const Case& c : {Case{false, 1, 0, 2, 3, 4}, Case{true, 1, 2, 3, 4, 5}}) {
    SCOPED_TRACE(c.outlines ? "with outlines" : "without outlines");
    OpenDoc f(c.outlines);
    EXPECT_EQ(f.doc.GetRoot()->Dict()->Number(), c.catalog);
    // Asking for the outline root of a document without outlines throws, so the number is read
    // only in the other case.
    if (c.outlines) {
      EXPECT_EQ(f.doc.GetOutlineRoot()->Dict()->Number(), c.outlineRoot);
    }
    EXPECT_EQ(f.doc.GetInfo()->Dict()->Number(), c.info);
    EXPECT_EQ(f.doc.PagesNode()->Number(), c.pagesRoot);
    EXPECT_EQ(f.Page()->Number(), c.page);
    EXPECT_EQ(f.Page()->Lookup("Contents")->Number(), c.page + 1);
    EXPECT_EQ(f.doc.GetFont("Arial")->Dict()->Number(), c.page + 2);  // the page's default font
    // The count includes entry 0. Without outlines the page is 4, its contents 5 and the font 6,
    // which makes seven entries.
    EXPECT_EQ(f.doc.Xref()->EntryCount(), c.page + 3);
  }
}

TEST(PdfDoc, OpeningBuildsCatalogInformationAndTrailerInOrder) {
  // Opened without a page, to show the state before anything is saved: no modification date, Size
  // still 0, and a page tree without kids.
  OpenDoc f(true, false);
  EXPECT_BYTES_EQ(BodyOf(*f.doc.GetRoot()->Dict()),
                  "<<\r\n/Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 4 0 R\r\n>>");
  EXPECT_BYTES_EQ(WithDatesBlanked(BodyOf(*f.doc.GetInfo()->Dict())),
                  "<<\r\n/Producer (Quillset version 0.9)\r\n/CreationDate (D:YYYYMMDDHHMMSS)\r\n>>");
  EXPECT_BYTES_EQ(BodyOf(f.doc.Trailer()->Dict), "<<\r\n/Size 0\r\n/Root 1 0 R\r\n/Info 3 0 R\r\n>>");
  EXPECT_BYTES_EQ(BodyOf(*f.doc.PagesNode()), "<<\r\n/Type /Pages\r\n/Kids []\r\n/Count 0\r\n>>");
}

TEST(PdfDoc, InformationEntriesKeepTheOrderOfTheirLastSetting) {
  OpenDoc f;
  TPdfInfo* info = f.doc.GetInfo();
  // Setting an entry again moves it to the end, so the creation date made at opening now follows
  // the author. The modification date is set midway here but ends up last, because saving sets it
  // once more.
  info->SetAuthor("");
  info->SetCreationDate(0);
  info->SetCreator("");
  info->SetKeywords("");
  info->SetModDate(0);
  info->SetSubject("");
  info->SetTitle("Fiche (1)");
  const std::string saved = SavedBytes(f.doc);
  EXPECT_BYTES_EQ(
      WithDatesBlanked(WrittenObject(saved, 2)),
      "<<\r\n/Producer (Quillset version 0.9)\r\n/Author ()\r\n/CreationDate (D:YYYYMMDDHHMMSS)\r\n"
      "/Creator ()\r\n/Keywords ()\r\n/Subject ()\r\n/Title (Fiche \\(1\\))\r\n"
      "/ModDate (D:YYYYMMDDHHMMSS)\r\n>>");
}

TEST(PdfDoc, CatalogSettings) {
  struct Case {
    const char* what;
    // Runs on the catalog of a newly opened document, so each expected text shows only what its
    // own calls added.
    std::function<void(TPdfCatalog&)> apply;
    std::string expected;  // the catalog after opening without outlines
  };
  const std::string head = "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n";
  const Case cases[] = {
      {"mode then layout",
       [](TPdfCatalog& c) {
         c.SetPageMode(pmUseOutlines);
         c.SetPageLayout(plTwoColumnLeft);
       },
       head + "/PageMode /UseOutlines\r\n/PageLayout /TwoColumnLeft\r\n>>"},
      {"mode changed in place",
       [](TPdfCatalog& c) {
         c.SetPageMode(pmUseThumbs);
         c.SetPageLayout(plSinglePage);
         // Setting a mode a second time replaces its value where it stands. PageMode stays before
         // PageLayout, unlike the information entries, which move to the end.
         c.SetPageMode(pmFullScreen);
         c.SetPageLayout(plTwoColumnRight);
       },
       head + "/PageMode /FullScreen\r\n/PageLayout /TwoColumnRight\r\n>>"},
      {"every layout and mode name",
       [](TPdfCatalog& c) {
         c.SetPageLayout(plOneColumn);
         c.SetPageMode(pmUseNone);
       },
       head + "/PageLayout /OneColumn\r\n/PageMode /UseNone\r\n>>"},
      {"non-full-screen none leaves an empty preference dictionary",
       [](TPdfCatalog& c) { c.SetNonFullScreenPageMode(pmUseNone); },
       head + "/ViewerPreferences <<\r\n>>\r\n>>"},
      {"non-full-screen mode set, changed, removed",
       [](TPdfCatalog& c) {
         c.SetNonFullScreenPageMode(pmUseOutlines);
         c.SetViewerPreference({vpCenterWindow});
         // The changed mode keeps its place before the flag that was added in between.
         c.SetNonFullScreenPageMode(pmUseThumbs);
       },
       head + "/ViewerPreferences <<\r\n/NonFullScreenPageMode /UseThumbs\r\n/CenterWindow true\r\n>>\r\n>>"},
      {"full screen removes the non-full-screen mode",
       [](TPdfCatalog& c) {
         c.SetNonFullScreenPageMode(pmUseOutlines);
         // Full screen is no valid value for the mode to use after leaving full screen, so it
         // removes the entry. The dictionary around it stays, now empty.
         c.SetNonFullScreenPageMode(pmFullScreen);
       },
       head + "/ViewerPreferences <<\r\n>>\r\n>>"},
      {"one viewer preference", [](TPdfCatalog& c) { c.SetViewerPreference({vpFitWindow}); },
       head + "/ViewerPreferences <<\r\n/FitWindow true\r\n>>\r\n>>"},
      {"empty set removes the flags but keeps the dictionary",
       [](TPdfCatalog& c) {
         c.SetViewerPreference({vpFitWindow});
         // Flags missing from the new set are removed, so the call replaces the whole set and does
         // not add to it.
         c.SetViewerPreference({});
       },
       head + "/ViewerPreferences <<\r\n>>\r\n>>"},
      {"empty set without preferences changes nothing", [](TPdfCatalog& c) { c.SetViewerPreference({}); },
       head + ">>"},
      {"all flags in bit order",
       [](TPdfCatalog& c) {
         // The flags are listed out of order on purpose; the output follows the order of their
         // bits and not that of the list.
         c.SetViewerPreference({vpCenterWindow, vpHideToolbar, vpFitWindow, vpHideWindowUI, vpHideMenubar});
       },
       head + "/ViewerPreferences <<\r\n/HideToolbar true\r\n/HideMenubar true\r\n/HideWindowUI true\r\n"
              "/FitWindow true\r\n/CenterWindow true\r\n>>\r\n>>"},
      {"a dictionary that is not a page tree node is not attached",
       [](TPdfCatalog& c) {
         TPdfDictionary other;
         // The dictionary has no Type of Pages, so the catalog ignores it and keeps its present
         // tree. A null pointer is ignored in the same way.
         c.AttachPageTree(&other);
         c.AttachPageTree(nullptr);
       },
       head + ">>"},
      {"no open action removes the entry", [](TPdfCatalog& c) { c.StoreOpenAction(); }, head + ">>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDoc f;
    c.apply(*f.doc.GetRoot());
    EXPECT_BYTES_EQ(BodyOf(*f.doc.GetRoot()->Dict()), c.expected);
  }
}

TEST(PdfDoc, DestinationArrays) {
  OpenDoc f;
  struct Case {
    TPdfDestKind kind;
    std::int32_t left, top, right, bottom;
    float zoom;
    const char* expected;
  };
  // A coordinate below -100 is written as null in every kind except FitR: -100 stays, -101 does
  // not. FitR writes its four numbers unchanged, in the order left, bottom, right, top, which
  // differs from the order of the fields here. A negative zoom becomes 0.
  const Case cases[] = {
      {dkXYZ, 0, 800, 0, 0, 1, "[4 0 R /XYZ 0 800 1 ]"},
      {dkXYZ, -100, -101, 0, 0, 1.5f, "[4 0 R /XYZ -100 null 1.5 ]"},
      {dkXYZ, 10, 20, 0, 0, -2, "[4 0 R /XYZ 10 20 0 ]"},
      {dkFit, 1, 2, 3, 4, 0, "[4 0 R /Fit ]"},
      {dkFitB, 1, 2, 3, 4, 0, "[4 0 R /FitB ]"},
      {dkFitH, 1, 700, 3, 4, 0, "[4 0 R /FitH 700 ]"},
      {dkFitBH, 1, -101, 3, 4, 0, "[4 0 R /FitBH null ]"},
      {dkFitV, 50, 2, 3, 4, 0, "[4 0 R /FitV 50 ]"},
      {dkFitBV, -101, 2, 3, 4, 0, "[4 0 R /FitBV null ]"},
      {dkFitR, 10, 400, 300, 100, 0, "[4 0 R /FitR 10 100 300 400 ]"},
      {dkFitR, -200, 400, 300, -150, 0, "[4 0 R /FitR -200 -150 300 400 ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TPdfPageDestination dest(&f.doc, f.Page(), c.kind);
    dest.Left = c.left;
    dest.Top = c.top;
    dest.Right = c.right;
    dest.Bottom = c.bottom;
    dest.Zoom = c.zoom;
    auto array = dest.BuildArray();
    EXPECT_EQ(array->ItemAt(0), f.Page());  // a reference resolved through the table
    EXPECT_BYTES_EQ(BodyOf(*array), c.expected);
    // The correction of a negative zoom also reaches the field: after building the array from -2,
    // the destination itself holds 0.
    if (c.zoom < 0) {
      EXPECT_EQ(dest.Zoom, 0);
    }
  }

  // The catalog only holds the destination for now. Its array is built and stored when the
  // document is saved.
  f.doc.GetRoot()->OpenAction = std::make_unique<TPdfPageDestination>(&f.doc, f.Page(), dkFit);
  const std::string saved = SavedBytes(f.doc);
  EXPECT_BYTES_EQ(WrittenObject(saved, 1),
                  "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/OpenAction [4 0 R /Fit ]\r\n>>");
  EXPECT_TRUE(PassesPdfReaders(WriteTestFile("open-action.pdf", saved)));
  // With the action gone, the next save removes the entry that the previous save left in the
  // catalog.
  f.doc.GetRoot()->OpenAction.reset();
  EXPECT_BYTES_EQ(WrittenObject(SavedBytes(f.doc), 1), "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>");
}

TEST(PdfDoc, OutlineRootWithoutEntries) {
  OpenDoc f(true);
  const std::string saved = SavedBytes(f.doc);
  // Without entries the root has a count of 0 and no First or Last key.
  EXPECT_BYTES_EQ(WrittenObject(saved, 2), "<<\r\n/Type /Outlines\r\n/Count 0\r\n>>");
  EXPECT_TRUE(PassesPdfReaders(WriteTestFile("outline-root.pdf", saved)));
}

TEST(PdfDoc, OutlineEntriesLinkAndWriteTheirKeys) {
  OpenDoc f(true);
  TPdfOutlineRoot* root = f.doc.GetOutlineRoot();
  TPdfOutlineEntry* first = TPdfOutlineEntry::CreateEntry(root);
  TPdfOutlineEntry* second = TPdfOutlineEntry::CreateEntry(root);
  TPdfOutlineEntry* child = TPdfOutlineEntry::CreateEntry(first);
  // Titles are bytes in a single-byte encoding, where 0xE9 is the accented e. They go into the
  // file unchanged, while qpdf reports them as UTF-8, hence the different spelling in the check
  // further down.
  first->Title = "Identit\xE9";
  first->Opened = true;
  first->Dest = std::make_unique<TPdfPageDestination>(&f.doc, f.Page(), dkFit);
  second->Title = "R\xE9sultats";
  child->Title = "Nom";
  EXPECT_EQ(root->First, first);
  EXPECT_EQ(root->Last, second);
  EXPECT_EQ(first->Next, second);
  EXPECT_EQ(second->Prev, first);
  EXPECT_EQ(child->Parent, first);
  // The root counts its two direct entries; the child is counted by its own parent only.
  EXPECT_EQ(root->Count, 2);
  EXPECT_EQ(first->Count, 1);
  EXPECT_EQ(child->Doc, &f.doc);
  // Numbered after the page, its stream and the default font: 8, 9, 10.
  EXPECT_EQ(first->Dict()->Number(), 8);
  EXPECT_EQ(child->Dict()->Number(), 10);

  // The links were made on creation, but titles, destinations and counts are assigned to fields
  // afterwards. The save turns these fields into dictionary entries, so they may be set at any
  // time before it.
  const std::string saved = SavedBytes(f.doc);
  EXPECT_BYTES_EQ(WrittenObject(saved, 2),
                  "<<\r\n/Type /Outlines\r\n/Count 2\r\n/First 8 0 R\r\n/Last 9 0 R\r\n>>");
  EXPECT_BYTES_EQ(WrittenObject(saved, 8),
                  "<<\r\n/Count 1\r\n/Title (Identit\xE9)\r\n/Dest [5 0 R /Fit ]\r\n/Parent 2 0 R\r\n"
                  "/First 10 0 R\r\n/Last 10 0 R\r\n/Next 9 0 R\r\n>>");
  EXPECT_BYTES_EQ(WrittenObject(saved, 9),
                  "<<\r\n/Count 0\r\n/Title (R\xE9sultats)\r\n/Parent 2 0 R\r\n/Prev 8 0 R\r\n>>");
  EXPECT_BYTES_EQ(WrittenObject(saved, 10), "<<\r\n/Count 0\r\n/Title (Nom)\r\n/Parent 8 0 R\r\n>>");
  const std::string path = WriteTestFile("outline.pdf", saved);
  ASSERT_TRUE(PassesPdfReaders(path));
  const CommandResult json = RunCommand("qpdf --json --json-key=outlines " + ShellQuoted(path));
  EXPECT_NE(json.Output.find("\"title\": \"Identité\""), std::string::npos) << json.Output;
  EXPECT_NE(json.Output.find("\"title\": \"Nom\""), std::string::npos) << json.Output;

  // A closed entry writes its count negative.
  first->Opened = false;
  EXPECT_NE(WrittenObject(SavedBytes(f.doc), 8).find("/Count -1\r\n"), std::string::npos);
}

TEST(PdfDoc, OutlineEntriesDieWithTheirDataAndTheDocument) {
  // Reports its own destruction through a flag held by reference. The flag must outlive the
  // document, which is why it is declared outside the inner block.
  struct Attached : TPdfEntryData {
    explicit Attached(bool& gone) : Gone(gone) {}
    ~Attached() override { Gone = true; }
    bool& Gone;
  };
  bool gone = false;
  {
    OpenDoc f(true);
    f.doc.GetOutlineRoot()->OwnedData = std::make_unique<Attached>(gone);
    TPdfOutlineEntry::CreateEntry(f.doc.GetOutlineRoot())->OwnedData = std::make_unique<Attached>(gone);
    // Closed explicitly and checked inside the block, so the release is shown to come from closing
    // and not from the document's destructor.
    f.doc.CloseDocument();
    EXPECT_TRUE(gone);
  }
}

TEST(PdfDoc, PagesGetTheDefaultMediaBoxAndTheirOwnResources) {
  OpenDoc f;
  TPdfDictionary* first = f.Page();
  f.doc.AddPage();
  TPdfDictionary* second = f.Page();
  EXPECT_NE(first, second);
  EXPECT_BYTES_EQ(BodyOf(*second->LookupArray("MediaBox")), "[0 0 596 842 ]");
  EXPECT_EQ(second->LookupDictionary("Parent"), f.doc.PagesNode());
  // Fonts are entered page by page. If two pages shared one dictionary, a font used on the second
  // would also appear in the first.
  EXPECT_NE(TPdfDoc::ResourceDictOf(first, "Font"), TPdfDoc::ResourceDictOf(second, "Font"));
  EXPECT_EQ(TPdfDoc::ResourceDictOf(second, "XObject")->Count(), 0);
  EXPECT_EQ(TPdfDoc::ResourceDictOf(second, "ProcSet"), nullptr);  // an array, not a dictionary
  // A page tree node has no resources here, and the lookup answers null without failing.
  EXPECT_EQ(TPdfDoc::ResourceDictOf(f.doc.PagesNode(), "Font"), nullptr);
  EXPECT_BYTES_EQ(BodyOf(*f.doc.PagesNode()), "<<\r\n/Type /Pages\r\n/Kids [4 0 R 7 0 R ]\r\n/Count 2\r\n>>");

  // The defaults are read when a page is added, so they must be set before the AddPage call that
  // is to use them.
  f.doc.DefaultPageWidth = 794;
  f.doc.DefaultPageHeight = 1129;
  f.doc.AddPage();
  EXPECT_BYTES_EQ(BodyOf(*f.Page()->LookupArray("MediaBox")), "[0 0 794 1129 ]");
}

TEST(PdfDoc, PageTreeNodesBecomeKidsOrTheCatalogsTree) {
  OpenDoc f;
  // A parent that is a page tree node takes the new node as a kid, and its Count rises to 2 just
  // as it does for a page. The catalog still points to the old root.
  TPdfDictionary* kid = f.doc.CreatePagesNode(f.doc.PagesNode());
  EXPECT_BYTES_EQ(BodyOf(*f.doc.PagesNode()), "<<\r\n/Type /Pages\r\n/Kids [4 0 R 7 0 R ]\r\n/Count 2\r\n>>");
  EXPECT_EQ(f.doc.GetRoot()->Dict()->Lookup("Pages"), f.doc.PagesNode());
  TPdfDictionary notANode;
  // A parent that is not a page tree node is passed over, and the new node replaces the catalog's
  // tree instead.
  TPdfDictionary* root = f.doc.CreatePagesNode(&notANode);
  EXPECT_EQ(f.doc.GetRoot()->Dict()->Lookup("Pages"), root);
  EXPECT_NE(root, kid);
}

TEST(PdfDoc, FontsAreNamedInCreationOrderAndReusedByExactName) {
  OpenDoc f;
  TPdfFont* arial = f.doc.GetFont("Arial");  // made by the first page
  EXPECT_EQ(f.doc.FontCount(), 1);
  // An unchanged count after the next call proves that the font was reused: a new font would have
  // added an object to the table.
  const std::int32_t objects = f.doc.Xref()->EntryCount();
  EXPECT_EQ(f.doc.GetFont("Arial"), arial);
  EXPECT_EQ(f.doc.Xref()->EntryCount(), objects);

  TPdfFont* times = f.doc.GetFont("Times-Bold");
  TPdfFont* lower = f.doc.GetFont("arial");  // the registry ignores case, the document does not
  TPdfFont* bold = f.doc.GetFont("Arial-Bold");
  EXPECT_EQ(arial->Dict()->LookupName("Name")->Value, "F0");
  EXPECT_EQ(times->Dict()->LookupName("Name")->Value, "F1");
  EXPECT_EQ(lower->Dict()->LookupName("Name")->Value, "F2");
  EXPECT_EQ(bold->Dict()->LookupName("Name")->Value, "F3");
  EXPECT_NE(lower, arial);
  EXPECT_EQ(lower->Dict()->LookupName("BaseFont")->Value, "Helvetica");
  EXPECT_EQ(lower->RegisteredName(), "arial");
  // Each of the three new fonts adds exactly one object, its dictionary; the widths are not
  // numbered separately.
  EXPECT_EQ(f.doc.Xref()->EntryCount(), objects + 3);

  // Fonts made after the page are saved even when no page uses them.
  EXPECT_TRUE(PassesPdfReaders(SaveTestFile(f.doc, "fonts.pdf")));
}

TEST(PdfDoc, ImagesAreNumberedAndRegisteredByName) {
  OpenDoc f;
  TPdfImage* image = f.doc.AddImage("Img1", NewImage());
  // The blank page with its stream and default font already uses the numbers 1 to 6.
  EXPECT_EQ(image->Number(), 7);
  EXPECT_EQ(f.doc.FindXObject("Img1"), image);
  EXPECT_EQ(f.doc.FindXObject("img1"), nullptr);
  EXPECT_EQ(image->Dict.LookupName("Name")->Value, "Img1");

  // A registered XObject keeps its first name.
  f.doc.RegisterXObject(image, "Other");
  // The second registration is ignored without an error, so the object cannot be found under the
  // new name.
  EXPECT_EQ(f.doc.FindXObject("Other"), nullptr);
  EXPECT_EQ(image->Dict.LookupName("Name")->Value, "Img1");

  // RegisterXObject takes any XObject stream and numbers it when direct.
  auto form = std::make_unique<TPdfXObject>();
  form->Dict.Put("Type", std::make_unique<TPdfName>("XObject"));
  TPdfXObject* formObject = form.release();  // the table owns it from the call on
  f.doc.RegisterXObject(formObject, "Form1");
  EXPECT_EQ(formObject->Number(), 8);
  EXPECT_EQ(f.doc.FindXObject("Form1"), formObject);

  // Drawing the image makes the page refer to it, so the readers have to resolve it as a resource
  // of that page.
  f.doc.GetCanvas()->DrawXObject("Img1", 32, 500, 200, 100);
  EXPECT_TRUE(PassesPdfReaders(SaveTestFile(f.doc, "image.pdf")));
}

TEST(PdfDoc, ClosingReleasesEverythingAndReopeningNumbersFromOne) {
  OpenDoc f(false);
  f.doc.AddImage("Img1", NewImage());
  f.doc.GetFont("Times-Roman");
  // Fonts, images and pages belong to the open document, so pointers obtained before this call
  // must not be used after it.
  f.doc.CloseDocument();
  EXPECT_FALSE(f.doc.IsOpen());
  EXPECT_EQ(f.doc.Xref(), nullptr);
  EXPECT_EQ(f.doc.PagesNode(), nullptr);
  EXPECT_EQ(f.doc.FindXObject("Img1"), nullptr);
  f.doc.CloseDocument();  // closing twice is harmless

  f.doc.OpenDocument();
  EXPECT_EQ(f.doc.GetRoot()->Dict()->Number(), 1);
  f.doc.AddPage();  // the canvas leaves no state in the released page
  EXPECT_EQ(f.Page()->Number(), 4);
  // The font list starts over as well: the default font of the new first page is F0 again.
  EXPECT_EQ(f.doc.GetFont("Arial")->Dict()->LookupName("Name")->Value, "F0");
  auto* contents = dynamic_cast<TPdfStream*>(f.Page()->Lookup("Contents"));
  ASSERT_NE(contents, nullptr);
  // The new page holds only the line that selects its default font.
  EXPECT_BYTES_EQ(contents->Data, "/F0 10 Tf\n");

  // Opening while open starts over as well.
  f.doc.OpenDocument();
  // Entry 0, the catalog, the information and the page tree root make four; the page added before
  // is gone.
  EXPECT_EQ(f.doc.Xref()->EntryCount(), 4);
}

TEST(PdfDoc, MeasuringDocumentHasAPageAndWritesNothingMore) {
  TPdfDoc doc;
  doc.OpenMeasuringDocument();
  TPdfCanvas* canvas = doc.GetCanvas();
  EXPECT_TRUE(canvas->MeasureOnly());
  ASSERT_NE(canvas->Contents(), nullptr);
  // A copy of the stream's data, not a reference, since a reference would change along with the
  // stream and always compare equal.
  const std::string before = canvas->Contents()->Data;
  canvas->TextInRect({0, 100, 100, 80}, "mesure", taLeftJustify, true);
  EXPECT_EQ(canvas->Contents()->Data, before);
  // Measuring still gives real widths although drawing leaves no trace in the page.
  EXPECT_GT(canvas->MeasureText("mesure"), 0);
}

TEST(PdfDoc, FailuresRaiseTheirClassWithTheirMessage) {
  struct Case {
    const char* what;
    std::function<void()> run;
    // A type_index can be copied and compared, while type_info cannot be copied into a table like
    // this.
    std::type_index type;
    std::string message;
  };
  const std::type_index exception = typeid(Exception), invalidValue = typeid(EPdfInvalidValue),
                        invalidOperation = typeid(EPdfInvalidOperation), listError = typeid(EListError);
  const Case cases[] = {
      {"reference made without a number", [] { TPdfVirtualObject reference; }, exception,
       "virtualObject must be create by CreateVirtual method."},
      {"direct value written as numbered",
       [] {
         std::ostringstream out;
         TPdfNull().WriteIndirect(out);
       },
       invalidOperation, "internal error wrong object type"},
      {"reference written as numbered",
       [] {
         std::ostringstream out;
         TPdfVirtualObject::CreateVirtual(3)->WriteIndirect(out);
       },
       invalidOperation, "internal error wrong object type"},
      {"Put without value", [] { TPdfDictionary().Put("Key", static_cast<TPdfObject*>(nullptr)); },
       invalidValue, "internal error. wrong object."},
      {"PutHidden without value", [] { TPdfDictionary().PutHidden("Key", std::unique_ptr<TPdfName>()); },
       invalidValue, "internal error. wrong object."},
      {"ItemAt past the end", [] { TPdfArray(nullptr, {1}).ItemAt(1); }, listError,
       "List index out of bounds (1)"},
      {"ItemAt negative", [] { TPdfArray().ItemAt(-1); }, listError, "List index out of bounds (-1)"},
      {"ElementAt past the end", [] { TPdfDictionary().ElementAt(0); }, listError,
       "List index out of bounds (0)"},
      {"AddObject twice",
       [] {
         TPdfXref xref;
         // The inner call numbers the object and returns it. The outer call then refuses it,
         // because an object with a number is already in a table.
         xref.AddObject(xref.AddObject(std::make_unique<TPdfNull>()));
       },
       invalidOperation, "AddObject --wrong object type."},
      {"AddObject of a reference",
       [] {
         TPdfXref xref;
         xref.AddObject(TPdfVirtualObject::CreateVirtual(1));
       },
       invalidOperation, "AddObject --wrong object type."},
      {"ObjectByNumber past the table", [] { TPdfXref().ObjectByNumber(1); }, listError,
       "List index out of bounds (1)"},
      {"EntryAt past the table", [] { TPdfXref().EntryAt(2); }, listError, "List index out of bounds (2)"},
      {"GetCanvas closed", [] { TPdfDoc().GetCanvas(); }, invalidOperation, "GetCanvas --Document is null"},
      {"GetInfo closed", [] { TPdfDoc().GetInfo(); }, invalidOperation,
       "GetInfo --this method can not use this state.."},
      {"GetRoot closed", [] { TPdfDoc().GetRoot(); }, invalidOperation,
       "GetRoot --this method can not use this state.."},
      {"GetOutlineRoot closed", [] { TPdfDoc().GetOutlineRoot(); }, invalidOperation,
       "GetOutlineRoot --document is null.."},
      {"GetOutlineRoot without outlines", [] { OpenDoc(false).doc.GetOutlineRoot(); }, invalidOperation,
       "GetOutlineRoot --not use outline mode.."},
      {"GetFont closed", [] { TPdfDoc().GetFont("Arial"); }, invalidOperation, "GetFont --document is null."},
      {"CreateFont closed", [] { TPdfDoc().CreateFont("Arial"); }, invalidOperation,
       "CreateFont --document is null."},
      {"CreateFont of an unknown name", [] { OpenDoc().doc.GetFont("Helvetica"); }, exception,
       "CreateFont --InvalidFontName:Helvetica"},
      {"AddPage never opened", [] { TPdfDoc().AddPage(); }, invalidOperation,
       "AddPage --current pages null."},
      {"AddPage after closing",
       [] {
         OpenDoc f;
         f.doc.CloseDocument();
         f.doc.AddPage();
       },
       invalidOperation, "AddPage --current pages null."},
      {"GetCanvas after closing",
       [] {
         OpenDoc f;
         f.doc.CloseDocument();
         f.doc.GetCanvas();
       },
       invalidOperation, "GetCanvas --Document is null"},
      {"RegisterXObject without object", [] { OpenDoc().doc.RegisterXObject(nullptr, "X"); }, invalidValue,
       "RegisterXObject --AObject is null"},
      {"RegisterXObject of another stream",
       [] {
         TPdfStream stream;
         // The stream is a local variable, so it must be refused before the table takes ownership
         // of it. It has no Type entry naming it an XObject.
         OpenDoc().doc.RegisterXObject(&stream, "X");
       },
       invalidValue, "RegisterXObject --not XObject"},
      {"RegisterXObject under a name in use",
       [] {
         OpenDoc f;
         f.doc.AddImage("Img1", NewImage());
         // The image is numbered first, so the name already in use is the only thing left to
         // refuse.
         f.doc.RegisterXObject(f.doc.Xref()->AddObject(NewImage()), "Img1");
       },
       invalidValue, "RegisterXObject --dupulicate name: Img1"},
      {"AddImage under a name in use",
       [] {
         OpenDoc f;
         f.doc.AddImage("Img1", NewImage());
         f.doc.AddImage("Img1", NewImage());
       },
       exception, "AddImage --the image named Img1 is already exists.."},
      // A name cannot carry NUL into the file: "Img\0" + "1" would be written as "Img1".
      {"AddImage under a name holding NUL", [] { OpenDoc().doc.AddImage("Img\0"s + "1", NewImage()); },
       invalidValue, "AddImage --invalid image name."},
      {"RegisterXObject under a name holding NUL",
       [] {
         OpenDoc f;
         auto image = NewImage();
         f.doc.RegisterXObject(image.get(), "\0"s);
         image.release();  // numbered: the table owns it
       },
       invalidValue, "RegisterXObject --invalid name."},
      {"AddImage of a form XObject", [] { OpenDoc().doc.AddImage("Img1", NewImage("Form")); }, exception,
       "AddImage --the image is not valid TPdfImage.."},
      {"AddImage without image", [] { OpenDoc().doc.AddImage("Img1", static_cast<TPdfImage*>(nullptr)); },
       exception, "AddImage --the image is not valid TPdfImage.."},
      {"AddImage of an image numbered before",
       [] {
         OpenDoc f;
         // The name is free and the image is valid, but it already has a number. The error
         // therefore comes from the table, under the table's message.
         f.doc.AddImage("Img1", f.doc.Xref()->AddObject(NewImage()));
       },
       invalidOperation, "AddObject --wrong object type."},
      // A cast can make any byte an enumeration value; names exist only for the declared ones.
      {"SetPageLayout outside the enumeration",
       [] { OpenDoc().doc.GetRoot()->SetPageLayout(static_cast<TPdfPageLayout>(4)); }, invalidValue,
       "SetPageLayout --invalid value."},
      {"SetPageMode outside the enumeration",
       [] { OpenDoc().doc.GetRoot()->SetPageMode(static_cast<TPdfPageMode>(255)); }, invalidValue,
       "SetPageMode --invalid value."},
      {"SetNonFullScreenPageMode outside the enumeration",
       [] { OpenDoc().doc.GetRoot()->SetNonFullScreenPageMode(static_cast<TPdfPageMode>(4)); }, invalidValue,
       "SetNonFullScreenPageMode --invalid value."},
      {"destination of a kind outside the enumeration",
       [] {
         OpenDoc f;
         // Eight kinds are declared, with the values 0 to 7, so 8 is the first one outside. The
         // page is null too, yet the error reported is the one about the kind.
         TPdfPageDestination(&f.doc, nullptr, static_cast<TPdfDestKind>(8)).BuildArray();
       },
       invalidValue, "BuildArray --invalid value."},
      {"CreateEntry without parent", [] { TPdfOutlineEntry::CreateEntry(nullptr); }, exception,
       "CreateEntry --invalid parent."},
      {"SaveToStream closed",
       [] {
         std::ostringstream out;
         TPdfDoc().SaveToStream(out);
       },
       invalidOperation, "SaveToStream --there is no document to save."},
      {"SaveToStream into a stream that fails",
       [] {
         // Ten bytes are not even enough for the header line of 11. This stream does not throw by
         // itself, so the writer has to notice the failure and raise its own error.
         LimitedSink full(10);
         std::ostream out(&full);
         OpenDoc().doc.SaveToStream(out);
       },
       exception, "Stream write error"},
      {"SaveToStream without page",
       [] {
         std::ostringstream out;
         // An open document without any page is refused with the same message as a closed one.
         OpenDoc(false, false).doc.SaveToStream(out);
       },
       invalidOperation, "SaveToStream --there is no document to save."},
      {"SaveToString closed", [] { TPdfDoc().SaveToString(); }, invalidOperation,
       "SaveToStream --there is no document to save."},
      {"SaveToString without page", [] { OpenDoc(false, false).doc.SaveToString(); }, invalidOperation,
       "SaveToStream --there is no document to save."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.run();
      // A recorded failure does not throw, so the handler below is not entered and the remaining
      // cases still run.
      ADD_FAILURE() << "nothing was thrown";
    } catch (const std::exception& e) {
      // Compares the exact class of the exception. A handler for the expected class would also
      // accept classes derived from it.
      EXPECT_EQ(std::type_index(typeid(e)), c.type) << typeid(e).name();
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(PdfDoc, FailuresLeaveTheStateTheyReached) {
  OpenDoc f(false, false);
  // Put without a value has removed the old element first.
  TPdfDictionary* catalog = f.doc.GetRoot()->Dict();
  EXPECT_THROW(catalog->Put("Pages", static_cast<TPdfObject*>(nullptr)), EPdfInvalidValue);
  EXPECT_EQ(catalog->Lookup("Pages"), nullptr);
  // Puts the page tree back, since the catalog has lost it and the rest of the test saves the
  // document and has it read.
  catalog->Put("Pages", f.doc.PagesNode());

  // A refused save writes nothing.
  std::ostringstream out;
  EXPECT_THROW(f.doc.SaveToStream(out), EPdfInvalidOperation);
  EXPECT_EQ(out.str(), "");
  f.doc.AddPage();

  // A second image under a taken name is refused before it is numbered; the first stays.
  TPdfImage* first = f.doc.AddImage("Img1", NewImage());
  auto second = NewImage();
  // The raw pointer is passed while the test keeps ownership. That works only because the refusal
  // comes before numbering, after which the table would own the image too. The number -1 below
  // means that it has none.
  EXPECT_THROW(f.doc.AddImage("Img1", second.get()), Exception);
  EXPECT_EQ(second->Number(), -1);
  auto form = NewImage("Form");
  EXPECT_THROW(f.doc.AddImage("Img2", form.get()), Exception);
  EXPECT_EQ(form->Kind(), okDirect);
  EXPECT_EQ(f.doc.FindXObject("Img1"), first);
  // Nor is an object under a name that cannot be written.
  auto unnamed = NewImage();
  EXPECT_THROW(f.doc.RegisterXObject(unnamed.get(), "Img1\0"s), EPdfInvalidValue);
  EXPECT_EQ(unnamed->Kind(), okDirect);

  // RegisterXObject under a taken name has numbered the object by then.
  const std::int32_t objects = f.doc.Xref()->EntryCount();
  // Released before the call because the object is numbered, and so owned by the table, before the
  // name is refused. A unique_ptr kept here would delete it a second time.
  TPdfImage* third = NewImage().release();  // the table takes it in the call
  EXPECT_THROW(f.doc.RegisterXObject(third, "Img1"), EPdfInvalidValue);
  // The count taken before the call is the next free number, so the failed call has used up one
  // number. The image stays in the table without being registered.
  EXPECT_EQ(third->Number(), objects);
  EXPECT_EQ(f.doc.FindXObject("Img1"), first);
  EXPECT_TRUE(PassesPdfReaders(SaveTestFile(f.doc, "after-failures.pdf")));
}

TEST(PdfDoc, NoCallerTextChangesTheFileStructure) {
  // Holds every PDF delimiter, unbalanced brackets, line ends, NUL, control bytes and bytes above
  // 0x7F. Left unescaped, several of them could end the string early or be read back as something
  // else.
  const std::string nasty = "(a) [b] <c> {d} /e %f #g \\h \\ \r\n\r\x00\x01\x7F\x80\xE9\xFF)\\("s;
  const std::vector<std::string> texts = {nasty, ")", "\\", "(", "\r\n\rendobj\r\n", "a\0b"s};
  const std::vector<std::string> names = {"Key " + nasty, "#", "/", "%%EOF", "endobj", "\xE9t\xE9", "<<"};
  OpenDoc f;
  TPdfDictionary* custom = f.doc.GetRoot()->Dict()->Put("Custom", std::make_unique<TPdfDictionary>());
  auto* textArray = custom->Put("Texts", std::make_unique<TPdfArray>());
  for (const std::string& text : texts) textArray->Append(std::make_unique<TPdfText>(text));
  f.doc.GetInfo()->SetTitle(nasty);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string key = names[i];
    std::erase(key, '\0');  // a key holding NUL is refused; a name value leaves the byte out
    // Each name is used once as a key and once as a value: key i gets name i + 1, and the last key
    // wraps around to the first name.
    custom->Put(key, std::make_unique<TPdfName>(names[(i + 1) % names.size()]));
  }
  const std::string path = SaveTestFile(f.doc, "delimiters.pdf");
  ASSERT_TRUE(PassesPdfReaders(path));

  const CommandResult json =
      RunCommand("qpdf --json=2 --json-key=qpdf --json-stream-data=none " + ShellQuoted(path));
  ASSERT_EQ(json.ExitCode, 0) << json.Errors;
  const std::set<std::string> values = JsonStrings(json.Output);
  for (const std::string& text : texts) {
    // The hexadecimal form is turned to lower case because qpdf writes it that way. Either of its
    // two string forms is accepted, since the reader chooses between them.
    std::string hex = HexOfBytes(text);
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(values.count("b:" + hex) == 1 || values.count("u:" + text) == 1)
        << EscapeBytesForDisplay(text);
  }
  for (const std::string& name : names) {
    std::string withoutNul = name;
    std::erase(withoutNul, '\0');  // names cannot hold NUL; it is left out
    // Names carry their leading slash in the JSON. The set keeps each string once, so the count is
    // 0 or 1 however often the name occurs.
    EXPECT_EQ(values.count("/" + withoutNul), 1u) << EscapeBytesForDisplay(name);
  }
}

// Tests the check itself: if the readers accepted damaged files, the other tests that rely on them
// would prove nothing.
TEST(PdfReaderGate, RefusesDamagedFilesAndDecimalCommas) {
  OpenDoc f;
  const std::string good = SavedBytes(f.doc);
  EXPECT_TRUE(PassesPdfReaders(WriteTestFile("gate-good.pdf", good)));
  EXPECT_FALSE(PassesPdfReaders(WriteTestFile("gate-truncated.pdf", good.substr(0, good.size() / 2))));
  // Creates the file and removes it again, so that the path is known to be well formed and the
  // file is surely absent.
  const std::string missing = WriteTestFile("gate-missing.pdf", "");
  std::filesystem::remove(missing);
  EXPECT_FALSE(PassesPdfReaders(missing));

  // The fault a locale-dependent formatter makes: "0,5" in an operand.
  f.doc.GetCanvas()->AppendToContents("0,5 w\n1 0 0 RG\n0 0 m\n100 100 l\nS\n");
  EXPECT_FALSE(PassesPdfReaders(WriteTestFile("gate-comma.pdf", SavedBytes(f.doc))));
}
