// The flat list box and the hot-tracking edits, grabbed as they paint: their border
// rings in each state, the list's horizontal range, and the keys the edits take.
#include "controls/HotEdit.h"
#include "controls/ListBoxFlat.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using controls::CHotEdit;
using controls::CListBoxEx;
using controls::CListBoxFlat;

namespace {

// The same five values are used twice: paletteOf puts them into the application's palette, and
// expectLook states the wanted pixels with them, so the checks don't depend on the theme of the
// desktop the tests run on.
struct Colors {
    QColor face, hilite, light, shadow, dkShadow;
};

// Five colours no two of which are alike, so a ring in the wrong colour shows.
const Colors kClassic{{212, 208, 200}, {255, 255, 255}, {232, 230, 226}, {128, 128, 128}, {64, 64, 64}};
const Colors kChanged{{180, 200, 220}, {250, 250, 240}, {210, 220, 230}, {90, 100, 110}, {10, 20, 30}};

// Starts from the application's current palette and replaces six roles. setColor without a colour
// group sets active, inactive and disabled alike, so a disabled control is judged by the same five
// colours as an enabled one.
QPalette paletteOf(const Colors& c) {
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, c.face);
    p.setColor(QPalette::Button, c.face);
    // The role names sit one step away from the field names: Qt's Light takes hilite and its
    // Midlight takes light. Exchanging the two would swap the outer and inner colours expected on
    // the bottom and right sides.
    p.setColor(QPalette::Light, c.hilite);
    p.setColor(QPalette::Midlight, c.light);
    p.setColor(QPalette::Dark, c.shadow);
    p.setColor(QPalette::Shadow, c.dkShadow);
    return p;
}

// Gives text such as #d4d0c8 for kClassic's face. Alpha is left out, and comparing text rather
// than QColor objects ignores how a colour is stored.
std::string name(const QColor& c) { return c.name().toStdString(); }

// The colours of the two rings along the middle of each side, as grabbed.
struct Look {
    QColor outerTop, outerLeft, outerBottom, outerRight, innerTop, innerLeft, innerBottom, innerRight;
};

// Renders the widget into an image and samples eight pixels, away from the corners where two sides
// meet. For the 40 by 24 edit, x is 20, y is 12, r is 39 and b is 23, so the inner ring is read at
// 1 and at 38 across. The offsets count image pixels, so the rings are told apart only where one
// widget pixel is one image pixel.
Look lookOf(QWidget* w) {
    const QImage img = w->grab().toImage();
    const int x = img.width() / 2, y = img.height() / 2, r = img.width() - 1, b = img.height() - 1;
    return {img.pixelColor(x, 0), img.pixelColor(0, y), img.pixelColor(x, b), img.pixelColor(r, y),
            img.pixelColor(x, 1), img.pixelColor(1, y), img.pixelColor(x, b - 1), img.pixelColor(r - 1, y)};
}

void expectLook(QWidget* w, bool hot, const Colors& c) {
    const Look have = lookOf(w);
    // Hot: the sunken edge; flat: both rings in the face colour.
    const QColor outerTL = hot ? c.shadow : c.face, outerBR = hot ? c.hilite : c.face;
    // With kClassic a hot control must show #808080 outside and #404040 inside on the top and
    // left, and #ffffff outside and #e8e6e2 inside on the bottom and right.
    const QColor innerTL = hot ? c.dkShadow : c.face, innerBR = hot ? c.light : c.face;
    const std::pair<QColor, QColor> sides[] = {
        {have.outerTop, outerTL},    {have.outerLeft, outerTL},   {have.outerBottom, outerBR},
        {have.outerRight, outerBR},  {have.innerTop, innerTL},    {have.innerLeft, innerTL},
        {have.innerBottom, innerBR}, {have.innerRight, innerBR}};
    // Runs parallel to sides: entry i here names pair i there, so the two must be reordered
    // together or a failure will blame the wrong side.
    const char* const sideNames[] = {"outer top",   "outer left",  "outer bottom", "outer right",
                                     "inner top",   "inner left",  "inner bottom", "inner right"};
    for (std::size_t i = 0; i < std::size(sides); ++i)
        EXPECT_EQ(name(sides[i].first), name(sides[i].second))
            << sideNames[i] << ": have " << name(sides[i].first) << ", want " << name(sides[i].second)
            << (hot ? " (hot)" : " (flat)");
}

// A window holding one of each control, a button to take the focus elsewhere, and
// room around them for the pointer.
struct Window {
    // host comes first because list and other take its address as they are initialised.
    // Destruction runs in reverse, so listBox goes while the list it is attached to still exists,
    // and host then deletes its child widgets.
    QWidget host;
    CHotEdit* edit;
    QListWidget* list = new QListWidget(&host);
    CListBoxFlat listBox;
    QPushButton* other = new QPushButton("other", &host);

    Window() {
        // The palette belongs to the application and not to this window, which is why the
        // destructor has to put it back; otherwise these colours would carry over into the next
        // test.
        QApplication::setPalette(paletteOf(kClassic));
        const res::ControlTemplate edit102{res::ids::Seconds, res::ControlKind::HotEdit, "", 0, 0, 24, 14,
                                           res::style::Border | res::style::TabStop | res::style::EditCenter |
                                               res::style::EditAutoHScroll};
        edit = static_cast<CHotEdit*>(CHotEdit::create(edit102, &host));
        // This limit is what makes the "a third digit" row of the key test hold: "12" is already
        // full.
        edit->setMaxLength(2);
        edit->setGeometry(20, 20, 40, 24);
        list->setGeometry(20, 60, 200, 120);
        list->setUniformItemSizes(true);
        // Keeps the viewport's width the same whether or not the rows fit the height, so adding
        // rows doesn't alter the room that the horizontal range is measured against.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        listBox.attach(list);
        other->setGeometry(240, 20, 60, 24);
        host.resize(320, 200);
        host.show();
        host.activateWindow();
        // An EXPECT, because gtest's ASSERT macros return from the function and can't be used in a
        // constructor. Focus changes take hold only in an active window, so the focus steps rely
        // on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        other->setFocus();  // neither control starts with the focus
        pointTo(nullptr);
    }
    ~Window() { QApplication::setPalette(QPalette()); }

    /// Moves the pointer onto `w`, or onto empty space in the window for null.
    void pointTo(QWidget* w) {
        // geometry() is relative to the parent, so the centre is a position in host only for its
        // direct children. The point (300, 190) lies inside the 320 by 200 window but below the
        // button and to the right of the list, which ends at 219 across.
        QTest::mouseMove(&host, w ? w->geometry().center() : QPoint(300, 190));
        QApplication::processEvents();
    }
};

// act receives the window as well as the control, since some steps move the pointer or focus
// elsewhere. hot is the look wanted once the step is done. The steps build on each other's focus,
// pointer and enabled state, so reordering or removing one changes what the later ones start from.
struct Step {
    const char* name;
    std::function<void(Window&, QWidget*)> act;
    bool hot;
};

// One path through the states, each step followed by the look it must leave.
const Step kSteps[] = {
    {"idle", [](Window&, QWidget*) {}, false},
    {"pointer over it", [](Window& w, QWidget* c) { w.pointTo(c); }, true},
    {"pointer away again", [](Window& w, QWidget*) { w.pointTo(nullptr); }, false},
    {"focused", [](Window&, QWidget* c) { c->setFocus(Qt::TabFocusReason); }, true},
    {"focused, pointer passing over and away", [](Window& w, QWidget* c) { w.pointTo(c); w.pointTo(nullptr); }, true},
    {"pointer over it, then the focus leaves",
     [](Window& w, QWidget* c) {
         w.pointTo(c);
         // Losing the focus flattens the border even though the pointer hasn't moved. The next two
         // steps show that pointing at the same spot again doesn't bring the edge back, while
         // leaving and returning does.
         w.other->setFocus(Qt::TabFocusReason);
     },
     false},
    {"still under the pointer after losing the focus", [](Window& w, QWidget* c) { w.pointTo(c); }, false},
    {"pointer away and back", [](Window& w, QWidget* c) { w.pointTo(nullptr); w.pointTo(c); }, true},
    {"disabled, pointer away", [](Window& w, QWidget* c) { w.pointTo(nullptr); c->setEnabled(false); }, true},
    {"enabled again", [](Window&, QWidget* c) { c->setEnabled(true); }, false},
};

// Takes a function rather than a widget because the window is built in here, one for the whole
// walk. The events are processed after each step so that changes of focus or enabled state are
// handled before the grab.
void walkTheStates(const char* control, const std::function<QWidget*(Window&)>& pick) {
    Window w;
    QWidget* c = pick(w);
    for (const Step& s : kSteps) {
        SCOPED_TRACE(std::string(control) + ": " + s.name);
        s.act(w, c);
        QApplication::processEvents();
        expectLook(c, s.hot, kClassic);
    }
}

}  // namespace

TEST(FlatBorder, RingsForEachEdgeStyle) {
    // Small distinct numbers stand for the colours, so the expected rings can be read directly:
    // {1, 3, 2} is the ring at inset 1 with dark shadow on its top and left and light on its
    // bottom and right.
    const controls::BorderColors c{1, 2, 3, 4, 5, std::nullopt};  // hilite, light, dark shadow, shadow, face; no flat outline
    using controls::Ring;
    struct Case {
        const char* name;
        unsigned edges;
        std::vector<Ring> hot;
    };
    const Case cases[] = {
        {"client edge", controls::ClientEdge, {{0, 5, 5}, {1, 5, 5}, {1, 3, 2}, {0, 4, 1}}},
        {"static edge", controls::StaticEdge, {{0, 5, 5}, {0, 4, 1}}},
        {"modal frame, static edge ignored", controls::DlgModalFrame | controls::StaticEdge,
         {{0, 5, 5}, {1, 5, 5}, {2, 5, 5}, {2, 5, 5}, {1, 1, 4}, {0, 2, 3}}},
        {"client edge inside a modal frame", controls::DlgModalFrame | controls::ClientEdge,
         {{0, 5, 5}, {1, 5, 5}, {2, 5, 5}, {3, 5, 5}, {4, 5, 5}, {4, 3, 2}, {3, 4, 1}, {2, 5, 5}, {1, 1, 4}, {0, 2, 3}}},
        {"no edge", 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Vectors compare in order, so the painting order counts too: face rings come first and
        // the coloured ones after them at the same insets, where they cover the face.
        EXPECT_EQ(controls::borderRings(k.edges, true, c), k.hot);
        const std::vector<Ring> flat = controls::borderRings(k.edges, false, c);
        EXPECT_EQ(static_cast<int>(flat.size()), controls::borderWidth(k.edges));
        // The inset is taken from the ring itself, so this pins just the two colours: both must be
        // the face, 5. With no edge the list is empty and its size must match a width of 0.
        for (const Ring& r : flat) EXPECT_EQ(r, (Ring{r.inset, 5, 5}));
    }
}

TEST(FlatBorder, EditIsFlatWhenIdleAndSunkenWhileHoveredFocusedOrDisabled) {
    walkTheStates("edit", [](Window& w) -> QWidget* { return w.edit; });
}

TEST(FlatBorder, ListIsFlatWhenIdleAndSunkenWhileHoveredFocusedOrDisabled) {
    walkTheStates("list", [](Window& w) -> QWidget* { return w.list; });
}

TEST(FlatBorder, ColoursFollowAPaletteChange) {
    Window w;
    // A disabled control shows the sunken edge, so one grab round checks both looks in the new
    // colours: the list hot and the edit flat.
    w.list->setEnabled(false);
    QApplication::setPalette(paletteOf(kChanged));
    QApplication::processEvents();
    for (QWidget* c : {static_cast<QWidget*>(w.edit), static_cast<QWidget*>(w.list)}) {
        SCOPED_TRACE(c->metaObject()->className());
        expectLook(c, c == w.list, kChanged);
    }
}

TEST(ListBoxEx, HorizontalRangeFollowsTheWidestItem) {
    Window w;
    CListBoxFlat& box = w.listBox;
    const std::string wide = "/home/someone/Pictures/a folder with a long name/another one/holiday 2019 at the sea.jpg";
    const std::string middle = "/home/someone/Pictures/a folder with a long name/beach.jpg";
    const std::string narrow = "/tmp/a.jpg";
    const QFontMetrics metrics(w.list->font());
    auto rule = [&](const std::string& text) {  // the text's width plus one average character
        return metrics.horizontalAdvance(QString::fromStdString(text)) + metrics.averageCharWidth();
    };
    // These two conditions give the rows their meaning: losing the widest item must visibly shrink
    // the range, and the range left by middle must still exceed the viewport, so the scroll bar's
    // maximum isn't simply 0.
    ASSERT_GT(rule(wide), rule(middle));
    ASSERT_GT(rule(middle), w.list->viewport()->width());

    struct Case {
        const char* name;
        std::function<void()> act;
        int extent;
    };
    // The rows share one box, so the indexes depend on all rows before. After four inserts it
    // holds narrow, empty, wide, middle; deleting 2 removes wide, deleting 0 removes narrow, and
    // deleting 1 removes middle. That leaves the empty item, whose range is 0 after a deletion
    // although inserting it alone gave one average character.
    const Case cases[] = {
        {"an empty item alone", [&] { box.InsertString(-1, ""); }, rule("")},
        {"a path wider than the box", [&] { box.InsertString(-1, wide); }, rule(wide)},
        {"a shorter one never shrinks it", [&] { box.InsertString(0, narrow); }, rule(wide)},
        {"another", [&] { box.InsertString(-1, middle); }, rule(wide)},
        {"deleting the widest shrinks it to the widest left", [&] { box.DeleteString(2); }, rule(middle)},
        {"deleting a narrow one leaves it", [&] { box.DeleteString(0); }, rule(middle)},
        {"an empty item never counts", [&] { box.DeleteString(1); }, 0},
        {"the widest again", [&] { box.InsertString(-1, wide); }, rule(wide)},
        {"clearing", [&] { box.ResetContent(); }, 0},
        {"appended in one step", [&] {
             framework::ListItemBatch batch;
             for (const auto* t : {&narrow, &wide, &middle}) batch.add(*t);
             box.AppendStrings(batch);
             while (box.measuring()) QApplication::processEvents();
         }, rule(wide)},
        // A long batch is measured on a worker thread; a row put in front meanwhile must
        // not shift its widths onto the wrong items.
        {"a long batch, and one put first before its widths came", [&] {
             box.ResetContent();
             framework::ListItemBatch batch;
             for (const auto* t : {&narrow, &wide, &middle}) batch.add(*t);
             for (int i = 0; i < 3000; ++i) batch.add(narrow);
             box.AppendStrings(batch);
             // Moves wide from index 1 to index 2, the one the next row deletes. Had the widths
             // landed one item off, the range left after that deletion would not be middle's.
             box.InsertString(0, narrow);
             while (box.measuring()) QApplication::processEvents();
         }, rule(wide)},
        {"deleting the widest of them leaves the widest left", [&] { box.DeleteString(2); }, rule(middle)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // The list view lays out its items from the event loop, so the scroll bar and item
        // rectangles are current only after this.
        QApplication::processEvents();
        EXPECT_EQ(box.GetHorizontalExtent(), c.extent);
        // The scroll bar reaches exactly the range's end, and the items are as wide as the range.
        const int viewport = w.list->viewport()->width();
        // With a range of 500 and a viewport of 180 the bar must stop at 320; a range that fits
        // gives 0 and never a negative maximum.
        EXPECT_EQ(w.list->horizontalScrollBar()->maximum(), std::max(0, c.extent - viewport));
        for (int i = 0; i < box.GetCount(); ++i) EXPECT_GE(w.list->visualItemRect(w.list->item(i)).width(), c.extent);
    }
    CListBoxEx detached;
    EXPECT_EQ(detached.GetTextWidth(wide), 0) << "no list, no font";
}

TEST(HotEdit, TakesTypedDigitsAndBackspaceOnly) {
    struct Case {
        const char* name;
        const char* before;
        std::function<void(QWidget*)> type;
        const char* after;
    };
    auto ctrl = [](Qt::Key k) { return [k](QWidget* e) { QTest::keyClick(e, k, Qt::ControlModifier); }; };
    const Case cases[] = {
        {"a letter", "1", [](QWidget* e) { QTest::keyClick(e, 'a'); }, "1"},
        {"a capital letter", "1", [](QWidget* e) { QTest::keyClick(e, Qt::Key_A, Qt::ShiftModifier); }, "1"},
        {"a minus sign", "1", [](QWidget* e) { QTest::keyClick(e, '-'); }, "1"},
        {"a space", "1", [](QWidget* e) { QTest::keyClick(e, ' '); }, "1"},
        {"a decimal point", "1", [](QWidget* e) { QTest::keyClick(e, '.'); }, "1"},
        {"a digit", "1", [](QWidget* e) { QTest::keyClick(e, '7'); }, "17"},
        {"a digit on the keypad", "", [](QWidget* e) { QTest::keyClick(e, Qt::Key_4, Qt::KeypadModifier); }, "4"},
        {"backspace", "12", [](QWidget* e) { QTest::keyClick(e, Qt::Key_Backspace); }, "1"},
        {"a third digit", "12", [](QWidget* e) { QTest::keyClick(e, '3'); }, "12"},
        {"paste shortcut", "", ctrl(Qt::Key_V), ""},
        {"cut shortcut", "12", [ctrl](QWidget* e) { static_cast<QLineEdit*>(e)->selectAll(); ctrl(Qt::Key_X)(e); }, "12"},
        {"undo shortcut", "12", [ctrl](QWidget* e) { QTest::keyClick(e, Qt::Key_Backspace); ctrl(Qt::Key_Z)(e); }, "1"},
        {"keys that type nothing still move and delete", "12",
         [](QWidget* e) { QTest::keyClick(e, Qt::Key_Home); QTest::keyClick(e, Qt::Key_Delete); }, "2"},
    };
    Window w;
    // The text is digits and fits the limit of two, so neither rule would keep it out: if the
    // shortcut did paste, the field would show 42.
    QApplication::clipboard()->setText("42");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setText clears the selection and the undo history, so each row starts clean. The undo
        // row therefore has just its own backspace to take back, and a working undo would turn "1"
        // into "12" again.
        w.edit->setText(c.before);
        w.edit->setFocus();
        // Puts the cursor after the text with nothing selected. If "1" were selected, typing 7
        // would replace it and leave "7" instead of "17".
        w.edit->end(false);
        c.type(w.edit);
        EXPECT_EQ(w.edit->text().toStdString(), c.after);
    }
}
