// The number boxes, the empty-able date box and the deletion question.
#include "platform/clock.h"
#include "platform/ui/confirm.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/input.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmo;
using namespace velmo::ui;

namespace {

// Leaving a box as the operator does (Tab to the next control).
void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // sendEvent delivers at once, so the box has finished its leaving rules when this returns.
    // Only the event is sent; the real focus does not move.
    QApplication::sendEvent(w, &out);
}

// A shown dialog holding the box, so "left" means what it means on screen.
struct Host {
    QDialog dialog;
    // The layout has to exist before add puts a box into it. The dialog owns it.
    Host() { new QVBoxLayout(&dialog); }
    template <class T> T* add() {
        // The dialog is the parent and deletes the box, so the returned pointer is good only as
        // long as the Host lives.
        auto* w = new T(&dialog);
        dialog.layout()->addWidget(w);
        dialog.show();
        return w;
    }
};

// One row of a table of typed texts. In invalid cases the shown text is not compared, but the
// value still is: a refused text reads as zero.
struct Case {
    const char* typed;
    bool valid;
    const char* shown;  // text after leaving (valid cases)
    qint64 value;       // cents / count / micro-units
};

// Typing goes through the key rules: characters the box refuses never arrive.
QString typeInto(QLineEdit* e, const QString& text) {
    // The box is emptied first because the case loops reuse one box, and keys would otherwise add
    // to the text of the case before.
    e->clear();
    QTest::keyClicks(e, text);
    return e->text();
}

TEST(NumberEdit, MoneyBoxCases) {
    // Half a cent goes to the even neighbour: 0.005 is 0.5 cents and becomes 0, while 0.015 is 1.5
    // cents and becomes 2. The last row has sixteen digits in cents and must come back exact.
    const Case cases[] = {
        {"", true, "0.00", 0},           {"12", true, "12.00", 1200},   {"12.5", true, "12.50", 1250},
        {"0.005", true, "0.00", 0},      {"0.015", true, "0.02", 2},    {".5", true, "0.50", 50},
        {"7.", true, "7.00", 700},       {"1.2.3", false, "", 0},       {".", false, "", 0},
        {"99999999999999.99", true, "99999999999999.99", 9999999999999999},
    };
    Host h;
    auto* e = h.add<MoneyEdit>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new recorder for each case keeps the message count to this case alone.
        MsgRecorder msgs;
        typeInto(e, QString::fromUtf8(c.typed));
        leave(e);
        if (c.valid) {
            EXPECT_TRUE(msgs.empty());
            EXPECT_EQ(e->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(e->value().cents(), c.value);
        } else {
            ASSERT_EQ(msgs.messages().size(), 1u);
            EXPECT_EQ(msgs.last().icon, Icon::Error);
            EXPECT_EQ(msgs.lastText(), QStringLiteral("“%1”不是有效的数值！").arg(QString::fromUtf8(c.typed)));
            EXPECT_EQ(e->text(), QString::fromUtf8(c.typed));  // kept for correction
            EXPECT_FALSE(e->isValid());
            EXPECT_EQ(e->value().cents(), 0);
        }
    }
}

TEST(NumberEdit, SignedMoneyBoxTakesALeadingMinusOnly) {
    const Case cases[] = {
        {"-25.5", true, "-25.50", -2550}, {"-0", true, "0.00", 0}, {"-.5", true, "-0.50", -50},
        {"12", true, "12.00", 1200},      {"-", false, "", 0},     {"-.", false, "", 0},
    };
    Host h;
    auto* e = h.add<MoneyEdit>();
    e->setSigned(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MsgRecorder msgs;
        EXPECT_EQ(typeInto(e, QString::fromUtf8(c.typed)), QString::fromUtf8(c.typed));
        leave(e);
        EXPECT_EQ(msgs.empty(), c.valid);
        if (c.valid) {
            EXPECT_EQ(e->text(), QString::fromUtf8(c.shown));
        }
        EXPECT_EQ(e->value().cents(), c.value);
    }
    // A "-" anywhere but first, or a second one, never arrives.
    EXPECT_EQ(typeInto(e, "1-2--3"), "123");
    EXPECT_EQ(typeInto(e, "--4"), "-4");
    // An amount set in code reads back with its sign; unsigned, it is no amount.
    e->setValue(Money::fromCents(-2550));
    EXPECT_EQ(e->value().cents(), -2550);
    e->setSigned(false);
    EXPECT_FALSE(e->isValid());
    EXPECT_EQ(e->value().cents(), 0);
}

TEST(NumberEdit, KeysOutsideTheRulesNeverArrive) {
    Host h;
    EXPECT_EQ(typeInto(h.add<CountEdit>(), "1a2.3-4 5"), "12345");
    EXPECT_EQ(typeInto(h.add<MoneyEdit>(), "-1a2.5x"), "12.5");
    // Only the quantity box takes a minus sign; the count box also drops the decimal point. The
    // key rules look at single characters, so texts such as 1.2.3 or 1-2 can still be typed and
    // are judged on leaving.
    EXPECT_EQ(typeInto(h.add<QuantityEdit>(), "-1a2.5x"), "-12.5");
}

TEST(NumberEdit, CountBoxCases) {
    const Case cases[] = {
        {"", true, "0", 0},
        {"007", true, "7", 7},
        {"9223372036854775807", true, "9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", false, "", 0},  // beyond 64 bits: no number of this box
    };
    Host h;
    auto* e = h.add<CountEdit>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MsgRecorder msgs;
        typeInto(e, QString::fromUtf8(c.typed));
        leave(e);
        EXPECT_EQ(msgs.empty(), c.valid);
        if (c.valid) {
            EXPECT_EQ(e->text(), QString::fromUtf8(c.shown));
        }
        EXPECT_EQ(e->value(), c.value);
    }
}

TEST(NumberEdit, QuantityBoxCases) {
    const Case cases[] = {
        {"", true, "0", 0},
        {"1.50", true, "1.5", 1500000},
        {"-2", true, "-2", -2000000},
        {"-0", true, "0", 0},
        {"0.000001", true, "0.000001", 1},
        {"0.0000001", false, "", 0},  // finer than the unit
        {"-", false, "", 0},
        {"1-2", false, "", 0},
        {"--1", false, "", 0},
    };
    Host h;
    auto* e = h.add<QuantityEdit>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MsgRecorder msgs;
        typeInto(e, QString::fromUtf8(c.typed));
        leave(e);
        EXPECT_EQ(msgs.empty(), c.valid);
        if (c.valid) {
            EXPECT_EQ(e->text(), QString::fromUtf8(c.shown));
        }
        EXPECT_EQ(e->micros(), c.value);
    }
    EXPECT_EQ(QuantityEdit::microsText(std::numeric_limits<qint64>::min()), "-9223372036854.775808");
}

TEST(NumberEdit, EmptyBoxLeftUntouchedBecomesZero) {
    // Entered and left without a key: no edit happened, the rule still applies.
    Host h;
    auto* count = h.add<CountEdit>();
    auto* money = h.add<MoneyEdit>();
    count->setText(QString());
    money->setText(QString());
    MsgRecorder msgs;
    leave(count);
    leave(money);
    EXPECT_EQ(count->text(), "0");
    EXPECT_EQ(money->text(), "0.00");
    EXPECT_TRUE(msgs.empty());
    // Unless empty means "not given": it stays empty, a number still formats.
    count->setEmptyStaysEmpty(true);
    count->setText(QString());
    leave(count);
    EXPECT_EQ(count->text(), "");
    EXPECT_EQ(count->value(), 0);
    QTest::keyClicks(count, "007");
    leave(count);
    EXPECT_EQ(count->text(), "7");
}

TEST(NumberEdit, EnterOnMalformedTextStaysAndDefaultButtonDoesNotAct) {
    Host h;
    auto* e = h.add<MoneyEdit>();
    auto* ok = new QPushButton("OK", &h.dialog);
    // QDialog clicks its default button when Enter reaches it from a box. The malformed amount
    // must hold the key back, or the dialog would act on a value that reads as zero.
    ok->setDefault(true);
    h.dialog.layout()->addWidget(ok);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    MsgRecorder msgs;
    // setText puts the text in without keystrokes, so the key rules are not involved.
    e->setText("1..2");
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(msgs.texts(), QStringList{"“1..2”不是有效的数值！"});
    EXPECT_EQ(clicks, 0);
    e->setText("3.1");
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(e->text(), "3.10");
    EXPECT_EQ(e->value(), Money::fromCents(310));
}

TEST(NumberEdit, EnterAsTabRefusesAndComesBack) {
    // In a dialog where Enter moves on, a malformed amount is refused and the
    // focus returns to it; a good one moves on in its shown form.
    Host h;
    auto* e = h.add<MoneyEdit>();
    auto* next = h.add<QLineEdit>();
    enterAsTab(&h.dialog);
    // A widget has focus only in the active window, so the dialog is activated and the events are
    // run before focus is checked.
    QApplication::setActiveWindow(&h.dialog);
    e->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(e->hasFocus());
    MsgRecorder msgs;
    e->setText("2..5");
    QTest::keyClick(e, Qt::Key_Return);
    // Pending events are run first, so the check sees where the focus ends up and not a stop on
    // the way.
    QApplication::processEvents();
    EXPECT_EQ(msgs.texts(), QStringList{"“2..5”不是有效的数值！"});
    EXPECT_TRUE(e->hasFocus());
    e->setText("2.5");
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(e->text(), "2.50");
    EXPECT_TRUE(next->hasFocus());
    // Still the one message from the malformed text: the good amount added none.
    EXPECT_EQ(msgs.messages().size(), 1u);
}

TEST(NumberEdit, LeavingAClosedDialogSaysNothing) {
    // Cancel on a dialog with a malformed box closes it without a message.
    Host h;
    auto* e = h.add<MoneyEdit>();
    e->setText("1.2.3");
    // The box still holds malformed text, so it is the hidden dialog that keeps the focus-out
    // event silent.
    h.dialog.hide();
    MsgRecorder msgs;
    leave(e);
    EXPECT_TRUE(msgs.empty());
}

TEST(OptionalDateEdit, EmptyStateAndToday) {
    // The clock is fixed for the whole process, so it must be released at the end or later tests
    // would see this date as today.
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    Host h;
    auto* d = h.add<OptionalDateEdit>();
    EXPECT_TRUE(d->isEmpty());
    EXPECT_FALSE(d->value().isValid());
    EXPECT_EQ(d->valueText(), QString());
    EXPECT_EQ(d->text().trimmed(), QString());

    d->setValue(QDate(2025, 3, 14));
    EXPECT_EQ(d->valueText(), "2025-03-14");
    QTest::keyClick(d, Qt::Key_Delete);
    EXPECT_TRUE(d->isEmpty());

    // Stepping an empty box starts from today, not from the sentinel.
    QTest::keyClick(d, Qt::Key_Up);
    EXPECT_EQ(d->value(), QDate(2026, 12, 20));
    // An invalid date is the way to empty the box from code, as Delete is from the keyboard.
    d->setValue(QDate());
    EXPECT_TRUE(d->isEmpty());
    Clock::release();
}

TEST(OptionalDateEdit, EnterMovesOn) {
    Host h;
    auto* d = h.add<OptionalDateEdit>();
    auto* next = h.add<QLineEdit>();
    QApplication::setActiveWindow(&h.dialog);
    d->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d->hasFocus());
    // enterAsTab is not installed on this dialog, so the move to the next control comes from the
    // date box itself.
    QTest::keyClick(d, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
}

// Enter on a tick box moves on and Space ticks it; a tick box or a "…" button
// reached by Enter shows its focus mark. With the window's own Enter rule and
// with the program-wide one (windows that keep Enter for their fields).
TEST(EnterOnTickBoxes, MovesOnShowingTheFocusMark) {
    for (bool windowRule : {true, false}) {
        SCOPED_TRACE(windowRule ? "enterAsTab" : "enterPressesButtons");
        QDialog d;
        auto* l = new QVBoxLayout(&d);
        auto* first = new QLineEdit(&d);
        auto* tick = new QCheckBox(QStringLiteral("保存后按加入时间开卡"), &d);
        auto* more = new QToolButton(&d);
        more->setText(QStringLiteral("…"));
        auto* last = new QLineEdit(&d);
        for (QWidget* w : std::initializer_list<QWidget*>{first, tick, more, last}) l->addWidget(w);
        int pressed = 0;
        QObject::connect(more, &QToolButton::clicked, [&] { ++pressed; });
        if (windowRule) enterAsTab(&d);
        else enterPressesButtons(&d);
        d.show();
        QApplication::setActiveWindow(&d);
        tick->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // Focused without a key: what a box looks like with no mark (ticked, as it will be).
        tick->setChecked(true);
        const QImage tickUnmarked = tick->grab().toImage();
        tick->setChecked(false);
        more->setFocus(Qt::OtherFocusReason);
        const QImage moreUnmarked = more->grab().toImage();

        first->setFocus(Qt::OtherFocusReason);
        if (windowRule) QTest::keyClick(first, Qt::Key_Return);
        else tick->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(tick->hasFocus());
        QTest::keyClick(tick, Qt::Key_Space);
        EXPECT_TRUE(tick->isChecked());
        if (windowRule) {
            EXPECT_NE(tick->grab().toImage(), tickUnmarked) << "no focus mark on the tick box";
        }
        QTest::keyClick(tick, Qt::Key_Return);
        EXPECT_TRUE(more->hasFocus());
        EXPECT_TRUE(tick->isChecked()) << "Enter ticked the box";
        EXPECT_NE(more->grab().toImage(), moreUnmarked) << "no focus mark on the … button";
        QTest::keyClick(more, Qt::Key_Return);
        EXPECT_EQ(pressed, 1);
    }
}

TEST(ConfirmDelete, AsksTheOneQuestion) {
    MsgRecorder msgs;
    // Scripts one answer only. The first question uses it up and the second falls back to OK, so
    // one script covers both outcomes.
    msgs.answer(Answer::Cancel);
    EXPECT_FALSE(confirmDelete());
    EXPECT_TRUE(confirmDelete());  // OK when the script is empty
    ASSERT_EQ(msgs.messages().size(), 2u);
    EXPECT_EQ(msgs.last().caption, "删除");
    EXPECT_EQ(msgs.last().text, "是否要删除当前记录？");
    EXPECT_EQ(msgs.last().icon, Icon::Question);
}

} // namespace
