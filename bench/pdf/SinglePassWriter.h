#pragma once
// The floor the PDF writer is measured against: the long-export workload written by hand in one
// pass, in file order, into one buffer, with no object model. It writes the bytes TPdfDoc writes
// for the same workload, given the dates that document was stamped with.

#include <string>
#include <string_view>

// The whole file of `pages` workload pages; the dates are "D:YYYYMMDDHHMMSS" texts.
std::string WriteSinglePass(int pages, std::string_view creationDate, std::string_view modDate);
