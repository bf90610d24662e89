#pragma once
// The statements of the register's patient listings: one page of patients in a chosen order after
// a keyset cursor, and the count of the patients a filter selects. Only the statement text and the
// values to bind in order are made here; the register runs them. Every value from outside is a
// bound value.

#include <vector>

#include <QString>
#include <QVariant>

#include "register/RegisterTypes.h"

struct TListingStatement {
  QString Sql;
  std::vector<QVariant> Values;
};

// The columns of a page's rows, in this order: id, surname, first name, birth date, sex, created,
// modified (as `createdColumn` and `modifiedColumn` of the table alias p write them), the last
// visit's date ('' for none), the visit count, then the order's sort values (kListingKeyColumn on,
// as many as ListingKeyCount gives), which make the cursor of the next page. At most `limit` rows.
inline constexpr int kListingKeyColumn = 9;
int ListingKeyCount(TPatientOrder order);
TListingStatement PatientPageStatement(const TPatientFilter& filter, TPatientOrder order, bool descending,
                                       const TPatientCursor* after, int limit, const QString& createdColumn,
                                       const QString& modifiedColumn);

// One row, one column: how many patients `filter` selects.
TListingStatement PatientCountStatement(const TPatientFilter& filter);
