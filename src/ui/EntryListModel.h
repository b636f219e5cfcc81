#pragma once

// The rows of the main window's entry list: one per entry, with the file name
// and, for an extended listing, its type, offset and size texts. It is the
// listing's entry display, so rows arrive one at a time as the directory
// block is read.

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "archive/Hooks.h"

namespace brindle::ui {

class EntryListModel : public QAbstractTableModel, public brindle::EntryDisplay {
  Q_OBJECT

 public:
  enum Column { FileNameColumn, TypeColumn, OffsetColumn, SizeColumn, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  // The entry display.
  void AppendEntry(const std::string& fileName) override;
  void AddDetails(const std::string& typeText, const std::string& offsetText,
                  const std::string& sizeText) override;

  // Removes every row.
  void Clear();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  struct Row {
    QString texts[ColumnCount];
  };
  std::vector<Row> rows_;
};

}  // namespace brindle::ui
