/*
 * Joins adjacent literals at compile time into the texts shown, so CORPULIX_VERSION must be
 * defined as a quoted string, not as a bare number.
 */
#include "worksheet/ProgramTexts.h"

#ifndef CORPULIX_VERSION
#error "CORPULIX_VERSION must name the program's version (set by the build)"
#endif

const char kProgramVersion[] = CORPULIX_VERSION;
const char kApplicationTitle[] = " CORPULIX " CORPULIX_VERSION;
const char kProgramName[] = "CORPULIX " CORPULIX_VERSION;

const char kFooterCreditLine[] = "Programme conçu et réalisé par le Docteur Étienne Marcillac";
const char kFooterVersionLine[] =
    "Version " CORPULIX_VERSION " - © Docteur Étienne Marcillac, tous droits réservés";
