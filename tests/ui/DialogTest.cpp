// Controls looked up by id and kind: the right ones come back, wrong ones are
// reported by id and kind (and abort a debug build) instead of turning into nulls.
#include "framework/Dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// kMissing has no entry in kControls, so looking it up takes the "no such control" path rather
// than the "wrong kind" one.
constexpr int kButton = 101, kEdit = 102, kList = 103, kLabel = 104, kMissing = 999;

using res::ControlKind;
// Each entry has a kind of its own, so asking for one control with another's widget class is a
// mismatch. The failing cases below depend on that: 103 is a list, so asking for it as a QLineEdit
// must be refused.
const res::ControlTemplate kControls[] = {
    {kButton, ControlKind::PushButton, "&Go", 5, 5, 50, 14, res::style::TabStop},
    {kEdit, ControlKind::Edit, "", 5, 22, 50, 12, res::style::Border | res::style::TabStop},
    {kList, ControlKind::ListBox, "", 5, 38, 50, 30, res::style::Border},
    {kLabel, ControlKind::Static, "label", 60, 5, 50, 9, 0},
};
const res::DialogTemplate kTemplate{900, "Probe", "Tahoma", 8, 0, 0, 120, 80, 0, 0, kControls};

// A dialog whose data exchange each test chooses.
class ProbeDialog : public framework::Dialog {
public:
    // The controls are built here, so a test can look them up as soon as the dialog is declared.
    // `exchange` is already constructed but still empty at this point.
    ProbeDialog() : Dialog(kTemplate) { Create(); }
    ~ProbeDialog() override {
        if (isVisible()) EndDialog(framework::IDCANCEL);
    }
    // Called on each exchange, in either direction. A test that captures locals by reference must
    // not run an exchange after those locals are gone.
    std::function<void(framework::DataExchange&)> exchange;

protected:
    void DoDataExchange(framework::DataExchange& dx) override {
        // Calling an empty std::function throws, so a dialog without an exchange of its own has to
        // skip the call.
        if (exchange) exchange(dx);
    }
};

// Collects what is logged at critical level or worse while it lives.
class CriticalLog {
public:
    // The message handler belongs to the whole process, so the one being replaced is kept for the
    // destructor. Only one log may live at a time: `current_` holds a single target, and the end
    // of an inner log would leave an outer one without any.
    CriticalLog() : previous_(qInstallMessageHandler(&record)) { current_ = this; }
    ~CriticalLog() {
        // The old handler goes back first. In the other order, a message arriving in between would
        // reach record() with a null `current_`.
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    CriticalLog(const CriticalLog&) = delete;
    CriticalLog& operator=(const CriticalLog&) = delete;

    std::vector<std::string> messages;

private:
    // Qt takes a plain function pointer, so this is static and finds its object through
    // `current_`. Messages below critical level are dropped, not passed on to the previous
    // handler.
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) current_->messages.push_back(text.toStdString());
    }
    static inline CriticalLog* current_ = nullptr;
    QtMessageHandler previous_;
};

}  // namespace

TEST(DialogItem, GivesTheControlOfTheRightKindQuietly) {
    ProbeDialog dlg;
    // Declared after the dialog, so only messages from the lookups count, not those from building
    // the controls.
    CriticalLog log;
    EXPECT_EQ(dlg.item<QPushButton>(kButton), dlg.GetDlgItem(kButton));
    EXPECT_EQ(dlg.item<QAbstractButton>(kButton), dlg.GetDlgItem(kButton)) << "a base class is the right kind too";
    EXPECT_EQ(dlg.item<QLineEdit>(kEdit), dlg.GetDlgItem(kEdit));
    EXPECT_EQ(dlg.item<QListWidget>(kList), dlg.GetDlgItem(kList));
    EXPECT_NE(dlg.item<QLabel>(kLabel), nullptr);
    EXPECT_TRUE(log.messages.empty());
}

#ifdef NDEBUG

namespace {

// Uses EXPECT, so one failing message shows all the parts it lacks, not just the first.
void expectMentions(const std::string& message, const std::vector<std::string>& parts) {
    for (const auto& part : parts)
        EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' in: " << message;
}

}  // namespace

// A release build reports the mistake once and goes on with null.
TEST(DialogItem, WrongIdOrKindIsReportedAndGivesNull) {
    struct Case {
        const char* name;
        std::function<QWidget*(const ProbeDialog&)> lookUp;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"missing id", [](const ProbeDialog& d) { return d.item<QLineEdit>(kMissing); },
         {"no control 999", "QLineEdit"}},
        {"wrong kind", [](const ProbeDialog& d) { return d.item<QLineEdit>(kList); },
         {"control 103", "is a QListWidget", "expects a QLineEdit"}},
        {"label for a button", [](const ProbeDialog& d) { return d.item<QPushButton>(kLabel); },
         {"control 104", "is a QLabel", "expects a QPushButton"}},
    };
    ProbeDialog dlg;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CriticalLog log;
        EXPECT_EQ(c.lookUp(dlg), nullptr);
        // The log is new for each case, so one message means this lookup reported exactly once.
        // The assertion also guards the index on the next line.
        ASSERT_EQ(log.messages.size(), 1u);
        expectMentions(log.messages[0], c.mentions);
    }
}

// A wrong field is reported and skipped in both directions; the exchange goes on
// with the next field and is not a failed validation (no message box, no refusal).
TEST(DataExchange, WrongIdOrKindIsReportedAndTheFieldSkipped) {
    // The starting values act as markers: 7, "kept" and null show that a bad field was left alone,
    // while `after` shows that the exchange went on to the good field behind it.
    struct Fields {
        QLineEdit* edit = nullptr;
        int number = 7;
        std::string text = "kept";
        std::string after = "written";
    };
    struct Case {
        const char* name;
        std::function<void(framework::DataExchange&, Fields&)> badField;
        std::function<void(const Fields&)> expectUntouched;
        std::vector<std::string> mentions;
    };
    const auto numberKept = [](const Fields& f) { EXPECT_EQ(f.number, 7); };
    const auto textKept = [](const Fields& f) { EXPECT_EQ(f.text, "kept"); };
    const Case cases[] = {
        {"control, missing id", [](auto& dx, Fields& f) { dx.control(kMissing, f.edit); },
         [](const Fields& f) { EXPECT_EQ(f.edit, nullptr); }, {"no control 999", "QLineEdit"}},
        {"control, wrong kind", [](auto& dx, Fields& f) { dx.control(kList, f.edit); },
         [](const Fields& f) { EXPECT_EQ(f.edit, nullptr); }, {"control 103", "QListWidget", "QLineEdit"}},
        {"number, missing id", [](auto& dx, Fields& f) { dx.text(kMissing, f.number); }, numberKept,
         {"no control 999", "QLineEdit, QLabel or QAbstractButton"}},
        {"text, wrong kind", [](auto& dx, Fields& f) { dx.text(kList, f.text); }, textKept,
         {"control 103", "QListWidget", "QLineEdit, QLabel or QAbstractButton"}},
        {"check, wrong kind", [](auto& dx, Fields& f) { dx.check(kEdit, f.number); }, numberKept,
         {"control 102", "QLineEdit", "QAbstractButton"}},
        {"list selection, wrong kind", [](auto& dx, Fields& f) { dx.listSelection(kLabel, f.text); }, textKept,
         {"control 104", "QLabel", "QListWidget"}},
    };
    // True copies from the controls into the fields, false from the fields into the controls. Both
    // run every case, as a skip in one direction proves nothing about the other.
    for (const bool saving : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (saving ? ", reading" : ", writing"));
            ProbeDialog dlg;
            dlg.item<QLineEdit>(kEdit)->setText("read");
            Fields fields;
            // The bad field comes first on purpose: if it ended the exchange, `after` would never
            // be transferred.
            dlg.exchange = [&](framework::DataExchange& dx) {
                c.badField(dx, fields);
                dx.text(kEdit, fields.after);
            };
            CriticalLog log;
            EXPECT_TRUE(dlg.UpdateData(saving));
            c.expectUntouched(fields);
            // When reading, the edit's "read" replaces "written" in the field. When writing, the
            // field keeps "written" and the edit takes it over, so both end up equal in either
            // direction.
            EXPECT_EQ(fields.after, saving ? "read" : "written");
            EXPECT_EQ(dlg.item<QLineEdit>(kEdit)->text(), saving ? "read" : "written");
            ASSERT_EQ(log.messages.size(), 1u);
            expectMentions(log.messages[0], c.mentions);
        }
    }
}

#else

// A debug build stops at the mistake, with the same report.
TEST(DialogItemDeathTest, WrongIdOrKindAborts) {
    // This style runs the test again in a fresh process up to the death statement instead of
    // continuing in a bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ProbeDialog dlg;
    // The statement runs in a child process, so the abort leaves this dialog usable for the checks
    // that follow. The text is a pattern matched against what the child writes to stderr.
    EXPECT_DEATH(dlg.item<QLineEdit>(kMissing), "no control 999; the program expects a QLineEdit");
    EXPECT_DEATH(dlg.item<QLineEdit>(kList), "control 103 is a QListWidget; the program expects a QLineEdit");
    dlg.exchange = [](framework::DataExchange& dx) {
        int value = 0;
        dx.check(kEdit, value);
    };
    EXPECT_DEATH(dlg.UpdateData(true), "control 102 is a QLineEdit; the program expects a QAbstractButton");
}

#endif
