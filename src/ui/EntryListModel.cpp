/*
 * Keeps the entry list's rows as ready-made texts and serves them to Qt's views. ShowEntry appends
 * one row at a time and Clear drops them all; both wrap the change in the model's begin and end
 * calls, so attached views stay in step with rows_.
 */
#include "ui/EntryListModel.h"

namespace brindle::ui {

namespace {

// Names are bytes; each is shown as the character with the same code.
QString BytesAsText(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

void EntryListModel::ShowEntry(const brindle::ListedEntry& entry) {
  const int last = static_cast<int>(rows_.size());
  // The new row's number is the row count before the append, and it has to be announced before
  // rows_ changes.
  beginInsertRows(QModelIndex(), last, last);
  Row& row = rows_.emplace_back();
  row.texts[FileNameColumn] = BytesAsText(entry.fileName);
  // Without details the other three texts stay empty, so their cells are blank.
  if (entry.details) {
    row.texts[TypeColumn] = BytesAsText(entry.details->type);
    row.texts[OffsetColumn] = BytesAsText(entry.details->offset);
    row.texts[SizeColumn] = BytesAsText(entry.details->size);
  }
  endInsertRows();
}

void EntryListModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a table have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // The row is not checked against rows_, so an index kept from before Clear must not be used
  // here.
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  return row.texts[index.column()];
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
