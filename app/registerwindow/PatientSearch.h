#pragma once
// What the register window's search field asks for: a text typed there read as the patients it
// selects. Digits are a birth date, whole (« 12/09/1974 », in the order and with the separator of
// the user's dates; « / » is taken too), a month (« 09/1974 ») or a year (« 1974 »); anything else
// starts a surname or a first name (TPatientFilter::Name). Digits that are not yet one of those
// (« 12/0 », the date being typed) select nobody and say so.

#include <QString>

#include "platform/FormatSettings.h"
#include "register/RegisterTypes.h"

struct TPatientSearch {
  TPatientFilter Filter;
  // A date being typed: nobody is selected until it is whole.
  bool IncompleteDate = false;
  // Whether the text selects by birth date.
  bool ByBirthDate = false;
};

TPatientSearch PatientSearchOf(const QString& text, const TFormatSettings& settings);
