// Writes a one-page PDF with the installed PDF writer: a grey box and a line of text in it.
//   write_one_page <file.pdf>
#include <cstdio>
#include <exception>
#include <fstream>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_one_page <file.pdf>\n");
    return 2;
  }
  try {
    TPdfDoc doc;
    doc.OpenDocument();
    doc.AddPage();
    TPdfCanvas* canvas = doc.GetCanvas();
    canvas->SetFillColor(0xE0E0E0);
    canvas->AppendRectangle(50, 760, 300, 40);
    canvas->FillPath();
    canvas->SetFillColor(0);
    canvas->SelectFont("Arial", 14);
    canvas->TextInRect({60, 790, 340, 770}, "Hello from outside", taLeftJustify, false);
    std::ofstream file(argv[1], std::ios::binary);
    doc.SaveToStream(file);
    file.close();
    if (!file) {
      std::fprintf(stderr, "write_one_page: could not write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "write_one_page: %s\n", error.what());
    return 1;
  }
  return 0;
}
