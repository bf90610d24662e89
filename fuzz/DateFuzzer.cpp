// Dates: any date-time value decodes into calendar parts that encode back to it, or is refused
// with EConvertError; any format text and any strftime shape give a text or a French default.

#include <cmath>
#include <sstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const double value =
      data.ConsumeBool() ? FuzzedDouble(data) : data.ConsumeFloatingPointInRange(-700000.0, 3000000.0);
  TDateTimeParts parts;
  if (Attempt([&] { parts = DecodeDateTime(value); })) {
    FUZZ_CHECK(parts.Year >= 1 && parts.Year <= 9999);
    FUZZ_CHECK(parts.Month >= 1 && parts.Month <= 12 && parts.Day >= 1 && parts.Day <= 31);
    FUZZ_CHECK(parts.Hour >= 0 && parts.Hour < 24 && parts.Minute >= 0 && parts.Minute < 60);
    FUZZ_CHECK(parts.Second >= 0 && parts.Second < 60 && parts.Millisecond >= 0 && parts.Millisecond < 1000);
    // Negative values count the days back but the time of day forward: -1.25 is 29 December
    // 1899, 06:00, which encodes as -0.75. The rule, worked out apart: whole days by truncation,
    // the time of day from the fraction's magnitude rounded to the millisecond (a tie may go
    // either way), a full day carried into the whole days. Rounding the value as a whole instead
    // would move a tie across midnight, into another day.
    const double whole = std::trunc(value);
    const long double exactMs = std::fabs(static_cast<long double>(value) - whole) * 86400000.0L;
    const long long decodedMs =
        parts.Hour * 3600000LL + parts.Minute * 60000LL + parts.Second * 1000LL + parts.Millisecond;
    const double again = EncodeDateTime(parts);
    bool agrees = false;
    for (const long double candidate : {std::floor(exactMs), std::floor(exactMs) + 1}) {
      if (std::fabs(candidate - exactMs) > 0.5L + 1e-6L) continue;  // not a nearest millisecond
      const auto ms = static_cast<long long>(candidate);
      const bool carried = ms == 86400000LL;
      const double day = carried ? whole + (value < 0 ? -1 : 1) : whole;
      const long long time = carried ? 0 : ms;
      // Whole days and the time of day make the encoded value; 1e-6 of a day tells days apart.
      if (decodedMs == time && std::fabs(again - (day + static_cast<double>(time) / 86400000.0)) < 1e-6)
        agrees = true;
    }
    if (!agrees) {
      std::ostringstream detail;
      detail.precision(17);
      detail << value << " decodes to " << parts.Year << "-" << parts.Month << "-" << parts.Day << " "
             << parts.Hour << ":" << parts.Minute << ":" << parts.Second << "." << parts.Millisecond
             << ", which encodes as " << again;
      FuzzFault("a decoded date-time does not encode back", detail.str());
    }
    TFormatSettings settings;
    settings.DateSeparator = data.ConsumeIntegral<char>();
    settings.ShortDateFormat = data.ConsumeBool() ? "MM/dd/yyyy" : "dd/MM/yyyy";
    const std::string shortDate = FormatShortDate(parts, settings);
    FUZZ_CHECK(shortDate.size() == 10);
    Attempt([&] { static_cast<void>(FormatDate(data.ConsumeRandomLengthString(24), parts, settings)); });
  }
  const TShortDateShape shape = ShortDateShapeFromStrftime(data.ConsumeRemainingBytesAsString());
  FUZZ_CHECK(shape.ShortDateFormat == "dd/MM/yyyy" || shape.ShortDateFormat == "MM/dd/yyyy");
  return 0;
}
