// Writes a long PDF with the installed PDF writer's streamed mode: every page goes to the file
// once the next one starts, so memory stays flat however many pages there are, and the file is
// saved safely (an interrupted run leaves the old file, never half a new one).
//   write_streamed <file.pdf> <pages>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"

int main(int argc, char* argv[]) {
  if (argc != 3 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: write_streamed <file.pdf> <pages>\n");
    return 2;
  }
  const int pages = std::atoi(argv[2]);
  try {
    TPdfDoc doc;
    doc.SaveStreamedDocument(argv[1], [pages](TPdfDoc& streamed) {
      streamed.GetInfo()->SetTitle("Streamed from outside");
      for (int page = 1; page <= pages; ++page) {
        streamed.AddPage();  // the page before this one is written now
        TPdfCanvas* canvas = streamed.GetCanvas();
        canvas->SelectFont("Arial", 14);
        canvas->TextInRect({60, 790, 540, 770}, "Streamed page " + std::to_string(page), taLeftJustify,
                           false);
      }
    });
  } catch (const std::exception& error) {
    std::fprintf(stderr, "write_streamed: %s\n", error.what());
    return 1;
  }
  return 0;
}
