#include "framework/ListItems.h"

#include "platform/Text.h"

namespace framework {

namespace {
constexpr int kBytesRole = Qt::UserRole;
}

QListWidgetItem* makeListItem(std::string_view bytes) {
    auto* item = new QListWidgetItem(platform::toQString(bytes));
    item->setData(kBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return item;
}

std::string listItemBytes(const QListWidgetItem* item) {
    if (!item) return {};
    const QByteArray bytes = item->data(kBytesRole).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int selectedRow(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

void selectRow(QListWidget& list, int row) {
    if (row < 0 || row >= list.count()) {
        list.clearSelection();
        list.setCurrentRow(-1);
        return;
    }
    list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    list.scrollToItem(list.item(row));
}

int findListPrefix(const QListWidget& list, std::string_view prefix) {
    const QString wanted = platform::toQString(prefix);
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().startsWith(wanted, Qt::CaseInsensitive)) return i;
    return -1;
}

}  // namespace framework
