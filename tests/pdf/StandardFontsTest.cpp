// The public table of standard fonts is the document's: every name it gives is a font the document
// creates, writing the base font the table says, and it leaves out none the registry holds.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfStandardFonts.h"
#include "pdf/detail/PdfFonts.h"
#include "platform/ClassRegistry.h"
#include "platform/Exception.h"
#include "tests/support/ExpectThrow.h"

namespace {

TEST(StandardFonts, TheTableIsTheRegistryInItsOrder) {
  EnsureStandardFontsRegistered();
  std::vector<std::string> registered;
  for (const std::string& name : TClassRegistry::Instance().Names())
    if (TClassRegistry::Instance().Find<TPdfFontFactory>(name) != nullptr) registered.push_back(name);
  std::vector<std::string> listed;
  for (const TPdfStandardFont& font : kPdfStandardFonts) listed.emplace_back(font.Name);
  EXPECT_EQ(listed, registered);
}

TEST(StandardFonts, EachNameSelectsAFontWritingItsBaseFont) {
  for (const TPdfStandardFont& font : kPdfStandardFonts) {
    SCOPED_TRACE(font.Name);
    TPdfDoc doc;
    doc.OpenDocument();
    doc.AddPage();
    doc.GetCanvas()->SelectFont(font.Name, 12);
    const std::string file = doc.SaveToString();
    EXPECT_NE(file.find("/BaseFont /" + std::string(font.BaseFont) + "\r\n"), std::string::npos);
  }
  TPdfDoc doc;
  doc.OpenDocument();
  doc.AddPage();
  EXPECT_THROW_MSG(doc.GetCanvas()->SelectFont("Helvetica", 12), Exception,
                   "CreateFont --InvalidFontName:Helvetica");
}

}  // namespace
