#pragma once
// Saving documents in tests: into bytes, into files that the readers can check, and with the date
// digits of a save blanked out so that two saves compare equal.

#include <string>
#include <string_view>

class TPdfDoc;
class TPdfObject;

// The bytes `object` writes as its own syntax (WriteBody).
std::string BodyOf(TPdfObject& object);

// The bytes SaveToStream writes.
std::string SavedBytes(TPdfDoc& doc);
// Writes `bytes` to a file named `name` in the test program's own temporary folder (removed when
// the program ends); returns its path.
std::string WriteTestFile(const std::string& name, std::string_view bytes);
// Saves `doc` to a file named `name` in that folder; returns its path.
std::string SaveTestFile(TPdfDoc& doc, const std::string& name);
// Every "D:" followed by 14 digits has its digits replaced by "YYYYMMDDHHMMSS".
std::string WithDatesBlanked(std::string bytes);
