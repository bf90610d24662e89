// PDF values built from fuzzed calls: names, texts, reals, numbers, nested arrays and dictionaries,
// streams and references, put, replaced, put back, removed and looked up, then written. The
// written bytes must keep the file's syntax whatever the values: names without delimiters or
// control bytes, reals and operands in plain decimal within the bound readers take.

#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfTypes.h"
#include "pdf/PdfXref.h"

namespace {

constexpr std::size_t kMaxDepth = 12;

bool IsPlainDecimal(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// A written real or operand: plain decimal, never beyond the bound, and near the value it stands
// for (`tolerance` absolute, plus the 15 significant digits' relative error).
void CheckNumberText(std::string_view text, double value, double tolerance) {
  FUZZ_CHECK(IsPlainDecimal(text));
  double read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  FUZZ_CHECK(error == std::errc() && end == text.data() + text.size());
  FUZZ_CHECK(std::fabs(read) <= kLargestWrittenMagnitude);
  if (!std::isfinite(value)) {
    FUZZ_CHECK(read == 0);
    return;
  }
  const double clamped = std::fmax(-kLargestWrittenMagnitude, std::fmin(kLargestWrittenMagnitude, value));
  FUZZ_CHECK(std::fabs(read - clamped) <= tolerance + std::fabs(clamped) * 1e-14);
}

void CheckNameText(std::string_view written) {
  FUZZ_CHECK(!written.empty() && written.front() == '/');
  for (char c : written.substr(1)) {
    const auto b = static_cast<unsigned char>(c);
    FUZZ_CHECK(b >= 0x21 && b <= 0x7E);
    FUZZ_CHECK(std::string_view("%()/<>[]{}").find(c) == std::string_view::npos);
  }
}

class ValueBuilder {
public:
  ValueBuilder(FuzzedDataProvider& data, TPdfXref& xref) : FData(data), FXref(xref) {}

  std::unique_ptr<TPdfObject> Leaf() {
    switch (FData.ConsumeIntegralInRange(0, 7)) {
      case 0:
        return std::make_unique<TPdfNull>();
      case 1:
        return std::make_unique<TPdfBoolean>(FData.ConsumeBool());
      case 2:
        return std::make_unique<TPdfNumber>(FData.ConsumeIntegral<std::int32_t>());
      case 3: {
        const double value = FuzzedDouble(FData);
        auto real = std::make_unique<TPdfReal>(value);
        CheckNumberText(RealText(value), value, 0);
        return real;
      }
      case 4:
        return std::make_unique<TPdfText>(FuzzedBytes(FData, 64));
      case 5: {
        auto name = std::make_unique<TPdfName>(FuzzedBytes(FData, 32));
        std::string written;
        name->AppendBody(written);
        CheckNameText(written);
        return name;
      }
      case 6: {
        auto binary = std::make_unique<TPdfBinary>();
        binary->Data = "<" + HexOfBytes(FuzzedBytes(FData, 32)) + ">";
        return binary;
      }
      default:
        // A reference to a numbered value of the table (the free entry 0 resolves to nothing).
        return TPdfVirtualObject::CreateVirtual(
            FData.ConsumeIntegralInRange<std::int32_t>(1, FXref.EntryCount() - 1));
    }
  }

  // Fills `dict` or `array` with fuzzed operations, descending into new containers.
  void Fill(TPdfDictionary& dict, std::size_t depth) {
    std::vector<std::string> keys;
    while (FData.remaining_bytes() > 0 && !FData.ConsumeBool()) {
      std::string key = keys.empty() || FData.ConsumeBool()
                            ? FuzzedBytes(FData, 16)
                            : keys[FData.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
      keys.push_back(key);
      // A key holding NUL is refused; every other put works.
      const bool refused = !Attempt([&] { Change(dict, key, depth); });
      FUZZ_CHECK(!refused || key.find('\0') != std::string::npos);
    }
  }

  void Change(TPdfDictionary& dict, const std::string& key, std::size_t depth) {
    switch (FData.ConsumeIntegralInRange(0, 6)) {
      case 0:
        dict.Put(key, Leaf());
        break;
      case 1:
        dict.PutHidden(key, Leaf());
        break;
      case 2:
        dict.Remove(key);
        break;
      case 3:
        // Handing a key back its own value, or the value a lookup resolved it to.
        if (TPdfObject* held = dict.Lookup(key))
          FData.ConsumeBool() ? dict.Put(key, held) : dict.PutHidden(key, held);
        break;
      case 4:
        if (depth < kMaxDepth) {
          if (FData.ConsumeBool()) {
            Fill(*dict.Put(key, std::make_unique<TPdfDictionary>(&FXref)), depth + 1);
          } else {
            Fill(*dict.Put(key, std::make_unique<TPdfArray>(&FXref)), depth + 1);
          }
        }
        break;
      case 5:
        dict.Put(key, Numbered());
        break;
      default:
        Attempt([&] { static_cast<void>(dict.ElementAt(FData.ConsumeIntegral<std::int32_t>())); });
        break;
    }
  }

  void Fill(TPdfArray& array, std::size_t depth) {
    while (FData.remaining_bytes() > 0 && !FData.ConsumeBool()) {
      switch (FData.ConsumeIntegralInRange(0, 5)) {
        case 0:
          array.Append(Leaf());
          break;
        case 1:
          if (array.Count() > 0)
            array.Append(array.ItemAt(FData.ConsumeIntegralInRange(0, array.Count() - 1)));
          break;
        case 2:
          array.RemoveNameItem(FuzzedBytes(FData, 8));
          break;
        case 3:
          if (depth < kMaxDepth) {
            if (FData.ConsumeBool()) {
              Fill(*array.Append(std::make_unique<TPdfDictionary>(&FXref)), depth + 1);
            } else {
              Fill(*array.Append(std::make_unique<TPdfArray>(&FXref)), depth + 1);
            }
          }
          break;
        case 4:
          array.Append(Numbered());
          break;
        default:
          Attempt([&] { static_cast<void>(array.ItemAt(FData.ConsumeIntegral<std::int32_t>())); });
          break;
      }
    }
  }

private:
  // A value numbered by the table: a stream with fuzzed data now and then, else a leaf.
  TPdfObject* Numbered() {
    if (FData.ConsumeBool()) {
      auto stream = std::make_unique<TPdfStream>(&FXref);
      stream->Data = FuzzedBytes(FData, 64);
      if (FData.ConsumeBool())
        stream->Dict.LookupArray("Filter")->Append(std::make_unique<TPdfName>("FlateDecode"));
      return FXref.AddObject(std::move(stream));
    }
    std::unique_ptr<TPdfObject> leaf = Leaf();
    if (leaf->Kind() != okDirect) return FXref.AddObject(std::make_unique<TPdfNull>());
    return FXref.AddObject(std::move(leaf));
  }

  FuzzedDataProvider& FData;
  TPdfXref& FXref;
};

// A reference to any number, the table's or not, resolves to nothing or to the numbered value.
void CheckReferenceLookups(FuzzedDataProvider& data, TPdfXref& xref) {
  TPdfDictionary dict(&xref);
  TPdfArray array(&xref);
  const std::int32_t number = data.ConsumeIntegral<std::int32_t>();
  dict.Put("R", TPdfVirtualObject::CreateVirtual(number));
  array.Append(TPdfVirtualObject::CreateVirtual(number));
  const bool known = number > 0 && number < xref.EntryCount();
  TPdfObject* expected = known ? xref.ObjectByNumber(number) : nullptr;
  FUZZ_CHECK(dict.Lookup("R") == expected);
  FUZZ_CHECK(array.ItemAt(0) == expected);
}

void CheckOperands(FuzzedDataProvider& data) {
  const double value = FuzzedDouble(data);
  CheckNumberText(FormatOperand(value), value, 0.005);
  std::string fast;
  AppendFloatOperand(fast, static_cast<float>(value));
  FUZZ_CHECK(fast == FormatOperand(static_cast<float>(value)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  CheckOperands(data);

  // The values hang below the catalog of an open document, so that a sample can be saved whole.
  TPdfDoc doc;
  doc.OpenDocument();
  doc.AddPage();
  TPdfDictionary* custom = doc.GetRoot()->Dict()->Put("Custom", std::make_unique<TPdfDictionary>(doc.Xref()));
  ValueBuilder builder(data, *doc.Xref());
  builder.Fill(*custom, 0);
  CheckReferenceLookups(data, *doc.Xref());

  std::string written;
  custom->AppendValue(written);
  FUZZ_CHECK(written.starts_with("<<\r\n") && written.ends_with(">>"));
  if (GateThisOne()) {
    std::ostringstream file;
    doc.SaveToStream(file);
    CheckWithReaders(file.str());
  }
  return 0;
}
