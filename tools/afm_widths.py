#!/usr/bin/env python3
"""Writes pdf/PdfFontWidths.cpp: the glyph widths of the twelve standard fonts for the codes 32 to
255 in WinAnsiEncoding order, read from their Adobe font metrics (AFM) files.

    tools/afm_widths.py AFM_FOLDER [OUTPUT]
    tools/afm_widths.py --check AFM_FOLDER OUTPUT

Without OUTPUT the file goes to standard output. With --check nothing is written: the exit status
is 0 when OUTPUT holds exactly what the generator makes, 1 when it differs, and 77 (skipped) when
the AFM folder is absent. The rules the PDF writer measures with:
- every Courier entry is 600, also for the codes that have no glyph;
- in Helvetica and Times the codes that WinAnsiEncoding leaves without a glyph (127, 129, 141,
  143, 144, 157), the no-break space (160) and the soft hyphen (173) are 0;
- the Helvetica obliques share their upright tables: the generator checks that their metrics are
  indeed equal and writes one table for both.
The generator fails on any glyph name that a metrics file lacks, rather than write a wrong width.
"""

import os
import sys

FIRST_CODE = 32
LAST_CODE = 255

# Glyph names of WinAnsiEncoding for the codes 32 to 255; None where the code is left at 0.
_LATIN_UPPER = ("Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla Egrave Eacute "
                "Ecircumflex Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde Ograve Oacute "
                "Ocircumflex Otilde Odieresis multiply Oslash Ugrave Uacute Ucircumflex Udieresis "
                "Yacute Thorn germandbls").split()
_LATIN_LOWER = ("agrave aacute acircumflex atilde adieresis aring ae ccedilla egrave eacute "
                "ecircumflex edieresis igrave iacute icircumflex idieresis eth ntilde ograve oacute "
                "ocircumflex otilde odieresis divide oslash ugrave uacute ucircumflex udieresis "
                "yacute thorn ydieresis").split()
_ASCII = ("space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft "
          "parenright asterisk plus comma hyphen period slash zero one two three four five six "
          "seven eight nine colon semicolon less equal greater question at").split() + \
    [chr(c) for c in range(ord("A"), ord("Z") + 1)] + \
    "bracketleft backslash bracketright asciicircum underscore grave".split() + \
    [chr(c) for c in range(ord("a"), ord("z") + 1)] + \
    "braceleft bar braceright asciitilde".split() + [None]  # 127
_WINDOWS_ROW_128 = [
    "Euro", None, "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", None, "Zcaron", None,
    None, "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", None, "zcaron", "Ydieresis"]
_LATIN1_ROW_160 = [
    None, "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", None, "registered",
    "macron", "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph",
    "periodcentered", "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter",
    "onehalf", "threequarters", "questiondown"]
WIN_ANSI_NAMES = _ASCII + _WINDOWS_ROW_128 + _LATIN1_ROW_160 + _LATIN_UPPER + _LATIN_LOWER
assert len(WIN_ANSI_NAMES) == LAST_CODE - FIRST_CODE + 1

# (C++ table name, AFM file, fonts that share it and whose metrics must equal it, comment).
TABLES = [
    ("CourierWidths", "Courier",
     ["Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"], "Courier, all four styles"),
    ("HelveticaWidths", "Helvetica", ["Helvetica-Oblique"], "Helvetica and Helvetica-Oblique"),
    ("HelveticaBoldWidths", "Helvetica-Bold", ["Helvetica-BoldOblique"],
     "Helvetica-Bold and Helvetica-BoldOblique"),
    ("TimesRomanWidths", "Times-Roman", [], "Times-Roman"),
    ("TimesBoldWidths", "Times-Bold", [], "Times-Bold"),
    ("TimesItalicWidths", "Times-Italic", [], "Times-Italic"),
    ("TimesBoldItalicWidths", "Times-BoldItalic", [], "Times-BoldItalic"),
]


def read_afm_widths(path):
    """The WX width of every glyph name of the file's character metrics."""
    widths = {}
    with open(path, encoding="latin-1") as afm:
        for line in afm:
            if not line.startswith("C "):
                continue
            fields = dict(part.strip().split(" ", 1) for part in line.split(";") if part.strip())
            widths[fields["N"].strip()] = int(fields["WX"])
    if not widths:
        sys.exit(f"{path}: no character metrics")
    return widths


def table_of(afm_folder, font):
    widths = read_afm_widths(os.path.join(afm_folder, font + ".afm"))
    if font.startswith("Courier"):
        odd = sorted(name for name, width in widths.items() if width != 600)
        if odd:
            sys.exit(f"{font}: glyphs not 600 wide: {' '.join(odd)}")
        return [600] * len(WIN_ANSI_NAMES)
    table = []
    for offset, name in enumerate(WIN_ANSI_NAMES):
        if name is None:
            table.append(0)
        elif name in widths:
            table.append(widths[name])
        else:
            sys.exit(f"{font}: no glyph '{name}' for code {FIRST_CODE + offset}")
    return table


def cpp_rows(table):
    lines = []
    for start in range(0, len(table), 16):
        row = table[start:start + 16]
        code = FIRST_CODE + start
        values = " ".join(f"{w:4d}," for w in row)
        lines.append(f"    {values}  // {code}")
    return "\n".join(lines)


def generate(afm_folder):
    parts = [
        "// Generated by tools/afm_widths.py from the Adobe font metrics of the standard fonts;",
        "// do not edit. Run: python3 tools/afm_widths.py third_party/afm pdf/PdfFontWidths.cpp",
        "",
        '#include "pdf/PdfFontWidths.h"',
        "",
        "// clang-format off",
    ]
    for name, font, sharing, comment in TABLES:
        table = table_of(afm_folder, font)
        for other in sharing:
            if table_of(afm_folder, other) != table:
                sys.exit(f"{other}: widths differ from {font}")
        parts += ["", f"// {comment}.", f"const TPdfWidthTable {name} = {{{{", cpp_rows(table), "}};"]
    parts += ["// clang-format on", ""]
    return "\n".join(parts)


def check(afm_folder, output):
    if not os.path.isdir(afm_folder):
        print(f"no AFM folder at {afm_folder}: check skipped")
        return 77
    with open(output, encoding="ascii", newline="") as committed:
        if committed.read() == generate(afm_folder):
            print(f"{output} is up to date")
            return 0
    print(f"{output} differs from what {afm_folder} gives: rerun tools/afm_widths.py")
    return 1


def main(argv):
    if len(argv) == 4 and argv[1] == "--check":
        sys.exit(check(argv[2], argv[3]))
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    text = generate(argv[1])
    if len(argv) == 3:
        with open(argv[2], "w", encoding="ascii", newline="\n") as out:
            out.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main(sys.argv)
