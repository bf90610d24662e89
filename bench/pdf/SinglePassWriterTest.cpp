// The single-pass floor of the writer's benchmarks is only a fair floor while it writes what the
// document writes: the same bytes, page counts that cross the pages' first and later shapes.

#include "bench/pdf/SinglePassWriter.h"

#include <gtest/gtest.h>

#include "bench/pdf/PdfWorkload.h"
#include "pdf/PdfDoc.h"

namespace {

TEST(SinglePassWriter, WritesTheDocumentsBytes) {
  for (int pages : {1, 2, 3, 41}) {
    SCOPED_TRACE(pages);
    TPdfDoc doc;
    BuildWorkload(doc, pages);
    const std::string saved = doc.SaveToString();
    const TPdfDictionary* info = doc.GetInfo()->Dict();
    const std::string written =
        WriteSinglePass(pages, info->LookupText("CreationDate")->Value, info->LookupText("ModDate")->Value);
    ASSERT_EQ(written.size(), saved.size());
    EXPECT_TRUE(written == saved) << "first difference at byte "
                                  << std::mismatch(written.begin(), written.end(), saved.begin()).first -
                                         written.begin();
  }
}

}  // namespace
