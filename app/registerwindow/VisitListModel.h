#pragma once
// The register window's list of the chosen patient's visits, newest first: the date, the height
// and weight as measured, and the five results the worksheet's computation gives for them
// (RegisterHistory), written as the worksheet shows them.

#include <vector>

#include <QAbstractTableModel>

#include "platform/FormatSettings.h"
#include "register/RegisterHistory.h"

class TVisitListModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum TColumn {
    vcDate,
    vcHeight,
    vcWeight,
    vcIndex,
    vcIdeal,
    vcMinimal,
    vcMaximal,
    vcDifferential,
    vcColumnCount
  };

  // Numbers and dates are written with `settings` (not copied: the caller's, read at each use).
  explicit TVisitListModel(const TFormatSettings& settings, QObject* parent = nullptr);

  // Shows `history` (in any order) newest first; empty shows no visit.
  void SetHistory(std::vector<THistoryEntry> history);
  // The visit of `row`, null outside the list.
  const THistoryEntry* EntryAt(int row) const;
  // The row of the visit of `examDate` (ISO), or -1.
  int RowOfDate(const QString& examDate) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  const TFormatSettings& FSettings;  // the caller's, which outlive the model
  std::vector<THistoryEntry> FEntries;
};

// A weight in half kilograms as the worksheet's weight box writes it: "80,5", "80".
QString ShownWeight(int32_t halfKg, const TFormatSettings& settings);
