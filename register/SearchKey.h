#pragma once
// The register's search key: a name without accents or case, so that "éLo" finds "ÉLODIE" and
// "Eloïse". Prefix searches compare keys as byte strings (UTF-8), which both engines index.

#include <QString>

#include "register/RegisterTypes.h"

// The longest search key, in characters: an index entry must stay small on every engine, and a
// prefix that long already names one patient.
inline constexpr int kSearchKeyLength = 200;

// `name` decomposed, its combining marks dropped, case-folded, and the ligatures and sharp s
// written out ("Œ" gives "oe", "ß" gives "ss"); at most kSearchKeyLength characters.
QString SearchKeyOf(const QString& name);

// The smallest key greater than every key that starts with `prefix` (its last character raised
// by one code point): keys k with prefix <= k < the bound are exactly those that start with it.
// Empty for an empty prefix.
QString SearchKeyUpperBound(const QString& prefix);

// The patient's identity as one unique key: the SHA-256 digest (hexadecimal) of the surname, first
// name and birth date, each UTF-8 text preceded by its length, so that no two identities share
// a key.
QString IdentityKeyOf(const TPatientIdentity& identity);
