/*
 * Pins the exact bytes that PDF values write and how containers own, replace and look up their
 * members. Most tests build values, write them through BodyOf or ValueOf and compare bytes: the
 * body is the value's own syntax, while the value form becomes a reference once the object has a
 * number. Tests that need references share a fixture whose table gives out the numbers 1 to 3 in
 * order of registration. The rest cover the text encoders, real numbers under a comma locale and
 * the text of dates.
 */
#include "pdf/PdfTypes.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pdf/PdfXref.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "tests/pdf/PdfTestFiles.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/ExpectThrow.h"

using namespace std::string_literals;

namespace {

// Gives the form that depends on numbering: for the fixture's number 42 this is "2 0 R", where
// BodyOf gives "42".
std::string ValueOf(TPdfObject& object) {
  std::ostringstream out;
  object.WriteValue(out);
  return out.str();
}

// A number that reports its destruction, to prove who destroys what.
class TrackedNumber : public TPdfNumber {
public:
  // The flag is held by reference and written by the destructor, so it has to outlive the object.
  TrackedNumber(std::int32_t value, bool& destroyed) : TPdfNumber(value), FDestroyed(destroyed) {}
  ~TrackedNumber() override { FDestroyed = true; }

private:
  bool& FDestroyed;
};

// An object table holding one numbered value of each kind the containers meet.
struct NumberedFixture {
  // Members are initialised in the order they are declared, so the table must come first, and
  // reordering the three pointers would change the numbers the tests expect. The table owns the
  // values; the pointers are only borrowed from it.
  TPdfXref xref;
  TPdfName* name = xref.AddObject(std::make_unique<TPdfName>("Shared"));      // 1
  TPdfNumber* number = xref.AddObject(std::make_unique<TPdfNumber>(42));      // 2
  TPdfDictionary* dict = xref.AddObject(std::make_unique<TPdfDictionary>());  // 3
};

}  // namespace

TEST(PdfValues, EachClassWritesItsBody) {
  struct Case {
    const char* what;
    // A factory rather than an object, so that construction also happens inside the loop, under
    // the trace that names the case.
    std::function<std::unique_ptr<TPdfObject>()> make;
    std::string expected;
  };
  // Reals keep at most 15 significant digits, which is why 0.1 + 0.2, stored as
  // 0.30000000000000004, comes out as 0.3. Large values are held to 10^18 in either direction, so
  // 2^63 is written as 1000000000000000000. In names, an escaped byte becomes # and two upper-case
  // hex digits: a blank, 0x20, turns into #20. Literals holding NUL carry the s suffix, since a
  // plain C string would end there.
  const Case cases[] = {
      {"null", [] { return std::make_unique<TPdfNull>(); }, "null"},
      {"true", [] { return std::make_unique<TPdfBoolean>(true); }, "true"},
      {"false", [] { return std::make_unique<TPdfBoolean>(false); }, "false"},
      {"number default", [] { return std::make_unique<TPdfNumber>(); }, "0"},
      {"number", [] { return std::make_unique<TPdfNumber>(596); }, "596"},
      {"negative number", [] { return std::make_unique<TPdfNumber>(-12); }, "-12"},
      {"smallest number", [] { return std::make_unique<TPdfNumber>(INT32_MIN); }, "-2147483648"},
      {"real half", [] { return std::make_unique<TPdfReal>(0.5); }, "0.5"},
      {"real whole", [] { return std::make_unique<TPdfReal>(12.0); }, "12"},
      {"real", [] { return std::make_unique<TPdfReal>(1.25); }, "1.25"},
      {"negative real", [] { return std::make_unique<TPdfReal>(-2.5); }, "-2.5"},
      {"real negative zero", [] { return std::make_unique<TPdfReal>(-0.0); }, "0"},
      {"real of 15 digits", [] { return std::make_unique<TPdfReal>(1.0 / 3); }, "0.333333333333333"},
      {"real rounded at 15 digits", [] { return std::make_unique<TPdfReal>(0.1 + 0.2); }, "0.3"},
      {"tiny real, no exponent", [] { return std::make_unique<TPdfReal>(1.5e-7); }, "0.00000015"},
      {"huge real, no exponent", [] { return std::make_unique<TPdfReal>(2e15); }, "2000000000000000"},
      {"real not a number", [] { return std::make_unique<TPdfReal>(std::nan("")); }, "0"},
      // Readers take a whole number as a 64-bit integer: nothing past 10^18 is written.
      {"real at the bound", [] { return std::make_unique<TPdfReal>(1e18); }, "1000000000000000000"},
      {"real of 2^63", [] { return std::make_unique<TPdfReal>(9223372036854775808.0); },
       "1000000000000000000"},
      {"real far beyond", [] { return std::make_unique<TPdfReal>(-1e300); }, "-1000000000000000000"},
      {"empty text", [] { return std::make_unique<TPdfText>(""); }, "()"},
      {"text escapes", [] { return std::make_unique<TPdfText>("a(b)c\\d\r\n\t\b\f"); },
       "(a\\(b\\)c\\\\d\\r\\n\\t\\b\\f)"},
      {"text high and control bytes", [] { return std::make_unique<TPdfText>("\xE9\x01\x7F"s); },
       "(\xE9\x01\x7F)"},
      {"text with NUL", [] { return std::make_unique<TPdfText>("a\0b"s); }, "(a\0b)"s},
      {"empty name", [] { return std::make_unique<TPdfName>(""); }, "/"},
      {"name with blank", [] { return std::make_unique<TPdfName>("A B"); }, "/A#20B"},
      {"name with hash", [] { return std::make_unique<TPdfName>("F#1"); }, "/F#231"},
      {"name high byte, upper case", [] { return std::make_unique<TPdfName>("\xE9\xAB"); }, "/#E9#AB"},
      {"name delimiters", [] { return std::make_unique<TPdfName>("%()/<>[]{}"); },
       "/#25#28#29#2F#3C#3E#5B#5D#7B#7D"},
      {"name controls", [] { return std::make_unique<TPdfName>("\x01\x1F\x7F"s); }, "/#01#1F#7F"},
      {"name NUL left out", [] { return std::make_unique<TPdfName>("a\0b\0"s); }, "/ab"},
      {"name printable kept", [] { return std::make_unique<TPdfName>("!~-_.;\"'"); }, "/!~-_.;\"'"},
      {"empty array", [] { return std::make_unique<TPdfArray>(); }, "[]"},
      {"array of numbers",
       [] {
         // The null pointer stands where a table would go; direct numbers need none to be
         // resolved.
         return std::make_unique<TPdfArray>(nullptr, std::initializer_list<std::int32_t>{0, 0, 596, 842});
       },
       "[0 0 596 842 ]"},
      {"empty dictionary", [] { return std::make_unique<TPdfDictionary>(); }, "<<\r\n>>"},
      {"empty binary", [] { return std::make_unique<TPdfBinary>(); }, ""},
      {"base object", [] { return std::make_unique<TPdfObject>(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto object = c.make();
    EXPECT_BYTES_EQ(BodyOf(*object), c.expected);
    EXPECT_BYTES_EQ(ValueOf(*object), c.expected);  // direct values write their body in place
  }
}

TEST(PdfValues, ContainersWriteMembersAndNesting) {
  // Each member is followed by a blank, the last one too, so a filled array ends in " ]" while an
  // empty one is "[]".
  TPdfArray array;
  array.Append(std::make_unique<TPdfName>("PDF"));
  array.Append(std::make_unique<TPdfArray>());
  array.Append(std::make_unique<TPdfText>("x"));
  EXPECT_BYTES_EQ(BodyOf(array), "[/PDF [] (x) ]");

  TPdfDictionary outer;
  outer.Put("Type", std::make_unique<TPdfName>("Page"));
  // Put returns the stored value with its own type, so the nested dictionary can still be filled
  // after it has been handed over.
  auto* inner = outer.Put("Resources", std::make_unique<TPdfDictionary>());
  inner->Put("Font", std::make_unique<TPdfDictionary>());
  inner->Put("Ratio", std::make_unique<TPdfReal>(0.75));
  outer.Put("A B", std::make_unique<TPdfNull>());  // keys are escaped like names
  EXPECT_BYTES_EQ(
      BodyOf(outer),
      "<<\r\n/Type /Page\r\n/Resources <<\r\n/Font <<\r\n>>\r\n/Ratio 0.75\r\n>>\r\n/A#20B null\r\n>>");

  TPdfBinary binary;
  // The data starts with NUL, so without the s suffix the string would be empty. Binary data is
  // written as it is, with no escapes.
  binary.Data = "\x00\xFF raw\r\n"s;
  EXPECT_BYTES_EQ(BodyOf(binary), "\x00\xFF raw\r\n"s);
}

TEST(PdfValues, HiddenElementsAreKeptButNeverWritten) {
  TPdfDictionary dict;
  dict.PutHidden("_Font", std::make_unique<TPdfName>("Arial"));
  EXPECT_BYTES_EQ(BodyOf(dict), "<<\r\n>>");
  dict.Put("Type", std::make_unique<TPdfName>("Page"));
  dict.PutHidden("_Leading", std::make_unique<TPdfReal>(2));
  EXPECT_BYTES_EQ(BodyOf(dict), "<<\r\n/Type /Page\r\n>>");
  // Lookups see hidden elements as well; only writing skips them.
  ASSERT_NE(dict.LookupName("_Font"), nullptr);
  EXPECT_EQ(dict.LookupName("_Font")->Value, "Arial");
  // Replacing a hidden element by a visible one shows it.
  dict.Put("_Font", std::make_unique<TPdfName>("Times"));
  // The replaced key moves behind Type, and _Leading stays out because it is still hidden.
  EXPECT_BYTES_EQ(BodyOf(dict), "<<\r\n/Type /Page\r\n/_Font /Times\r\n>>");
}

TEST(PdfValues, NumberedValuesAreWrittenAsReferences) {
  NumberedFixture f;
  // No table entry has the number 7: writing a reference takes only its number, not a target.
  auto reference = TPdfVirtualObject::CreateVirtual(7);
  EXPECT_EQ(reference->Kind(), okVirtual);
  EXPECT_BYTES_EQ(ValueOf(*reference), "7 0 R");
  // A reference has no syntax of its own beyond the value form, so its body is empty.
  EXPECT_BYTES_EQ(BodyOf(*reference), "");

  TPdfArray array(&f.xref);
  array.Append(reference.get());
  EXPECT_BYTES_EQ(BodyOf(array), "[7 0 R ]");

  EXPECT_BYTES_EQ(ValueOf(*f.number), "2 0 R");
  EXPECT_BYTES_EQ(BodyOf(*f.number), "42");
  // WriteIndirect puts the body between the object's number and generation and the closing endobj.
  // This is the definition that "3 0 R" elsewhere in a file points to.
  std::ostringstream indirect;
  f.dict->WriteIndirect(indirect);
  EXPECT_BYTES_EQ(indirect.str(), "3 0 obj\r\n<<\r\n>>\r\nendobj\r\n");
}

TEST(PdfValues, ContainersHoldReferencesToNumberedValues) {
  NumberedFixture f;
  TPdfDictionary dict(&f.xref);
  dict.Put("Count", f.number);
  EXPECT_BYTES_EQ(BodyOf(dict), "<<\r\n/Count 2 0 R\r\n>>");
  EXPECT_EQ(dict.Lookup("Count"), f.number);  // resolved through the table
  EXPECT_EQ(dict.LookupNumber("Count"), f.number);
  // ElementAt gives what is stored, Lookup what it stands for. The two differ only for references.
  EXPECT_NE(dict.ElementAt(0).Value(), f.number);  // the element holds its own reference object
  EXPECT_EQ(dict.ElementAt(0).Value()->Kind(), okVirtual);

  // A reference handed in is copied, not taken.
  auto reference = TPdfVirtualObject::CreateVirtual(1);
  dict.Put("Name", reference.get());
  EXPECT_NE(dict.ElementAt(1).Value(), reference.get());
  // The copied reference carries the number 1, which the table resolves to the fixture's name.
  EXPECT_EQ(dict.LookupName("Name"), f.name);

  // Without a table a reference resolves to nothing; so does a number the table lacks.
  TPdfDictionary loose;
  loose.Put("Count", f.number);
  EXPECT_EQ(loose.Lookup("Count"), nullptr);
  // Writing does not consult the table, so the bytes are the same as with one.
  EXPECT_BYTES_EQ(BodyOf(loose), "<<\r\n/Count 2 0 R\r\n>>");
  // The fixture's table ends at 3, so 99 has no entry. The reference can still be stored; only its
  // lookup yields null.
  dict.Put("Dangling", TPdfVirtualObject::CreateVirtual(99));
  EXPECT_EQ(dict.Lookup("Dangling"), nullptr);
  EXPECT_EQ(dict.Lookup("Absent"), nullptr);

  TPdfArray array(&f.xref);
  array.Append(f.dict);
  array.Append(std::make_unique<TPdfNumber>(5));
  // ItemAt resolves like Lookup: the array stores a reference to the numbered dictionary, yet the
  // dictionary itself comes back.
  EXPECT_EQ(array.ItemAt(0), f.dict);
  EXPECT_EQ(TPdfArray().Count(), 0);
}

TEST(PdfValues, PutReplacesDestroysAndMovesTheKeyLast) {
  bool firstDestroyed = false;
  TPdfDictionary dict;
  dict.Put("Count", std::make_unique<TrackedNumber>(1, firstDestroyed));
  dict.Put("Type", std::make_unique<TPdfName>("Pages"));
  dict.Put("Count", std::make_unique<TPdfNumber>(2));
  // The old value is destroyed during Put, not later along with the dictionary.
  EXPECT_TRUE(firstDestroyed);
  EXPECT_EQ(dict.Count(), 2);
  // Count was put first but is written last, because replacing removes the old element and appends
  // the new one.
  EXPECT_BYTES_EQ(BodyOf(dict), "<<\r\n/Type /Pages\r\n/Count 2\r\n>>");

  bool removedDestroyed = false;
  dict.Put("Gone", std::make_unique<TrackedNumber>(3, removedDestroyed));
  dict.Remove("Gone");
  EXPECT_TRUE(removedDestroyed);
  dict.Remove("Gone");  // no such key: nothing happens
  EXPECT_EQ(dict.Count(), 2);

  // Keys compare byte for byte and case-sensitively.
  EXPECT_EQ(dict.Lookup("count"), nullptr);
  EXPECT_EQ(dict.LookupName("Count"), nullptr);  // of another class
  EXPECT_EQ(dict.LookupArray("Type"), nullptr);
  EXPECT_EQ(TypeNameOf(&dict), "Pages");
  EXPECT_EQ(TypeNameOf(nullptr), "");
  // Type holds a name, so LookupDictionary gives null, and the type name of null is empty.
  EXPECT_EQ(TypeNameOf(dict.LookupDictionary("Type")), "");
}

// A name cannot carry NUL, so "a\0" and "a" would both be written "/a": the dictionary would hold
// one key twice in the file. Such a key is refused, and the value handed with it is not kept.
TEST(PdfValues, KeysHoldingNulAreRefused) {
  TPdfDictionary dict;
  dict.Put("a", std::make_unique<TPdfNumber>(1));
  // NUL at the end, alone and at the start: its position makes no difference.
  for (const std::string& key : {"a\0"s, "\0"s, "\0a"s}) {
    SCOPED_TRACE(EscapeBytesForDisplay(key));
    bool destroyed = false;
    EXPECT_THROW_MSG(dict.Put(key, std::make_unique<TrackedNumber>(2, destroyed)), EPdfInvalidValue,
                     "internal error. wrong key.");
    // Ownership passed to Put with the call, so a refusal must still destroy the value or it would
    // leak.
    EXPECT_TRUE(destroyed);
    // This object lives on the stack. A refused raw pointer stays with the caller; if the
    // dictionary kept it, it would later delete something that was not allocated on the heap.
    TPdfNull kept;
    EXPECT_THROW_MSG(dict.PutHidden(key, &kept), EPdfInvalidValue, "internal error. wrong key.");
  }
  // The value under "a" is still 1, so the refused keys neither replaced it nor added an element.
  EXPECT_BYTES_EQ(BodyOf(dict), "<<\r\n/a 1\r\n>>");
}

// Handing a key back the value it holds moves the key last and keeps the value alive, whether the
// value is direct or a reference object taken from the element itself.
TEST(PdfValues, PuttingBackTheValueOfAKeyKeepsIt) {
  NumberedFixture f;
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    TPdfDictionary dict(&f.xref);
    dict.Put("Direct", std::make_unique<TPdfNumber>(7));
    dict.Put("Reference", f.number);
    dict.Put("Other", std::make_unique<TPdfNull>());
    // Uses the raw pointer overloads, where the dictionary is given something it already owns.
    // Destroying the old element before taking over the value would leave a dangling pointer.
    auto putBack = [&](std::string_view key, TPdfObject* value) {
      hidden ? dict.PutHidden(key, value) : dict.Put(key, value);
    };
    TPdfObject* direct = dict.Lookup("Direct");
    putBack("Direct", direct);
    // Putting Direct back has moved it last, so the order is now Reference, Other, Direct and
    // index 0 is the reference.
    putBack("Reference", dict.ElementAt(0).Value());  // the reference object itself, unresolved
    EXPECT_EQ(dict.Count(), 3);
    // The same address as before: the value was moved, not copied.
    EXPECT_EQ(dict.Lookup("Direct"), direct);
    EXPECT_EQ(dict.Lookup("Reference"), f.number);
    // After both moves the order is Other, Direct, Reference, so index 1 is Direct.
    EXPECT_EQ(dict.ElementAt(1).Hidden(), hidden);
    EXPECT_BYTES_EQ(BodyOf(dict), hidden ? "<<\r\n/Other null\r\n>>"
                                         : "<<\r\n/Other null\r\n/Direct 7\r\n/Reference 2 0 R\r\n>>");
  }
}

TEST(PdfValues, ArrayAppendKeepsOneDirectMemberButRepeatsReferences) {
  NumberedFixture f;
  TPdfArray array(&f.xref);
  auto* direct = array.Append(std::make_unique<TPdfNumber>(1));
  // The array owns its direct members, and holding one twice would mean destroying it twice. The
  // second call therefore adds nothing.
  array.Append(direct);
  EXPECT_EQ(array.Count(), 1);
  array.Append(f.number);
  // Each call stores a new reference object, so the same target may appear more than once.
  array.Append(f.number);
  EXPECT_EQ(array.Count(), 3);
  EXPECT_BYTES_EQ(BodyOf(array), "[1 2 0 R 2 0 R ]");
}

TEST(PdfValues, NameItemsAreFoundAndRemovedAmongOtherMembers) {
  NumberedFixture f;
  TPdfArray array(&f.xref);
  array.Append(std::make_unique<TPdfText>("Shared"));  // a text, not a name: skipped
  array.Append(f.name);                                // a reference to a name
  bool directDestroyed = false;
  array.Append(std::make_unique<TrackedNumber>(0, directDestroyed));
  array.Append(std::make_unique<TPdfName>("DCTDecode"));

  // The search looks through references and returns the name they lead to, not the reference
  // object.
  EXPECT_EQ(array.FindNameItem("Shared"), f.name);
  EXPECT_EQ(array.FindNameItem("shared"), nullptr);
  EXPECT_TRUE(array.RemoveNameItem("Shared"));  // only the reference goes; the table keeps the name
  EXPECT_EQ(f.xref.ObjectByNumber(1), f.name);
  // The text "Shared" is still at the front, but only names count, so nothing is left to remove.
  EXPECT_FALSE(array.RemoveNameItem("Shared"));
  EXPECT_TRUE(array.RemoveNameItem("DCTDecode"));
  // The number stood between the two removed names and is left alone.
  EXPECT_FALSE(directDestroyed);
  EXPECT_BYTES_EQ(BodyOf(array), "[(Shared) 0 ]");
}

TEST(PdfValues, StreamsRecomputeLengthAndDropFlateDecode) {
  TPdfStream empty;
  // The line break before endstream is not part of the data, so the length is 0 although a break
  // is written.
  EXPECT_BYTES_EQ(BodyOf(empty), "<<\r\n/Length 0\r\n/Filter []\r\n>>\r\nstream\r\n\nendstream");

  TPdfStream content;
  content.Data = "/F0 10 Tf\n";
  // "/F0 10 Tf\n" has 10 bytes; the three of "BT\n" added below make it 13. Length is worked out
  // at each write, so Data can change between saves.
  EXPECT_BYTES_EQ(BodyOf(content),
                  "<<\r\n/Length 10\r\n/Filter []\r\n>>\r\nstream\r\n/F0 10 Tf\n\nendstream");
  content.Data += "BT\n";
  EXPECT_BYTES_EQ(BodyOf(content),
                  "<<\r\n/Length 13\r\n/Filter []\r\n>>\r\nstream\r\n/F0 10 Tf\nBT\n\nendstream");

  TPdfImage image;
  // The filter array exists from construction, so entries can be added before anything has been
  // written.
  image.Dict.LookupArray("Filter")->Append(std::make_unique<TPdfName>("FlateDecode"));
  image.Dict.LookupArray("Filter")->Append(std::make_unique<TPdfName>("DCTDecode"));
  image.Data = "\xFF\xD8\xFF"s;
  EXPECT_BYTES_EQ(BodyOf(image),
                  "<<\r\n/Length 3\r\n/Filter [/DCTDecode ]\r\n>>\r\nstream\r\n\xFF\xD8\xFF\nendstream");
  // Writing changes the dictionary itself, not just the output: the FlateDecode entry is gone and
  // Length is up to date.
  EXPECT_EQ(image.Dict.LookupArray("Filter")->FindNameItem("FlateDecode"), nullptr);
  EXPECT_EQ(image.Dict.LookupNumber("Length")->Value, 3);
}

TEST(PdfValues, NumberingMakesAValueIndirect) {
  TPdfNumber number(5);
  EXPECT_EQ(number.Kind(), okDirect);
  // An unnumbered value reports -1.
  EXPECT_EQ(number.Number(), -1);
  EXPECT_EQ(number.Generation(), 0);
  number.AssignNumber(4);
  EXPECT_EQ(number.Kind(), okIndirect);
  EXPECT_EQ(number.Number(), 4);
  // Number 0 belongs to the free entry of the object table, so assigning it makes the value direct
  // again.
  number.AssignNumber(0);
  EXPECT_EQ(number.Kind(), okDirect);
}

TEST(PdfValues, RealsIgnoreTheCommaOfAFrenchLocale) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) GTEST_SKIP() << "no French locale installed";
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.1f", 0.5);
  const std::string fromPrintf = printed;
  TPdfReal half(0.5), whole(12.0), quarter(-1.25);
  // All locale-dependent text is collected before the old locale is restored; the checks run
  // afterwards, so the comma does not reach other tests.
  const std::string written = BodyOf(half) + " " + BodyOf(whole) + " " + BodyOf(quarter);
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(fromPrintf, "0,5");  // the locale is really in force
  EXPECT_EQ(written, "0.5 12 -1.25");
}

TEST(PdfHelpers, EncodeBytes) {
  // The letter e is 0x65 and n is 0x6E.
  EXPECT_EQ(HexOfBytes("en"), "656E");
  EXPECT_EQ(HexOfBytes("\x00\xAB\xFF"s), "00ABFF");
  EXPECT_EQ(HexOfBytes(""), "");
  // FEFF is the UTF-16 byte order mark, and 656E is the hex of "en" as checked above.
  EXPECT_EQ(UnicodeMarkerText(), "FEFF001B656E001B");
  // Each character takes four hex digits: 0x41 gives 0041, 0xE9 gives 00E9 and 0x80 gives 20AC.
  EXPECT_EQ(UnicodeHexOf("A\xE9\x80"), "004100E920AC");  // Windows-1252 0x80 is the euro sign
  // Control and high bytes pass through unchanged; here only the parentheses gain a backslash.
  EXPECT_EQ(EscapeLiteral("\x01\x80(x)"), "\x01\x80\\(x\\)");
  EXPECT_EQ(EscapeName("a b#"), "a#20b#23");
  EXPECT_FALSE(HasMultiByteChars("\x81\x82\xE9\xFF"));  // no double-byte characters in Windows-1252
  EXPECT_EQ(CountChars(""), 0);
  EXPECT_EQ(CountChars("abc"), 3);
  EXPECT_EQ(CountChars("\xE9t\xE9"), 3);
  EXPECT_EQ(RealText(2.0 / 3), "0.666666666666667");

  std::ostringstream out;
  // WriteText adds no parentheses or escapes, so empty text leaves no trace in the stream.
  WriteText("", out);
  WriteText("a\0b"s, out);
  EXPECT_BYTES_EQ(out.str(), "a\0b"s);
}

TEST(PdfHelpers, DateTextIsTheMomentOfTheCallWhateverTheDate) {
  // Fields of fixed width from year down to second make the order of the strings the order in
  // time.
  auto textOf = [](const TDateTimeParts& p) {
    char text[32];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                  p.Second);
    return std::string(text);
  };
  // The written text must lie between two readings of the clock. The 2003 date passed in lies far
  // outside them, so using it would fail the check.
  const std::string before = textOf(NowParts());
  const std::string written = PdfDateText(EncodeDateTime({2003, 12, 13, 22, 49, 23, 0}));
  const std::string after = textOf(NowParts());
  // Two characters for "D:", four for the year and five pairs of digits make 16.
  EXPECT_EQ(written.size(), 16u);
  // Equality is allowed, as all three readings usually fall within the same second.
  EXPECT_LE(before, written);
  EXPECT_LE(written, after);
}
