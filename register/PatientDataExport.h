#pragma once
// A patient's data as the patient may take them to another practice or system: the patient and
// every visit in a JSON document, each measurement coded by LOINC with its UCUM unit (8302-2 body
// height in cm, 29463-7 body weight in kg, 39156-5 body-mass index in kg/m2), as health records
// exchange them. The body-mass index is the one the worksheet's computation gives for the visit.
//
//   {"exportedAt": ..., "format": "Corpulix patient data", "formatVersion": 1,
//    "patient": {"familyName", "givenName", "birthDate" (ISO or null), "sex" ("female", "male" or null)},
//    "visits": [{"date", "note" (when there is one), "observations": [{"code": {"system", "code",
//                "display"}, "valueQuantity": {"value", "unit", "system", "code"}}, ...]}, ...]}
//
// Visits come oldest first; the keys of each object are in alphabetical order.

#include <vector>

#include <QByteArray>
#include <QString>

#include "register/RegisterTypes.h"

// The document for `patient` and `visits` (in any order), exported at `exportedAt` (UTC, ISO 8601),
// as UTF-8 JSON indented by four spaces and ending in a line break.
QByteArray PatientDataJson(const TRegisterPatient& patient, std::vector<TRegisterVisit> visits,
                           const QString& exportedAt);
