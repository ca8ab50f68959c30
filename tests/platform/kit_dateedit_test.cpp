// The date boxes driven by keys as a receptionist types.
#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/input.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmo;
using namespace velmo::ui;

namespace {

// A shown, active dialog: a date box (plain or empty-able) and the next box.
struct Form {
    QDialog dialog;
    QDateEdit* box;
    OptionalDateEdit* optional = nullptr;
    QLineEdit* next;
    explicit Form(bool emptyable) {
        auto* l = new QVBoxLayout(&dialog);
        if (emptyable) box = optional = new OptionalDateEdit(&dialog);
        else box = dateBox("DateTimePicker1", &dialog);
        next = new QLineEdit(&dialog);
        l->addWidget(box);
        l->addWidget(next);
        enterAsTab(&dialog);  // as every window has it: Enter and Tab move on
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Keys go where the focus is, as on a keyboard.
    void type(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    QDate shown() const { return optional ? optional->value() : box->date(); }
    // A click on the day part of the box.
    void clickDay() {
        QLineEdit* e = box->findChild<QLineEdit*>();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->fontMetrics().horizontalAdvance("2026-12-2") + 3, e->height() / 2));
    }
};

class DateBoxes : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0))); }
    void TearDown() override { Clock::release(); }
};

} // namespace

TEST(TypedDate, FormsAReceptionistTypes) {
    const QDate base(2026, 12, 20);
    const std::vector<std::pair<const char*, QDate>> cases = {
        {"2027-01-10", QDate(2027, 1, 10)}, {"20270110", QDate(2027, 1, 10)}, {"2027/1/10", QDate(2027, 1, 10)},
        {"2027.1.5", QDate(2027, 1, 5)},    {"5", QDate(2026, 12, 5)},        {"15", QDate(2026, 12, 15)},
        {"1-15", QDate(2026, 1, 15)},       {"0115", QDate(2026, 1, 15)},     {"2028", QDate(2028, 12, 20)},
        {"2027-02-30", QDate()},            {"2027-13-01", QDate()},          {"32", QDate()},
        {"2027-01-", QDate()},              {"202701", QDate()},              {"2027--10", QDate()},
        {"20270230", QDate()},              {"0", QDate()},
    };
    for (const auto& [typed, expected] : cases) {
        const auto d = typedDate(QString::fromLatin1(typed), base);
        EXPECT_EQ(d.value_or(QDate()), expected) << typed;
    }
    // A new year keeps the day inside its month.
    EXPECT_EQ(typedDate("2028", QDate(2024, 2, 29)), QDate(2028, 2, 29));
    EXPECT_EQ(typedDate("2027", QDate(2024, 2, 29)), QDate(2027, 2, 28));
}

TEST_P(DateBoxes, WholeDateIsSelectedWhenTheBoxTakesTheFocus) {
    Form f(GetParam());
    if (f.optional) f.optional->setValue(QDate(2026, 12, 20));
    else f.box->setDate(QDate(2026, 12, 20));
    f.next->setFocus(Qt::TabFocusReason);
    f.box->setFocus(Qt::BacktabFocusReason);
    QLineEdit* e = f.box->findChild<QLineEdit*>();
    EXPECT_EQ(e->selectedText(), "2026-12-20");
}

TEST_P(DateBoxes, DateTypedInOneGoFromAnySection) {
    struct Case { const char* name; const char* keys; bool enter; QDate expected; };
    const Case cases[] = {
        {"dashes", "2027-01-10", false, QDate(2027, 1, 10)},
        {"digits only", "20270110", false, QDate(2027, 1, 10)},
        {"slashes, short month", "2027/1/10", false, QDate(2027, 1, 10)},
        {"short day, then Enter", "2027-1-5", true, QDate(2027, 1, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgRecorder msgs;
        Form f(GetParam());
        if (!f.optional) f.box->setDate(QDate(2026, 12, 20));
        else f.optional->setValue(QDate(2026, 12, 20));
        // From the year section (as on opening), and again after moving to the day section.
        f.type(c.keys);
        if (c.enter) f.key(Qt::Key_Return);
        else f.key(Qt::Key_Tab);
        EXPECT_EQ(f.shown(), c.expected);
        EXPECT_TRUE(f.next->hasFocus());
        f.box->setFocus(Qt::TabFocusReason);
        f.key(Qt::Key_Right);
        f.key(Qt::Key_Right);
        f.type("2027-03-04");
        EXPECT_EQ(f.shown(), QDate(2027, 3, 4));
        EXPECT_TRUE(msgs.empty()) << msgs.lastText().toStdString();
    }
}

TEST_P(DateBoxes, DigitsWorkAfterAClick) {
    Form f(GetParam());
    if (f.optional) f.optional->setValue(QDate(2026, 12, 20));
    else f.box->setDate(QDate(2026, 12, 20));
    f.clickDay();
    f.type("15");
    f.key(Qt::Key_Tab);
    EXPECT_EQ(f.shown(), QDate(2026, 12, 15));
    f.clickDay();
    f.type("2027-01-10");
    EXPECT_EQ(f.shown(), QDate(2027, 1, 10));
}

TEST_P(DateBoxes, TypingMistakesAreTakenBackOrRefused) {
    MsgRecorder msgs;
    Form f(GetParam());
    if (f.optional) f.optional->setValue(QDate(2026, 12, 20));
    else f.box->setDate(QDate(2026, 12, 20));
    // Backspace takes back the last character.
    f.type("2027-01-1");
    f.key(Qt::Key_Backspace);
    f.type("25");
    EXPECT_EQ(f.shown(), QDate(2027, 1, 25));
    // A date that does not exist is refused by name; the box keeps its date and the focus.
    f.box->setFocus(Qt::TabFocusReason);
    f.type("2027-02-30");
    EXPECT_EQ(msgs.texts(), QStringList{"“2027-02-30”不是有效的日期！"});
    EXPECT_EQ(f.shown(), QDate(2027, 1, 25));
    QApplication::processEvents();
    EXPECT_TRUE(f.box->hasFocus());
    msgs.clear();
    f.type("2027-1");
    f.key(Qt::Key_Tab);
    EXPECT_EQ(msgs.texts(), QStringList{"“2027-1”不是有效的日期！"});
    QApplication::processEvents();
    EXPECT_TRUE(f.box->hasFocus());
    // Esc drops the typing; the date stays.
    f.type("19");
    f.key(Qt::Key_Escape);
    EXPECT_EQ(f.shown(), QDate(2027, 1, 25));
}

INSTANTIATE_TEST_SUITE_P(PlainAndEmptyable, DateBoxes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Emptyable" : "Plain"; });

TEST(OptionalDateEdit, DateTypedIntoAnEmptyBoxIsKept) {
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    MsgRecorder msgs;
    Form f(true);
    ASSERT_TRUE(f.optional->isEmpty());
    f.type("2027-01-10");
    EXPECT_EQ(f.optional->value(), QDate(2027, 1, 10));
    // Rubbed out, it is empty again; a day typed into an empty box is of this month.
    f.box->setFocus(Qt::TabFocusReason);
    f.key(Qt::Key_Backspace);
    EXPECT_TRUE(f.optional->isEmpty());
    f.type("5");
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.optional->value(), QDate(2026, 12, 5));
    EXPECT_TRUE(f.next->hasFocus());
    EXPECT_TRUE(msgs.empty());
    Clock::release();
}
