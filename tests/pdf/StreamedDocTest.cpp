// The streamed mode of the document: the same document as the object model makes, what it refuses
// once a page is written, and a save that a failure or a kill cannot leave half written.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "pdf/detail/PdfFonts.h"
#include "platform/Exception.h"
#include "platform/SafeFileWrite.h"
#include "tests/pdf/PdfTestFiles.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/FullDiskWriter.h"
#include "tests/support/PdfReaders.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestFiles.h"

namespace {

// Draws `pages` pages of labels and a rectangle, the standard fonts changing from page to page.
void DrawLabelPages(TPdfDoc& doc, int pages) {
  const char* fonts[] = {"Arial", "Arial-Bold", "Times-Roman", "FixedWidth"};
  for (int page = 0; page < pages; ++page) {
    doc.AddPage();
    TPdfCanvas& canvas = *doc.GetCanvas();
    canvas.SetFillColor(0x00C08040);
    canvas.AppendRectangle(40, 60, 300, 100);
    canvas.FillPath();
    canvas.SelectFont(fonts[page % 4], 12);
    canvas.TextInRect({50, 800, 546, 780}, "Page " + std::to_string(page + 1) + " \xE9t\xE9", taCenter,
                      false);
  }
}

// What a long export does: labels and a rectangle on every page, a font first used on a later
// page, an image added while a page is drawn and painted on the pages after it, a page of another
// size, the canvas bound again to the page it draws, outline entries pointing at pages, an open
// action at the third page, the information entries set at the end.
void BuildMixed(TPdfDoc& doc) {
  DrawLabelPages(doc, 3);
  TPdfDictionary* third = doc.GetCanvas()->GetPage();
  doc.AddImage("Quadrants", MakeImageObject(Quadrants(4, 4), "Pdf-Bitmap"));
  doc.GetCanvas()->DrawXObject("Quadrants", 100, 300, 80, 80);
  doc.AddPage();
  doc.GetCanvas()->SetMediaHeight(421);
  doc.GetCanvas()->DrawXObject("Quadrants", 10, 10, 40, 40);
  doc.GetCanvas()->SelectFont("Times-BoldItalic", 20);
  doc.GetCanvas()->TextInRect({20, 400, 300, 380}, "Fin (\\)", taLeftJustify, true);
  // Bound again, the page being drawn keeps its text state: no font line is written anew.
  doc.GetCanvas()->BindPage(doc.GetCanvas()->GetPage());
  doc.GetCanvas()->SelectFont("Times-BoldItalic", 20);
  doc.GetCanvas()->TextInRect({20, 300, 300, 280}, "Suite", taRightJustify, false);
  TPdfOutlineEntry* entry = TPdfOutlineEntry::CreateEntry(doc.GetOutlineRoot());
  entry->Title = "Troisi\xE8me";
  entry->Dest = std::make_unique<TPdfPageDestination>(&doc, third, dkFit);
  DrawLabelPages(doc, 2);
  doc.GetRoot()->OpenAction = std::make_unique<TPdfPageDestination>(&doc, third, dkXYZ);
  doc.GetInfo()->SetTitle("Historique");
}

// The file qpdf makes of `bytes` in its normal form, objects renumbered and reordered, with the
// dates blanked (the two saves do not happen in the same second).
std::string Normalised(const std::string& bytes, const std::string& name) {
  const std::string in = WriteTestFile(name + ".pdf", WithDatesBlanked(bytes));
  const std::string out = TestFilePath(name + "-qdf.pdf");
  const CommandResult qpdf = RunCommand("qpdf --qdf --object-streams=disable --static-id " + ShellQuoted(in) +
                                        " " + ShellQuoted(out));
  EXPECT_EQ(qpdf.ExitCode, 0) << qpdf.Errors;
  return ReadFileBytes(out);
}

std::string Streamed(const std::function<void(TPdfDoc&)>& build, bool outlines) {
  std::ostringstream out;
  TPdfDoc doc;
  doc.UseOutlines = outlines;
  doc.OpenStreamedDocument(out);
  build(doc);
  doc.FinishStreamedDocument();
  return out.str();
}

TEST(StreamedDoc, WritesTheDocumentTheObjectModelWrites) {
  struct Case {
    const char* Name;
    bool Outlines;
    std::function<void(TPdfDoc&)> Build;
  };
  const Case cases[] = {
      {"one-page", false, [](TPdfDoc& doc) { doc.AddPage(); }},
      {"labels", false, [](TPdfDoc& doc) { DrawLabelPages(doc, 41); }},
      {"mixed", true, BuildMixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPdfDoc model;
    model.UseOutlines = c.Outlines;
    model.OpenDocument();
    c.Build(model);
    const std::string modelBytes = model.SaveToString();
    const std::string streamedBytes = Streamed(c.Build, c.Outlines);
    EXPECT_TRUE(PassesPdfReaders(WriteTestFile(std::string(c.Name) + "-streamed.pdf", streamedBytes)));
    // The objects come in another order; the document is the same.
    EXPECT_TRUE(streamedBytes != modelBytes);
    const std::string expected = Normalised(modelBytes, std::string(c.Name) + "-model");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(Normalised(streamedBytes, std::string(c.Name) + "-streamed") == expected);
  }
}

TEST(StreamedDoc, HoldsOnlyWhatThePageTreeAndTheTrailerNeed) {
  std::ostringstream out;
  TPdfDoc doc;
  doc.OpenStreamedDocument(out);
  EXPECT_EQ(out.str(), "%PDF-1.2 \r\n");  // the header goes out at once
  DrawLabelPages(doc, 1);
  TPdfDictionary* first = doc.GetCanvas()->GetPage();
  const std::int32_t firstContents = first->Number() + 1;
  DrawLabelPages(doc, 1);
  // The first page is written: its content is gone, its dictionary is an empty shell, and its
  // font, which the second page may use, stays.
  EXPECT_EQ(doc.Xref()->EntryAt(firstContents).Value(), nullptr);
  EXPECT_EQ(first->Count(), 0);
  EXPECT_GT(doc.Xref()->EntryAt(firstContents).Offset, 0);
  EXPECT_NE(doc.GetFont("Arial")->Dict(), nullptr);
  EXPECT_NE(doc.Xref()->ObjectByNumber(doc.GetFont("Arial")->Dict()->Number()), nullptr);
}

TEST(StreamedDoc, RefusesWhatAWrittenPageNoLongerAllows) {
  std::ostringstream out;
  TPdfDoc doc;
  doc.OpenStreamedDocument(out);
  DrawLabelPages(doc, 1);
  TPdfDictionary* first = doc.GetCanvas()->GetPage();
  const std::int32_t number = first->Number();
  DrawLabelPages(doc, 1);
  TPdfArray* kids = doc.PagesNode()->LookupArray("Kids");

  EXPECT_THROW_MSG(kids->ItemAt(0), EPdfInvalidOperation,
                   "ObjectByNumber --object " + std::to_string(number) + " is already written.");
  EXPECT_THROW_MSG(doc.Xref()->ObjectByNumber(number + 1), EPdfInvalidOperation,
                   "ObjectByNumber --object " + std::to_string(number + 1) + " is already written.");
  EXPECT_THROW_MSG(doc.GetCanvas()->BindPage(first), EPdfInvalidOperation,
                   "BindPage --the page is already written.");
  EXPECT_THROW_MSG(doc.SaveToString(), EPdfInvalidOperation,
                   "SaveToString --streamed document can not save to string.");
  std::ostringstream other;
  EXPECT_THROW_MSG(doc.SaveToStream(other), EPdfInvalidOperation,
                   "SaveToStream --streamed document is saved while it is made.");
  EXPECT_TRUE(other.str().empty());
  // The page being drawn is still the document's to read and change.
  EXPECT_NE(kids->ItemAt(1), nullptr);
  doc.GetCanvas()->SetMediaHeight(500);

  doc.FinishStreamedDocument();
  EXPECT_THROW_MSG(doc.FinishStreamedDocument(), EPdfInvalidOperation,
                   "FinishStreamedDocument --document is already saved.");
  EXPECT_THROW_MSG(doc.AddPage(), EPdfInvalidOperation, "AddPage --document is already saved.");
  EXPECT_THROW_MSG(doc.SaveToString(), EPdfInvalidOperation,
                   "SaveToString --streamed document can not save to string.");
  // The refusals left the file whole.
  const std::string bytes = out.str();
  EXPECT_TRUE(PassesPdfReaders(WriteTestFile("refusals.pdf", bytes)));
  EXPECT_NE(bytes.find("/MediaBox [0 0 596 500 ]"), std::string::npos);

  TPdfDoc model;
  EXPECT_THROW_MSG(model.FinishStreamedDocument(), EPdfInvalidOperation,
                   "FinishStreamedDocument --document is not streamed.");
  model.OpenDocument();
  EXPECT_THROW_MSG(model.FinishStreamedDocument(), EPdfInvalidOperation,
                   "FinishStreamedDocument --document is not streamed.");
  std::ostringstream empty;
  TPdfDoc pageless;
  pageless.OpenStreamedDocument(empty);
  EXPECT_THROW_MSG(pageless.FinishStreamedDocument(), EPdfInvalidOperation,
                   "FinishStreamedDocument --there is no document to save.");
}

TEST(StreamedDoc, AFailedSaveLeavesTheOldFile) {
  const std::string path = TestFilePath("failed.pdf");
  struct Case {
    const char* Name;
    std::function<void(TPdfDoc&)> MakePages;
    TFileByteWriter Writer;
    std::string Message;
  };
  const Case cases[] = {
      {"a full disk", [](TPdfDoc& doc) { DrawLabelPages(doc, 200); }, FullDiskWriter(20000),
       "Stream write error"},
      {"an error while the pages are made",
       [](TPdfDoc& doc) {
         DrawLabelPages(doc, 200);
         throw Exception("no more pages");
       },
       {},
       "no more pages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(path, "old bytes");
    TPdfDoc doc;
    EXPECT_THROW_MSG(doc.SaveStreamedDocument(path, c.MakePages, {c.Writer, {}}), Exception, c.Message);
    EXPECT_TRUE(ReadFileBytes(path) == "old bytes");
    EXPECT_FALSE(doc.IsOpen());
  }
  TPdfDoc doc;
  doc.SaveStreamedDocument(path, [](TPdfDoc& d) { DrawLabelPages(d, 3); });
  EXPECT_TRUE(PassesPdfReaders(path));
  EXPECT_THROW_MSG(doc.FinishStreamedDocument(), EPdfInvalidOperation,
                   "FinishStreamedDocument --document is already saved.");
}

// A child saves a streamed document of 32 000 pages over an old file and stops at a chosen point:
// halfway through its pages, inside a write of the file's bytes, or once the last byte (the
// trailer's end) is written but before the new file takes the old one's place. It tells the
// parent through a pipe and waits; the parent kills it with SIGKILL. The target must hold the old
// file. A child left to finish (a shorter document, which the readers render in a moment) must
// leave the whole new one.
TEST(StreamedDoc, AKilledSaveLeavesTheOldFileOrTheWholeNewOne) {
  const std::string path = TestFilePath("killed.pdf");
  enum TStop { stPages, stBytes, stLastByte, stNever };
  for (TStop stop : {stPages, stBytes, stLastByte, stNever}) {
    SCOPED_TRACE(static_cast<int>(stop));
    const int pages = stop == stNever ? 400 : 32000;
    WriteFileBytes(path, "old bytes");
    int toParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(toParent[0]);
      auto stopHere = [&] {
        const char ready = 'r';
        if (write(toParent[1], &ready, 1) != 1) _exit(3);
        for (;;) pause();
      };
      std::size_t bytes = 0;
      TFileByteWriter writer = [&](int descriptor, const char* data, std::size_t count) -> ssize_t {
        bytes += count;
        if (stop == stBytes && bytes > 4u * 1000 * 1000) {
          // Half of this write reaches the file before the kill.
          if (::write(descriptor, data, count / 2) < 0) _exit(3);
          stopHere();
        }
        if (stop == stLastByte && std::string_view(data, count).ends_with("%%EOF\r\n")) {
          if (::write(descriptor, data, count) != static_cast<ssize_t>(count)) _exit(3);
          stopHere();
        }
        return ::write(descriptor, data, count);
      };
      try {
        TPdfDoc doc;
        doc.SaveStreamedDocument(path,
                                 [&](TPdfDoc& d) {
                                   DrawLabelPages(d, pages / 2);
                                   if (stop == stPages) stopHere();
                                   DrawLabelPages(d, pages / 2);
                                 },
                                 {writer, {}});
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    close(toParent[1]);
    char ready = 0;
    pollfd wait{toParent[0], POLLIN, 0};
    // Bounded: a child that neither stops nor ends within ten minutes has hung.
    ASSERT_GT(poll(&wait, 1, 600 * 1000), 0);
    const ssize_t got = read(toParent[0], &ready, 1);
    close(toParent[0]);
    if (stop != stNever) {
      ASSERT_EQ(got, 1);
      kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string bytes = ReadFileBytes(path);
    if (stop == stNever) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(bytes.substr(0, 9), "%PDF-1.2 ");
      EXPECT_EQ(bytes.substr(bytes.size() - 7), "%%EOF\r\n");
      EXPECT_TRUE(PassesPdfReaders(path));
    } else {
      EXPECT_TRUE(WIFSIGNALED(status));
      EXPECT_TRUE(bytes == "old bytes") << bytes.size() << " bytes";
    }
  }
}

}  // namespace
