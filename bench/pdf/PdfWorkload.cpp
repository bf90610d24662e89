/*
 * Computes what stands on each page of the long export from an index alone, so that different
 * writers can draw the same pages. DrawWorkloadPage puts those rectangles and labels on a canvas,
 * and BuildWorkload repeats it for each page of a document, leaving the saving to the caller.
 */
#include "bench/pdf/PdfWorkload.h"

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "platform/CodePage.h"

// Converted once and kept to the end of the process: labels hold pointers into this vector.
const std::vector<std::string>& WorkloadTexts() {
  static const std::vector<std::string> texts = [] {
    const char* utf8[] = {
        "Poids idéal : 68,50 kg",     "Poids minimal : 57,35 kg", "Poids maximal : 79,65 kg",
        "Indice de masse corporelle", "Différence : +3,20 kg",    "Né le 12/03/1958 à Sète",
        "Taille : 178 cm, âgé",       "Remarques générales",
    };
    std::vector<std::string> made;
    for (const char* text : utf8) made.push_back(Utf8ToWin1252(text));
    return made;
  }();
  return texts;
}

TWorkloadRectangle WorkloadRectangle(int index) {
  return {0x00E0C0A0 + index * 0x10, 40, 60.0f + static_cast<float>(index) * 250, 516, 200};
}

// Heights count from the page's bottom. On a page 842 high, label 0 spans 812 down to 794 and
// label 39 spans 51.5 down to 33.5.
TWorkloadLabel WorkloadLabel(int index, int pageHeight) {
  const std::vector<std::string>& texts = WorkloadTexts();
  const auto top = static_cast<float>(pageHeight - 30 - index * 19.5);
  return {index % 2 != 0,
          50,
          top,
          546,
          top - 18,
          index % 3,
          &texts[static_cast<std::size_t>(index) % texts.size()]};
}

void DrawWorkloadPage(TPdfCanvas& canvas) {
  for (int i = 0; i < kRectanglesPerPage; ++i) {
    const TWorkloadRectangle r = WorkloadRectangle(i);
    canvas.SetFillColor(r.Color);
    canvas.AppendRectangle(r.X, r.Y, r.Width, r.Height);
    canvas.FillPath();
  }
  // The last rectangle's fill colour would otherwise carry over to the text.
  canvas.SetFillColor(0);
  const int height = canvas.MediaHeight();
  for (int i = 0; i < kLabelsPerPage; ++i) {
    const TWorkloadLabel label = WorkloadLabel(i, height);
    canvas.SelectFont(label.Bold ? "Arial-Bold" : "Arial", kLabelFontSize);
    canvas.TextInRect({label.Left, label.Top, label.Right, label.Bottom}, *label.Text,
                      static_cast<TAlignment>(label.Alignment), false);
  }
}

void BuildWorkload(TPdfDoc& doc, int pages) {
  doc.OpenDocument();
  for (int page = 0; page < pages; ++page) {
    doc.AddPage();
    DrawWorkloadPage(*doc.GetCanvas());
  }
}
