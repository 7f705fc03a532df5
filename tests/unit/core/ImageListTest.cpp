/*
 * Checks the list of pictures through its public calls: changes and their undo, the selection,
 * what a view is told, and the text of the list file. Appending, removing, clearing and loading
 * each leave one undo step, which brings back the entries together with the selection. Reading the
 * list with appendListFile() leaves none, and neither does a move. A view attached with setView()
 * hears of the changes from then on and can mirror the list from those calls.
 */
#include "core/ImageList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using core::ImageList;
using Entries = std::vector<std::string>;

namespace {

/// A view that writes down what it is told, as the window's list box shows it.
struct RecordingView : core::ImageListView {
    Entries shown;
    int selection = -1;
    std::vector<std::string> calls;

    // Applied to `shown` as well as recorded, so a wrong index or a call out of order makes
    // `shown` differ from the list.
    void inserted(int index, std::span<const std::string> entries) override {
        shown.insert(shown.begin() + index, entries.begin(), entries.end());
        calls.push_back("inserted " + std::to_string(index) + "+" + std::to_string(entries.size()));
    }
    void removed(int index) override {
        shown.erase(shown.begin() + index);
        calls.push_back("removed " + std::to_string(index));
    }
    // The call carries no entries, so `shown` is out of date from here on; a view that has to keep
    // up must read the list again.
    void replaced() override { calls.push_back("replaced"); }
    // Kept out of `calls`, so the expected calls name changes of the entries only.
    void selected(int index) override { selection = index; }
};

ImageList listOf(const Entries& entries, int selected) {
    ImageList list("/program");
    // Goes in as list-file text and not through append(), so that the starting entries leave
    // nothing to undo. Each entry gets its own line end, which lets an empty string stand as an
    // entry.
    list.appendListFile([&] {
        std::string bytes;
        for (const std::string& e : entries) bytes += e + "\r\n";
        return bytes;
    }());
    // Comes after the entries are in, since an index outside the list selects nothing.
    list.select(selected);
    return list;
}

}  // namespace

TEST(ImageList, EachChangeIsUndoneWithItsSelection) {
    struct Case {
        const char* name;
        void (*change)(ImageList&);
        Entries after;
        int selectedAfter;
    };
    // "b" at index 1 is selected before each change. An append leaves it alone, while the other
    // three take the entry away and with it the selection. Undo has to bring back index 1 in every
    // row.
    const Case cases[] = {
        {"an append of two", [](ImageList& l) { l.append({"d", "e"}); }, {"a", "b", "c", "d", "e"}, 1},
        {"a removal", [](ImageList& l) { l.remove(1); }, {"a", "c"}, -1},
        {"a clear", [](ImageList& l) { l.clear(); }, {}, -1},
        {"a list file loaded", [](ImageList& l) { l.replaceWithListFile("x\r\ny\r\n"); }, {"x", "y"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageList list = listOf({"a", "b", "c"}, 1);
        EXPECT_FALSE(list.canUndo()) << "the list read at the start is no change";
        c.change(list);
        EXPECT_EQ(list.entries(), c.after);
        EXPECT_EQ(list.selected(), c.selectedAfter);
        ASSERT_TRUE(list.undo());
        EXPECT_EQ(list.entries(), (Entries{"a", "b", "c"}));
        EXPECT_EQ(list.selected(), 1);
        EXPECT_FALSE(list.undo()) << "one Undo took the whole change back";
    }
}

TEST(ImageList, AnAppendedEntryMovedSinceIsFoundByItsText) {
    ImageList list = listOf({"a"}, 0);
    // After the move the appended entries stand at 0 and 2. Cutting the last two off again would
    // leave "c" and lose "a", so undo cannot go by position.
    list.append({"b", "c"});
    list.move(2, 0);  // c to the top
    ASSERT_EQ(list.entries(), (Entries{"c", "a", "b"}));
    // One call reaches the append although a move came later, because the move left no step of its
    // own.
    ASSERT_TRUE(list.undo());
    EXPECT_EQ(list.entries(), Entries{"a"});
}

TEST(ImageList, OnlyTheLastTwentyChangesAreKept) {
    ImageList list;
    for (int i = 0; i < 25; ++i) list.append({"p" + std::to_string(i)});
    int undone = 0;
    while (list.undo()) ++undone;
    EXPECT_EQ(undone, 20);
    // The five oldest steps were dropped, so 25 - 20 = 5 entries stay and can no longer be undone.
    EXPECT_EQ(list.count(), 5);
}

TEST(ImageList, TheSelectionStaysWithItsEntryAndAMoveKeepsItSelected) {
    ImageList list = listOf({"a", "b", "c", "d"}, 2);
    list.remove(0);
    EXPECT_EQ(list.selectedText(), "c");
    // The target is the index after the entry was taken out: b, c, d without c is b, d, and c goes
    // in at 2.
    list.move(1, 2);
    EXPECT_EQ(list.entries(), (Entries{"b", "d", "c"}));
    EXPECT_EQ(list.selected(), 2);
    list.move(2, 3);  // past the end: nothing
    EXPECT_EQ(list.entries(), (Entries{"b", "d", "c"}));
    list.remove(2);
    EXPECT_EQ(list.selected(), -1) << "the selected entry went";
    list.select(7);
    EXPECT_EQ(list.selected(), -1) << "an index outside the list selects nothing";
}

TEST(ImageList, TheViewIsToldOfEveryChangeAndShowsWhatTheListHolds) {
    ImageList list("/program");
    RecordingView view;
    list.setView(&view);
    list.appendListFile("a\r\nb\r\n");
    list.append({"c"});
    list.select(2);
    list.move(2, 0);
    list.remove(1);
    list.undo();
    EXPECT_EQ(view.shown, list.entries());
    EXPECT_EQ(view.selection, list.selected());
    // A move reaches the view as a removal and an insertion. That gives c, a, b, from which
    // remove(1) takes "a", and undo puts it back at 1.
    EXPECT_EQ(view.calls, (Entries{"inserted 0+2", "inserted 2+1", "removed 2", "inserted 0+1", "removed 1",
                                   "inserted 1+1"}));
    // Emptying is told as one replacement, not as a removal for each entry.
    list.clear();
    EXPECT_EQ(view.calls.back(), "replaced");
    EXPECT_EQ(view.selection, -1);
}

TEST(ImageList, ARelativeEntryIsFoundInTheProgramFolder) {
    const ImageList list("/home/someone/.local/share/trevanic");
    EXPECT_EQ(list.locate("sea.png"), "/home/someone/.local/share/trevanic/sea.png");
    EXPECT_EQ(list.locate("pics/sea.png"), "/home/someone/.local/share/trevanic/pics/sea.png");
    EXPECT_EQ(list.locate("/pics/sea.png"), "/pics/sea.png");
    // An empty entry stays empty; joined to the folder it would name the folder itself.
    EXPECT_EQ(list.locate(""), "");
}

TEST(ImageList, TheListFileRoundTripsAndSaysWhenItChanged) {
    // A lone 0xE9 byte is not valid UTF-8, so names must pass through as plain bytes. The empty
    // entry becomes a blank line and must not be lost.
    ImageList list = listOf({"/p/\xe9t\xe9.jpg", "", "b"}, -1);
    EXPECT_EQ(list.listFile(), "/p/\xe9t\xe9.jpg\r\n\r\nb\r\n");
    list.markSaved();
    list.select(1);
    EXPECT_FALSE(list.unsaved()) << "a selection is no change of the file";
    list.remove(1);
    EXPECT_TRUE(list.unsaved());
}

TEST(ImageList, AListFileLeftAsItIsComesBackWithUndo) {
    ImageList list;
    list.leaveFileAsItIs();  // unreadable at the start
    list.clear();
    EXPECT_TRUE(list.fileLeftAsItIs()) << "emptying is no list built";
    list.append({"a"});
    EXPECT_FALSE(list.fileLeftAsItIs()) << "a list the user builds is saved";
    // The mark is part of what undo restores: with the appended entry gone, the list is no longer
    // one the user built.
    ASSERT_TRUE(list.undo());
    EXPECT_TRUE(list.fileLeftAsItIs());
}
