#include "ui/EntryListModel.h"

namespace brindle::ui {

namespace {

// Names are bytes; each is shown as the character with the same code.
QString BytesAsText(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

void EntryListModel::AppendEntry(const std::string& fileName) {
  const int row = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), row, row);
  rows_.emplace_back().texts[FileNameColumn] = BytesAsText(fileName);
  endInsertRows();
}

void EntryListModel::AddDetails(const std::string& typeText, const std::string& offsetText,
                                const std::string& sizeText) {
  if (rows_.empty()) return;
  Row& row = rows_.back();
  row.texts[TypeColumn] = BytesAsText(typeText);
  row.texts[OffsetColumn] = BytesAsText(offsetText);
  row.texts[SizeColumn] = BytesAsText(sizeText);
  const int last = static_cast<int>(rows_.size()) - 1;
  emit dataChanged(index(last, TypeColumn), index(last, SizeColumn), {Qt::DisplayRole});
}

void EntryListModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  return row.texts[index.column()];
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const captions[ColumnCount] = {"FileName", "Type", "Offset", "Size"};
  if (section < 0 || section >= ColumnCount) return {};
  return QString::fromLatin1(captions[section]);
}

}  // namespace brindle::ui
