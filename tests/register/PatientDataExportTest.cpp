// The export of a patient's data, byte for byte: codes, units, the recomputed index, the visits in
// date order, missing values as null, texts that need escaping.
#include "register/PatientDataExport.h"

#include <gtest/gtest.h>

namespace {

// Builds one patient and two visits in memory, passes them to PatientDataJson and compares the
// whole returned text with a literal. Nothing is read from a register, and the export time is an
// argument, so the result is the same on every run. Because the comparison is of bytes, a change
// of key order, indentation, rounding or the final newline fails the test even when the JSON means
// the same.
TEST(PatientDataExport, IsTheDocumentOfThePatientAndEveryVisitWithCodesAndUnits) {
  TRegisterPatient patient;
  // The register's own id must not reach the document: no 7 appears as an id in the expected text.
  patient.Id = 7;
  // The quotes in the surname must come out escaped, while the accents stay plain UTF-8. The empty
  // third field is the birth date, which is written as null rather than left out.
  patient.Identity = {QString::fromUtf8("LEFÈVRE \"dite\" Anne-Marie"), QStringLiteral("Zoé"), {}};
  patient.Sex = QStringLiteral("F");
  TRegisterVisit later;
  // Weight is held in half kilos, so 161 is exported as 80.5 kg, and the index is 80.5 / 1.82² =
  // 24.30, written 24.3. The line break in the note must become an escape.
  later.Measures = {QStringLiteral("2026-09-12"), 182, 161, QString::fromUtf8("à jeun\nle matin")};
  TRegisterVisit earlier;
  // 120 half kilos are 60 kg, and 60 / 1.70² gives 20.76. The note is empty, and unlike the birth
  // date its key is then absent, not null.
  earlier.Measures = {QStringLiteral("2025-03-01"), 170, 120, {}};
  // The later visit is passed first, so the date order in the result has to come from
  // PatientDataJson.
  const QByteArray json = PatientDataJson(patient, {later, earlier}, QStringLiteral("2027-01-02T08:30:00Z"));
  // In a raw string the backslashes are literal: \" and \n below are the two-character JSON
  // escapes, not a quote and a line break.
  EXPECT_EQ(json.toStdString(), R"({
    "exportedAt": "2027-01-02T08:30:00Z",
    "format": "Corpulix patient data",
    "formatVersion": 1,
    "patient": {
        "birthDate": null,
        "familyName": "LEFÈVRE \"dite\" Anne-Marie",
        "givenName": "Zoé",
        "sex": "female"
    },
    "visits": [
        {
            "date": "2025-03-01",
            "observations": [
                {
                    "code": {
                        "code": "8302-2",
                        "display": "Body height",
                        "system": "http://loinc.org"
                    },
                    "valueQuantity": {
                        "code": "cm",
                        "system": "http://unitsofmeasure.org",
                        "unit": "cm",
                        "value": 170
                    }
                },
                {
                    "code": {
                        "code": "29463-7",
                        "display": "Body weight",
                        "system": "http://loinc.org"
                    },
                    "valueQuantity": {
                        "code": "kg",
                        "system": "http://unitsofmeasure.org",
                        "unit": "kg",
                        "value": 60
                    }
                },
                {
                    "code": {
                        "code": "39156-5",
                        "display": "Body mass index (BMI) [Ratio]",
                        "system": "http://loinc.org"
                    },
                    "valueQuantity": {
                        "code": "kg/m2",
                        "system": "http://unitsofmeasure.org",
                        "unit": "kg/m2",
                        "value": 20.76
                    }
                }
            ]
        },
        {
            "date": "2026-09-12",
            "note": "à jeun\nle matin",
            "observations": [
                {
                    "code": {
                        "code": "8302-2",
                        "display": "Body height",
                        "system": "http://loinc.org"
                    },
                    "valueQuantity": {
                        "code": "cm",
                        "system": "http://unitsofmeasure.org",
                        "unit": "cm",
                        "value": 182
                    }
                },
                {
                    "code": {
                        "code": "29463-7",
                        "display": "Body weight",
                        "system": "http://loinc.org"
                    },
                    "valueQuantity": {
                        "code": "kg",
                        "system": "http://unitsofmeasure.org",
                        "unit": "kg",
                        "value": 80.5
                    }
                },
                {
                    "code": {
                        "code": "39156-5",
                        "display": "Body mass index (BMI) [Ratio]",
                        "system": "http://loinc.org"
                    },
                    "valueQuantity": {
                        "code": "kg/m2",
                        "system": "http://unitsofmeasure.org",
                        "unit": "kg/m2",
                        "value": 24.3
                    }
                }
            ]
        }
    ]
}
)");
}

}  // namespace
