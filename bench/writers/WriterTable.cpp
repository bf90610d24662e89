// One table of the PDF writers side by side on the long-export workload (PdfWorkload.h): ours
// (built and saved into a string, saved to a file, and streamed to a file), the single-pass floor that writes
// the same bytes, Qt's QPdfWriter and cairo's PDF surface (both writing into memory). For each writer and
// page count it prints the median wall time, the median peak memory and the output size, each also as a ratio
// to ours.
//
// Every run is a fresh process (this program started again with --one), so that one run's heap
// never counts in another's peak. Each starts Qt's application and font set-up before its clock;
// its peak is its highest resident set minus the one it had then. Runs of the writers are
// interleaved, so that the machine's moods spread over all of them.
//
// The first rows are the patient sheet (SheetShape.h): one page with two JPEG pictures, which ours
// embeds as they are and the others encode themselves.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/writers/pdf_writer_table [--only=w,...] [runs] [page counts...]
// (a page count of -1 stands for the sheet; --only keeps the writers named, "ours" always)

#include <cairo-pdf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include "bench/layout/SheetShape.h"
#include "bench/pdf/PdfWorkload.h"
#include "bench/pdf/SinglePassWriter.h"
#include "pdf/PdfDoc.h"

namespace {

constexpr int kPageHeight = 842;
const char* const kWriters[] = {"ours", "ours-file", "ours-streamed", "single-pass", "QPdfWriter", "cairo"};

std::size_t WriteOurs(int pages) {
  TPdfDoc doc;
  BuildWorkload(doc, pages);
  return doc.SaveToString().size();
}

// The same document saved to a file through SaveToStream, as the program saves its export.
std::size_t WriteOursToFile(int pages) {
  TPdfDoc doc;
  BuildWorkload(doc, pages);
  const std::string path = "/tmp/pdf_writer_table_" + std::to_string(getpid()) + ".pdf";
  std::size_t size = 0;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    doc.SaveToStream(file);
    size = static_cast<std::size_t>(file.tellp());
  }
  std::remove(path.c_str());
  return size;
}

// The same document in the streamed mode, written to a file while its pages are made.
std::size_t WriteOursStreamed(int pages) {
  const std::string path = "/tmp/pdf_writer_table_" + std::to_string(getpid()) + ".pdf";
  std::size_t size = 0;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    TPdfDoc doc;
    doc.OpenStreamedDocument(file);
    for (int page = 0; page < pages; ++page) {
      doc.AddPage();
      DrawWorkloadPage(*doc.GetCanvas());
    }
    doc.FinishStreamedDocument();
    size = static_cast<std::size_t>(file.tellp());
  }
  std::remove(path.c_str());
  return size;
}

std::size_t WriteSinglePassFloor(int pages) {
  return WriteSinglePass(pages, "D:20260101120000", "D:20260101120000").size();
}

QString Unicode(const std::string& win1252) {
  return QString::fromLatin1(win1252.data(), static_cast<qsizetype>(win1252.size()));
}

QColor ColorOf(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

std::size_t WriteQt(int pages) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);  // one unit is one point, as in our pages
    QPainter painter(&writer);
    QFont regular(QStringLiteral("Liberation Sans"));
    regular.setPixelSize(static_cast<int>(kLabelFontSize));
    QFont bold = regular;
    bold.setBold(true);
    for (int page = 0; page < pages; ++page) {
      if (page > 0) writer.newPage();
      for (int i = 0; i < kRectanglesPerPage; ++i) {
        const TWorkloadRectangle r = WorkloadRectangle(i);
        // Qt's y grows downwards.
        painter.fillRect(QRectF(r.X, kPageHeight - r.Y - r.Height, r.Width, r.Height), ColorOf(r.Color));
      }
      for (int i = 0; i < kLabelsPerPage; ++i) {
        const TWorkloadLabel label = WorkloadLabel(i, kPageHeight);
        painter.setFont(label.Bold ? bold : regular);
        const Qt::Alignment alignment = label.Alignment == 1   ? Qt::AlignRight
                                        : label.Alignment == 2 ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
        painter.drawText(
            QRectF(label.Left, kPageHeight - label.Top, label.Right - label.Left, label.Top - label.Bottom),
            alignment | Qt::AlignTop, Unicode(*label.Text));
      }
    }
  }
  return static_cast<std::size_t>(buffer.size());
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::size_t WriteCairo(int pages) {
  std::string out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendToString, &out, 596, kPageHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_size(cr, kLabelFontSize);
  for (int page = 0; page < pages; ++page) {
    for (int i = 0; i < kRectanglesPerPage; ++i) {
      const TWorkloadRectangle r = WorkloadRectangle(i);
      cairo_set_source_rgb(cr, (r.Color & 0xFF) / 255.0, ((r.Color >> 8) & 0xFF) / 255.0,
                           ((r.Color >> 16) & 0xFF) / 255.0);
      cairo_rectangle(cr, r.X, kPageHeight - r.Y - r.Height, r.Width, r.Height);
      cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < kLabelsPerPage; ++i) {
      const TWorkloadLabel label = WorkloadLabel(i, kPageHeight);
      cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                             label.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      const std::string utf8 = Unicode(*label.Text).toStdString();
      double x = label.Left;
      if (label.Alignment != 0) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, utf8.c_str(), &extents);
        const double room = label.Right - label.Left;
        x += label.Alignment == 1 ? room - extents.x_advance : (room - extents.x_advance) / 2;
      }
      cairo_move_to(cr, x, kPageHeight - label.Top + 0.85 * kLabelFontSize);
      cairo_show_text(cr, utf8.c_str());
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return out.size();
}

// ---- the patient sheet (SheetShape.h): one page, drawn through each writer ----

constexpr int kSheet = -1;  // the page count that stands for one patient sheet

std::size_t SheetOurs() {
  TSheetLayout sheet;
  sheet.Report->StartDocument();
  sheet.Report->RenderPage(*sheet.Page);
  return sheet.Report->Document()->SaveToString().size();
}

QImage ImageOf(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB888);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* pixel = bitmap.ScanLine(y);
    uchar* out = image.scanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, pixel += 3, out += 3) {
      out[0] = pixel[2];
      out[1] = pixel[1];
      out[2] = pixel[0];
    }
  }
  return image;
}

Qt::Alignment QtAlignmentOf(TAlignment alignment) {
  return alignment == taRightJustify ? Qt::AlignRight
         : alignment == taCenter     ? Qt::AlignHCenter
                                     : Qt::AlignLeft;
}

std::size_t SheetQt() {
  const TSheetShape& shape = SheetShape();
  std::vector<QImage> images;
  for (const TSheetImage& image : shape.Images) images.push_back(ImageOf(image.Pixels));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(96);  // one unit is one pixel of the sheet
    writer.setPageSize(QPageSize(QSizeF(kSheetWidth * 0.75, kSheetHeight * 0.75), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (const TSheetBar& bar : shape.Bars)
      painter.fillRect(QRect(bar.Left, bar.Top, bar.Width, bar.Height), ColorOf(bar.Color));
    for (std::size_t i = 0; i < shape.Images.size(); ++i) {
      const TSheetImage& image = shape.Images[i];
      painter.drawImage(QRect(image.Left, image.Top, image.Width, image.Height), images[i]);
    }
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kSheetFontSize);
    for (const TSheetLabel& label : shape.Labels) {
      font.setBold(label.Bold);
      painter.setFont(font);
      painter.drawText(QRect(label.Left, label.Top, label.Width, label.Height),
                       QtAlignmentOf(label.Alignment), Unicode(label.Caption));
    }
  }
  return static_cast<std::size_t>(buffer.size());
}

std::size_t SheetCairo() {
  const TSheetShape& shape = SheetShape();
  std::string out;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendToString, &out, kSheetWidth * 0.75, kSheetHeight * 0.75);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 0.75, 0.75);  // one unit is one pixel of the sheet
  for (const TSheetBar& bar : shape.Bars) {
    const QColor color = ColorOf(bar.Color);
    cairo_set_source_rgb(cr, color.redF(), color.greenF(), color.blueF());
    cairo_rectangle(cr, bar.Left, bar.Top, bar.Width, bar.Height);
    cairo_fill(cr);
  }
  for (const TSheetImage& image : shape.Images) {
    const TBitmap& bitmap = image.Pixels;
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.Width(), bitmap.Height());
    unsigned char* data = cairo_image_surface_get_data(pixels);
    const int stride = cairo_image_surface_get_stride(pixels);
    for (int y = 0; y < bitmap.Height(); ++y) {
      const std::uint8_t* pixel = bitmap.ScanLine(y);
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < bitmap.Width(); ++x, pixel += 3)
        row[x] = (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
    }
    cairo_surface_mark_dirty(pixels);
    cairo_save(cr);
    cairo_translate(cr, image.Left, image.Top);
    cairo_scale(cr, static_cast<double>(image.Width) / bitmap.Width(),
                static_cast<double>(image.Height) / bitmap.Height());
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(pixels);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_font_size(cr, kSheetFontSize);
  for (const TSheetLabel& label : shape.Labels) {
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           label.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    const std::string utf8 = Unicode(label.Caption).toStdString();
    double x = label.Left;
    if (label.Alignment != taLeftJustify) {
      cairo_text_extents_t extents;
      cairo_text_extents(cr, utf8.c_str(), &extents);
      x += label.Alignment == taRightJustify ? label.Width - extents.x_advance
                                             : (label.Width - extents.x_advance) / 2;
    }
    cairo_move_to(cr, x, label.Top + 0.85 * kSheetFontSize);
    cairo_show_text(cr, utf8.c_str());
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return out.size();
}

std::size_t RunWriter(const std::string& writer, int pages) {
  if (pages == kSheet) {
    if (writer == "ours" || writer == "ours-file") return SheetOurs();
    if (writer == "QPdfWriter") return SheetQt();
    if (writer == "cairo") return SheetCairo();
    return 0;  // the single-pass floor writes the long export only
  }
  if (writer == "ours") return WriteOurs(pages);
  if (writer == "ours-file") return WriteOursToFile(pages);
  if (writer == "ours-streamed") return WriteOursStreamed(pages);
  if (writer == "single-pass") return WriteSinglePassFloor(pages);
  if (writer == "QPdfWriter") return WriteQt(pages);
  if (writer == "cairo") return WriteCairo(pages);
  std::fprintf(stderr, "unknown writer %s\n", writer.c_str());
  std::exit(2);
}

struct Sample {
  double Seconds = 0;
  double PeakMiB = 0;
  std::size_t Bytes = 0;
};

// Starts this program again to run one writer once; its report comes back through a pipe.
Sample RunChild(const char* self, const std::string& writer, int pages) {
  int channel[2];
  if (pipe(channel) != 0) std::exit(1);
  const pid_t child = fork();
  if (child == 0) {
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    const std::string count = std::to_string(pages);
    execl(self, self, "--one", writer.c_str(), count.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(channel[1]);
  char report[128] = {};
  const ssize_t got = read(channel[0], report, sizeof report - 1);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Sample sample;
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s %d failed\n", writer.c_str(), pages);
    std::exit(1);
  }
  long peakKiB = 0;
  std::sscanf(report, "%lf %zu %ld", &sample.Seconds, &sample.Bytes, &peakKiB);
  sample.PeakMiB = static_cast<double>(peakKiB) / 1024.0;
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// (largest - smallest) / median, in percent: how far the runs spread.
double Spread(const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return (*high - *low) / Median(values) * 100;
}

// The resident set of this process now, or at its highest ("VmHWM"), in KiB.
long MemoryKiB(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kib = 0;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, field, length) == 0) kib = std::atol(line + length);
  std::fclose(status);
  return kib;
}

int RunOne(const std::string& writer, int pages) {
  // Every child starts the same: Qt's application and its fonts ready, before the clock starts.
  int argc = 1;
  char name[] = "pdf_writer_table";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  QFontMetricsF(QFont(QStringLiteral("Liberation Sans"))).horizontalAdvance(QStringLiteral("x"));
  if (pages == kSheet) SheetShape();  // the sheet's pictures are ready before the clock starts
  const long startKiB = MemoryKiB("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  const std::size_t bytes = RunWriter(writer, pages);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f %zu %ld\n", seconds, bytes, MemoryKiB("VmHWM:") - startKiB);
  return 0;
}

// The writers --only=a,b,... names; every writer without it. Ours is the yardstick: always kept.
std::set<std::string> OnlyWriters;

bool Chosen(const std::string& writer) {
  return OnlyWriters.empty() || writer == "ours" || OnlyWriters.count(writer) != 0;
}

// The sheet is one page of the program's own export: no floor for it, and no file variant.
bool WritesCount(const std::string& writer, int pages) {
  if (!Chosen(writer)) return false;
  return pages != kSheet || (writer != "single-pass" && writer != "ours-file" && writer != "ours-streamed");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--one") == 0) return RunOne(argv[2], std::atoi(argv[3]));
  int first = 1;
  if (argc > 1 && std::strncmp(argv[1], "--only=", 7) == 0) {
    std::string list = argv[1] + 7;
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      OnlyWriters.insert(list.substr(start, comma - start));
      start = comma + 1;
    }
    first = 2;
  }
  const int runs = argc > first ? std::max(1, std::atoi(argv[first])) : 5;
  std::vector<int> counts;
  for (int i = first + 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {kSheet, 100, 2000, 8000, 32000};

  std::printf("%-13s %6s %10s %7s %7s %10s %7s %7s %10s %7s\n", "writer", "pages", "time ms", "x ours",
              "spread", "peak MiB", "x ours", "spread", "size MB", "x ours");
  for (int pages : counts) {
    std::map<std::string, std::vector<double>> times, peaks;
    std::map<std::string, std::size_t> sizes;
    for (int run = 0; run < runs; ++run) {
      for (const char* writer : kWriters) {
        if (!WritesCount(writer, pages)) continue;
        const Sample s = RunChild(argv[0], writer, pages);
        times[writer].push_back(s.Seconds * 1e3);
        peaks[writer].push_back(s.PeakMiB);
        sizes[writer] = s.Bytes;
      }
    }
    const double ourTime = Median(times["ours"]);
    const double ourPeak = Median(peaks["ours"]);
    const double ourSize = static_cast<double>(sizes["ours"]);
    for (const char* writer : kWriters) {
      if (!WritesCount(writer, pages)) continue;
      const double time = Median(times[writer]);
      const double peak = Median(peaks[writer]);
      const double size = static_cast<double>(sizes[writer]);
      const std::string count = pages == kSheet ? "sheet" : std::to_string(pages);
      std::printf("%-13s %6s %10.2f %7.2f %6.0f%% %10.2f %7.2f %6.0f%% %10.3f %7.2f\n", writer, count.c_str(),
                  time, time / ourTime, Spread(times[writer]), peak, peak / ourPeak, Spread(peaks[writer]),
                  size / 1e6, size / ourSize);
    }
  }
  std::printf(
      "(medians of %d interleaved runs; spread: (largest - smallest) / median; peak memory: the\n"
      " highest resident set above the one at the start)\n",
      runs);
  return 0;
}
