/*
 * Keeps the entries as ready-made texts with a pending-change mark, and answers the view's queries
 * from them. Each change to the number of rows is wrapped in the begin and end calls that fit it,
 * so an attached view stays in step. A mark leaves the row count alone and is announced through
 * dataChanged.
 */
#include "ui/qt/EntryListModel.h"

#include <QFont>

#include "ui/qt/QtText.h"

namespace brindle::ui {

void EntryListModel::ShowEntry(const brindle::ListedEntry& entry) {
  const int last = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), last, last);
  Row& row = rows_.emplace_back();
  row.texts[FileNameColumn] = Latin1(entry.fileName);
  // Without details the other three texts stay null, and their cells show nothing.
  if (entry.details) {
    row.texts[TypeColumn] = Latin1(entry.details->type);
    row.texts[OffsetColumn] = Latin1(entry.details->offset);
    row.texts[SizeColumn] = Latin1(entry.details->size);
  }
  endInsertRows();
}

void EntryListModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void EntryListModel::RemoveRowsFrom(int row) {
  const int count = static_cast<int>(rows_.size());
  // beginRemoveRows needs a range that is not empty, so a row past the end returns first.
  if (row < 0 || row >= count) return;
  // The last index is inclusive: of 5 rows, a cut from row 3 removes rows 3 and 4.
  beginRemoveRows(QModelIndex(), row, count - 1);
  rows_.resize(static_cast<std::size_t>(row));
  endRemoveRows();
}

void EntryListModel::MarkRow(int row, logic::RowMark mark, const QString& tip) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  Row& marked = rows_[static_cast<std::size_t>(row)];
  marked.mark = mark;
  marked.tip = tip;
  // The mark shows in every column, so the whole row is announced, but only for the two roles it
  // touches.
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::FontRole, Qt::ToolTipRole});
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is itself a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return row.texts[index.column()];
    case Qt::FontRole: {
      if (row.mark == logic::RowMark::None) return {};
      // Only the style is set: the view resolves the rest from its own font.
      QFont font;
      if (row.mark == logic::RowMark::Removed) {
        font.setStrikeOut(true);
      } else {
        font.setItalic(true);
      }
      return font;
    }
    case Qt::ToolTipRole:
      return row.tip.isEmpty() ? QVariant() : QVariant(row.tip);
    default:
      return {};
  }
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const captions[ColumnCount] = {"FileName", "Type", "Offset", "Size"};
  if (section < 0 || section >= ColumnCount) return {};
  return QString::fromLatin1(captions[section]);
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid()) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

}  // namespace brindle::ui
