/*
 * Turns byte strings into list rows and back again. A row whose bytes are not valid UTF-8 also
 * holds them raw under kBytesRole: makeListItem and insertListItems both store them through
 * keepBytesIfNeeded, and listItemBytes prefers them to the text. The selection and prefix helpers
 * work on row indexes and the shown text, with -1 for no row.
 */
#include "framework/ListItems.h"

#include "platform/Text.h"

namespace framework {

namespace {
constexpr int kBytesRole = Qt::UserRole;
}

// Text that is not UTF-8 cannot come back out of QString, so those items keep their
// bytes beside the text; all others are told by their text alone.
void keepBytesIfNeeded(QListWidgetItem& item, std::string_view bytes) {
    if (!isValidUtf8(bytes)) item.setData(kBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QListWidgetItem* makeListItem(std::string_view bytes) {
    auto* item = new QListWidgetItem(platform::toQString(bytes));
    keepBytesIfNeeded(*item, bytes);
    return item;
}

void ListItemBatch::add(std::string_view bytes) {
    // Must run before the text is appended: texts_.size() is then this item's own index, so the
    // third item added is kept under 2.
    if (!isValidUtf8(bytes)) keptBytes_.emplace_back(texts_.size(), std::string(bytes));
    texts_ << platform::toQString(bytes);
}

void insertListItems(QListWidget& list, int row, const ListItemBatch& batch) {
    list.insertItems(row, batch.texts_);
    // The items exist only after the insertion, when batch index 2 inserted at row 5 is list row
    // 7. This holds only for `row` from 0 to the list's old count.
    for (const auto& [index, bytes] : batch.keptBytes_) keepBytesIfNeeded(*list.item(row + static_cast<int>(index)), bytes);
}

std::string listItemBytes(const QListWidgetItem* item) {
    if (!item) return {};
    const QVariant kept = item->data(kBytesRole);
    if (!kept.isValid()) return platform::fromQString(item->text());
    const QByteArray bytes = kept.toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool isValidUtf8(std::string_view bytes) {
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

int selectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

void selectRow(QListWidget& list, int row) {
    if (row < 0 || row >= list.count()) {
        list.clearSelection();
        // Clearing the selection leaves the current item in place, so it is unset separately.
        list.setCurrentRow(-1);
        return;
    }
    list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    list.scrollToItem(list.item(row));
}

bool rowStartsWith(const QListWidget& list, int row, std::string_view prefix) {
    if (row < 0 || row >= list.count()) return false;
    return list.item(row)->text().startsWith(platform::toQString(prefix), Qt::CaseInsensitive);
}

int findListPrefix(const QListWidget& list, std::string_view prefix) {
    const QString wanted = platform::toQString(prefix);
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().startsWith(wanted, Qt::CaseInsensitive)) return i;
    return -1;
}

}  // namespace framework
