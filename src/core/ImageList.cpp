/*
 * Holds the list's entries, its selection and a bounded history of undo steps, and tells an
 * optional view of each change. The public operations record a step where they can be undone, then
 * work through insertAt(), removeAt() and replaceAll(), which mark the list unsaved and keep the
 * selection valid.
 */
#include "core/ImageList.h"

#include "core/ProgramFolder.h"
#include "engine/ListFile.h"

#include <algorithm>

namespace core {

ImageList::ImageList(std::string folder) : folder_(std::move(folder)) {}

std::string ImageList::locate(const std::string& entry) const { return core::locate(entry, folder_); }

std::string ImageList::selectedText() const { return selected_ < 0 ? std::string() : at(selected_); }

// The view is told even when the selection stays the same, so callers also use this to bring it up
// to date.
void ImageList::select(int index) {
    selected_ = index >= 0 && index < count() ? index : -1;
    if (view_) view_->selected(selected_);
}

void ImageList::append(std::vector<std::string> entries) {
    if (entries.empty()) return;
    // Recorded before the insertion, while count() is still the index the first new entry will get
    // and `entries` has not been moved from.
    remember(Kind::Appended, entries, count());
    insertAt(count(), std::move(entries));
    takeFileOver();  // a list the user builds is saved
    select(selected_);
}

// Unlike append(), this records no undo step and does not take the file over.
void ImageList::appendListFile(std::string_view bytes) {
    insertAt(count(), engine::readListFile(bytes));
    select(selected_);
}

void ImageList::remove(int index) {
    if (index < 0 || index >= count()) return;
    // Only the removed entry is kept: a long list deleted from one by one costs no copies of it.
    remember(Kind::RemovedEntry, {at(index)}, index);
    removeAt(index);
    select(selected_);
}

// `to` is the final index and needs no correction after the removal: moving 1 to 3 in A B C D
// leaves A C D, and inserting at 3 gives A C D B. No undo step is recorded.
void ImageList::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
    std::string entry = at(from);
    removeAt(from);
    insertAt(to, {std::move(entry)});
    select(to);
}

void ImageList::clear() {
    if (!empty()) remember(Kind::WholeList, entries_, -1);
    replaceAll({});
}

void ImageList::replaceWithListFile(std::string_view bytes) {
    // An empty list is recorded too, so that undo can return to it.
    remember(Kind::WholeList, entries_, -1);
    replaceAll(engine::readListFile(bytes));
    takeFileOver();  // a list the user loads is saved
}

bool ImageList::undo() {
    if (steps_.empty()) return false;
    const Step step = std::move(steps_.back());
    steps_.pop_back();
    switch (step.kind) {
        case Kind::WholeList: replaceAll(step.entries); break;
        case Kind::RemovedEntry: insertAt(step.index, step.entries); break;
        case Kind::Appended: removeAppended(step); break;
    }
    // Restored after the entries, together with the selection, as both stood before the undone
    // change.
    leaveFile_ = step.leaveFile;
    select(step.selected);
    return true;
}

std::string ImageList::listFile() const { return engine::writeListFile(entries_); }

// Must run before the change, because it also stores the current selection and leaveFile_. Beyond
// kUndoDepth the oldest steps are dropped.
void ImageList::remember(Kind kind, std::vector<std::string> entries, int index) {
    steps_.push_back(Step{kind, std::move(entries), index, selected_, leaveFile_});
    while (steps_.size() > kUndoDepth) steps_.pop_front();
}

void ImageList::insertAt(int index, std::vector<std::string> entries) {
    if (entries.empty()) return;
    const int added = static_cast<int>(entries.size());
    // The list read at the start fills an empty one: taken whole, not moved string by string.
    if (entries_.empty()) entries_ = std::move(entries);
    else
        entries_.insert(entries_.begin() + index, std::make_move_iterator(entries.begin()),
                        std::make_move_iterator(entries.end()));
    // With entry 2 selected, three entries inserted at 2 make it 5.
    if (selected_ >= index) selected_ += added;  // the selection stays with its entry
    unsaved_ = true;
    // The span points into entries_, so it holds only until the list next changes.
    if (view_) view_->inserted(index, std::span(entries_).subspan(static_cast<std::size_t>(index), static_cast<std::size_t>(added)));
}

// `index` is not checked here; callers pass one that is in range.
void ImageList::removeAt(int index) {
    entries_.erase(entries_.begin() + index);
    unsaved_ = true;
    if (selected_ == index) selected_ = -1;
    else if (selected_ > index) --selected_;
    if (view_) view_->removed(index);
}

void ImageList::replaceAll(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    selected_ = -1;
    unsaved_ = true;
    if (view_) view_->replaced();
    select(-1);
}

// The appended entries go, last first; one moved since is looked for by its text.
void ImageList::removeAppended(const Step& step) {
    // Going backwards keeps the earlier positions right: three entries appended at 5 are removed
    // at 7, 6 and 5.
    for (std::size_t k = step.entries.size(); k-- > 0;) {
        const std::string& text = step.entries[k];
        int at = step.index + static_cast<int>(k);
        if (at >= count() || this->at(at) != text) {
            // The search runs from the end, so among equal texts the last one goes. An entry no
            // longer in the list gives -1 and is passed over.
            const auto found = std::find(entries_.rbegin(), entries_.rend(), text);
            at = found == entries_.rend() ? -1 : static_cast<int>(entries_.rend() - found) - 1;
        }
        if (at >= 0) removeAt(at);
    }
}

}  // namespace core
