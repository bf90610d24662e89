// A long export: a 2000-page document, each page holding 40 labels set with TextInRect in Arial
// and Arial-Bold 16 (French text with accents) and 3 filled rectangles, built and saved into
// memory. "OneRun" does it exactly once, for measuring the peak memory of a single export.

#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "platform/CodePage.h"

namespace {

constexpr int kPages = 2000;
constexpr int kLabelsPerPage = 40;
constexpr float kFontSize = 16;

// A growable memory stream, like the toolkit's memory stream: its buffer grows with realloc, which
// the C library can do in place for large blocks, instead of the allocate-copy-free of a string
// (which holds the old and the new buffer at once, half again the file's size at the peak).
class MemorySink : public std::streambuf {
public:
  MemorySink() = default;
  MemorySink(const MemorySink&) = delete;
  MemorySink& operator=(const MemorySink&) = delete;
  ~MemorySink() override { std::free(Bytes); }
  std::size_t Size() const { return static_cast<std::size_t>(pptr() - pbase()); }

protected:
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    Reserve(Size() + static_cast<std::size_t>(count));
    std::copy(data, data + count, pptr());
    pbump(static_cast<int>(count));
    return count;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    if (off != 0 || dir == std::ios_base::end) return pos_type(off_type(-1));
    if (dir == std::ios_base::beg) setp(Bytes, Bytes + Capacity);  // rewinding empties the sink
    return pos_type(static_cast<off_type>(Size()));
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }

private:
  void Reserve(std::size_t needed) {
    if (needed <= Capacity) return;
    const std::size_t size = Size();
    std::size_t capacity = Capacity == 0 ? 4096 : Capacity;
    while (capacity < needed) capacity += capacity / 2;
    char* grown = static_cast<char*>(std::realloc(Bytes, capacity));
    if (grown == nullptr) throw std::bad_alloc();
    Bytes = grown;
    Capacity = capacity;
    setp(Bytes, Bytes + Capacity);
    pbump(static_cast<int>(size));
  }

  char* Bytes = nullptr;
  std::size_t Capacity = 0;
};

std::vector<std::string> FrenchTexts() {
  const char* utf8[] = {
      "Poids idéal : 68,50 kg",     "Poids minimal : 57,35 kg", "Poids maximal : 79,65 kg",
      "Indice de masse corporelle", "Différence : +3,20 kg",    "Né le 12/03/1958 à Sète",
      "Taille : 178 cm, âgé",       "Remarques générales",
  };
  std::vector<std::string> texts;
  for (const char* text : utf8) texts.push_back(Utf8ToWin1252(text));
  return texts;
}

void DrawPage(TPdfCanvas& canvas, const std::vector<std::string>& texts) {
  const int height = canvas.MediaHeight();
  for (int i = 0; i < 3; ++i) {
    canvas.SetFillColor(0x00E0C0A0 + i * 0x10);
    canvas.AppendRectangle(40, 60.0f + i * 250, 516, 200);
    canvas.FillPath();
  }
  canvas.SetFillColor(0);
  for (int i = 0; i < kLabelsPerPage; ++i) {
    canvas.SelectFont(i % 2 == 0 ? "Arial" : "Arial-Bold", kFontSize);
    const float top = static_cast<float>(height - 30 - i * 19.5);
    const TPdfBounds bounds{50, top, 546, top - 18};
    canvas.TextInRect(bounds, texts[i % texts.size()], static_cast<TAlignment>(i % 3), false);
  }
}

std::size_t Export(const std::vector<std::string>& texts) {
  TPdfDoc doc;
  doc.OpenDocument();
  for (int page = 0; page < kPages; ++page) {
    doc.AddPage();
    DrawPage(*doc.GetCanvas(), texts);
  }
  MemorySink sink;
  std::ostream out(&sink);
  doc.SaveToStream(out);
  return sink.Size();
}

void BM_Export2000Pages(benchmark::State& state) {
  const std::vector<std::string> texts = FrenchTexts();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = Export(texts);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Export2000Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export2000Pages)
    ->Name("BM_Export2000Pages/OneRun")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
