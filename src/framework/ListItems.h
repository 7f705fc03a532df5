#pragma once
// List items carry their text as bytes, exactly as they were given, beside the text
// shown; paths that are not valid in the locale's encoding still round-trip.

#include <QListWidget>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

/// A new item showing `bytes` and keeping them whole.
QListWidgetItem* makeListItem(std::string_view bytes);

/// Items gathered to be inserted in one step.
class ListItemBatch {
public:
    void add(std::string_view bytes);
    void reserve(qsizetype n) { texts_.reserve(n); }
    /// The items' texts, in order.
    const QStringList& texts() const { return texts_; }

private:
    friend void insertListItems(QListWidget& list, int row, const ListItemBatch& batch);
    QStringList texts_;
    std::vector<std::pair<qsizetype, std::string>> keptBytes_;
};

/// Inserts the items of `batch` at `row`, in one step.
void insertListItems(QListWidget& list, int row, const ListItemBatch& batch);

/// Whether `bytes` are well-formed UTF-8 (and so survive the trip through QString).
bool isValidUtf8(std::string_view bytes);

/// The bytes of `item`; empty for no item.
std::string listItemBytes(const QListWidgetItem* item);

/// The selected index; -1 when nothing is selected.
int selectedRow(const QListWidget& list);

/// Selects `row`; any index outside the list clears the selection.
void selectRow(QListWidget& list, int row);

/// Whether item `row` exists and its text begins with `prefix`, ignoring case.
bool rowStartsWith(const QListWidget& list, int row, std::string_view prefix);

/// The index of the first item whose text begins with `prefix`, ignoring case; -1 when none.
int findListPrefix(const QListWidget& list, std::string_view prefix);

}  // namespace framework
