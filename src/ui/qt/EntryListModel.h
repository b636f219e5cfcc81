#pragma once

// The rows of the main window's entry list: one per entry, with the file name
// and, for an extended listing, its type, offset and size texts. It is the
// listing's entry display, so rows arrive one at a time as the directory
// block is read. A row may show a change that is not saved yet: its font
// (italics for a file that replaces the entry or is added, struck through
// for an entry removed) and a tool tip; its texts stay as they are.

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "archive/Hooks.h"
#include "ui/logic/MainWindowFace.h"

namespace brindle::ui {

class EntryListModel : public QAbstractTableModel, public brindle::EntryDisplay {
  Q_OBJECT

 public:
  enum Column { FileNameColumn, TypeColumn, OffsetColumn, SizeColumn, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  // The entry display: one row per entry.
  void ShowEntry(const brindle::ListedEntry& entry) override;

  // Removes every row.
  void Clear();
  // Removes the rows from row on.
  void RemoveRowsFrom(int row);
  // How row shows a pending change; an empty tip shows none.
  void MarkRow(int row, logic::RowMark mark, const QString& tip);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Rows can be selected and dragged out (as files, by the window).
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Row {
    QString texts[ColumnCount];
    logic::RowMark mark = logic::RowMark::None;
    QString tip;
  };
  std::vector<Row> rows_;
};

}  // namespace brindle::ui
