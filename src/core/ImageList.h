#pragma once
// The image list as the window shows it: the entries in their order, the selected one (the
// rotation's place), the last changes that Undo takes back, and where a relative entry is found.
// The window's list box is its view: every change is made here and told to the view.

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// What shows the list, told of each change as it is made.
class ImageListView {
public:
    virtual ~ImageListView() = default;
    /// `entries` now stand at `index` onwards.
    virtual void inserted(int index, std::span<const std::string> entries) = 0;
    /// The entry at `index` is gone.
    virtual void removed(int index) = 0;
    /// Every entry may have changed: the view shows entries() anew.
    virtual void replaced() = 0;
    /// The selection is now `index` (-1: none).
    virtual void selected(int index) = 0;
};

class ImageList {
public:
    /// Changes kept for Undo.
    static constexpr std::size_t kUndoDepth = 20;

    /// `folder` is where the list's relative entries are found: the program folder.
    explicit ImageList(std::string folder = {});
    void setFolder(std::string folder) { folder_ = std::move(folder); }
    /// Tells `view` of every change from now on (null: nobody).
    void setView(ImageListView* view) { view_ = view; }

    int count() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    const std::vector<std::string>& entries() const { return entries_; }
    const std::string& at(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    /// Where entry `entry` is: an absolute name as it stands, a relative one in the program folder.
    std::string locate(const std::string& entry) const;

    /// The selected index; -1 for none.
    int selected() const { return selected_; }
    /// The selected entry's text; empty when nothing is selected.
    std::string selectedText() const;
    /// Selects `index`; -1 or an index outside the list selects nothing.
    void select(int index);

    /// Puts `entries` at the end, as one step for Undo: Insert, a drop and Add all append this way.
    void append(std::vector<std::string> entries);
    /// Appends every item of a list file's `bytes`, with no step for Undo: the list read at the start.
    void appendListFile(std::string_view bytes);
    /// Removes the entry at `index`, as a step for Undo.
    void remove(int index);
    /// Moves the entry at `from` to `to`, keeping it selected.
    void move(int from, int to);
    /// Removes every entry, as a step for Undo when there were any.
    void clear();
    /// Replaces the entries by those of a list file's `bytes`, as one step for Undo.
    void replaceWithListFile(std::string_view bytes);

    /// Whether Undo has something to take back.
    bool canUndo() const { return !steps_.empty(); }
    /// Puts the list back as it was before the last change kept, with its selection; false when none is.
    bool undo();

    /// The list as list-file bytes: each entry followed by CR LF.
    std::string listFile() const;

    /// Whether the entries changed since markSaved.
    bool unsaved() const { return unsaved_; }
    void markSaved() { unsaved_ = false; }

    /// list.ini could not be read at the start: it is to be left as it is at the end, unless a list
    /// is built since (an append, a load or a new list). Undo brings the choice back with the list.
    void leaveFileAsItIs() { leaveFile_ = true; }
    void takeFileOver() { leaveFile_ = false; }
    bool fileLeftAsItIs() const { return leaveFile_; }

private:
    enum class Kind { WholeList, RemovedEntry, Appended };
    struct Step {
        Kind kind;
        std::vector<std::string> entries;  ///< the whole list, the one removed entry, or those appended
        int index;                         ///< where the removed entry stood, or the first appended one
        int selected;
        bool leaveFile;
    };
    void remember(Kind kind, std::vector<std::string> entries, int index);
    void insertAt(int index, std::vector<std::string> entries);
    void removeAt(int index);
    void replaceAll(std::vector<std::string> entries);
    void removeAppended(const Step& step);

    std::string folder_;
    std::vector<std::string> entries_;
    int selected_ = -1;
    std::deque<Step> steps_;
    bool leaveFile_ = false;
    bool unsaved_ = false;
    ImageListView* view_ = nullptr;
};

}  // namespace core
