#pragma once
// What every fuzz target shares: the rule that a call either works or throws one of the program's
// error classes, checks that end the run with a report when they fail, and the reader gate that
// every Nth saved document goes through.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/Exception.h"

// Prints what went wrong and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void FuzzFault(std::string_view what, std::string_view detail = {});

#define FUZZ_CHECK(condition)         \
  ((condition) ? static_cast<void>(0) \
               : FuzzFault("check failed: " #condition, __FILE__ ":" + std::to_string(__LINE__)))

// Runs `call`. True when it returned, false when it threw one of the program's error classes
// (Exception and its descendants): both are allowed outcomes of hostile values. Anything else that
// escapes, a standard library exception among them, is a fault.
template <class Call>
bool Attempt(Call&& call) {
  try {
    call();
    return true;
  } catch (const Exception&) {
    return false;
  } catch (const std::exception& e) {
    FuzzFault("an exception outside the program's error classes escaped", e.what());
  } catch (...) {
    FuzzFault("something that is no exception was thrown");
  }
}

// True for every Nth call of the process (N from CORPULIX_FUZZ_GATE_EVERY, 50 by default; 0 turns
// the gate off). The first call is always sampled, so that even a short run checks one file.
bool GateThisOne();

// Writes `pdf` to a temporary file and has the three readers take it: `qpdf --check` exits 0, and
// `mutool draw` and `pdftotext` exit 0 with nothing on their error output. A refusal is a fault;
// the file is kept beside the report.
void CheckWithReaders(const std::string& pdf);

// Byte text of at most `maximum` bytes, NUL and high bytes included.
std::string FuzzedBytes(FuzzedDataProvider& data, std::size_t maximum);
// A float that is often ordinary and sometimes hostile: NaN, infinities, huge, tiny, negative zero.
float FuzzedFloat(FuzzedDataProvider& data);
double FuzzedDouble(FuzzedDataProvider& data);
