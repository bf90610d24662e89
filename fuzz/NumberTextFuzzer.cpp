// Numbers formatted with digit patterns and the general format, and texts parsed as integers and
// reals, under fuzzed separators. Parsing works or throws EConvertError; what the formatter writes
// with the settings' own separators reads back as the value it was made from.

#include <cmath>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/NumberFormat.h"

namespace {

// A digit pattern of the grammar the formatter takes: an optional prefix, integer placeholders
// with an optional grouping comma, an optional point and decimal placeholders, an optional suffix.
std::string FuzzedPattern(FuzzedDataProvider& data) {
  auto text = [&] {
    std::string t = data.ConsumeRandomLengthString(4);
    std::erase_if(t, [](char c) { return c == '0' || c == '#' || c == '.' || c == ','; });
    return t;
  };
  std::string pattern = text();
  const int hashes = data.ConsumeIntegralInRange(0, 4);
  const int zeros = data.ConsumeIntegralInRange(hashes == 0 ? 1 : 0, 4);
  pattern.append(static_cast<std::size_t>(hashes), '#');
  if (data.ConsumeBool()) pattern += ',';
  pattern.append(static_cast<std::size_t>(zeros), '0');
  if (data.ConsumeBool()) {
    pattern += '.';
    pattern.append(static_cast<std::size_t>(data.ConsumeIntegralInRange(0, 6)), '0');
    pattern.append(static_cast<std::size_t>(data.ConsumeIntegralInRange(0, 6)), '#');
  }
  return pattern + text();
}

long double FuzzedLongDouble(FuzzedDataProvider& data) {
  if (data.ConsumeIntegralInRange(0, 4) == 0) return data.ConsumeFloatingPoint<long double>();
  return static_cast<long double>(FuzzedDouble(data));
}

TFormatSettings FuzzedSettings(FuzzedDataProvider& data) {
  TFormatSettings settings;
  if (data.ConsumeBool()) {
    settings.DecimalSeparator = ',';
    settings.ThousandSeparator = data.ConsumeBool() ? "\xC2\xA0" : ".";
  }
  if (data.ConsumeIntegralInRange(0, 7) == 0) {
    settings.DecimalSeparator = data.ConsumeIntegral<char>();
    settings.ThousandSeparator = data.ConsumeRandomLengthString(3);
  }
  return settings;
}

// The formatter's "0.00" text, read back with the same settings, is the value rounded to cents.
void CheckRoundTrip(long double value, const TFormatSettings& settings) {
  if (!std::isfinite(value) || std::fabs(value) > 1e15L) return;
  if (settings.DecimalSeparator < '!' ||
      (settings.DecimalSeparator >= '0' && settings.DecimalSeparator <= '9') ||
      settings.DecimalSeparator == '+' || settings.DecimalSeparator == '-' ||
      settings.DecimalSeparator == 'e' || settings.DecimalSeparator == 'E')
    return;  // a separator that is itself part of a number cannot be read back
  const std::string text = FormatFloat("0.00", value, settings);
  long double read = 0;
  FUZZ_CHECK(Attempt([&] { read = StrToFloat(text, settings); }));
  FUZZ_CHECK(std::fabs(read - value) <= 0.005L + std::fabs(value) * 1e-15L);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const TFormatSettings settings = FuzzedSettings(data);
  const long double value = FuzzedLongDouble(data);

  Attempt([&] { static_cast<void>(FormatFloat(FuzzedPattern(data), value, settings)); });
  Attempt([&] {
    static_cast<void>(FloatToStrGeneral(value, data.ConsumeIntegralInRange(-2, 40),
                                        data.ConsumeIntegralInRange(-2, 6), settings));
  });
  CheckRoundTrip(value, settings);

  const std::int32_t integer = data.ConsumeIntegral<std::int32_t>();
  std::int32_t readInteger = 0;
  FUZZ_CHECK(Attempt([&] { readInteger = StrToInt(std::to_string(integer)); }));
  FUZZ_CHECK(readInteger == integer);

  const std::string text = data.ConsumeRemainingBytesAsString();
  Attempt([&] { static_cast<void>(StrToInt(text)); });
  Attempt([&] { static_cast<void>(StrToFloat(text, settings)); });
  return 0;
}
