/*
 * Checks how the settings typed into two maintenance windows are parsed, stored and reported. The
 * parser is tried first on plain input structures without a window, then the same rules are met
 * again through the form, where a refusal must name the box and a save must reach the database.
 * The form tests work inside a modal handler, which fills the boxes while run() is waiting, and
 * look at the table after run() has returned. The last test follows the input method into the
 * settings file and back into the list, and adapts to whether the machine offers any.
 */
#include "data/settings.h"
#include "maintenance/qtsz.h"
#include "maintenance/srf.h"
#include "platform/ime/ime.h"
#include "platform/db/error.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::maintenance;

// QString is in the global namespace when Qt is built without one of its own, so GoogleTest finds
// the overload here. The quotes make empty strings and blanks visible in a failure.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A set of values that are all valid. Each case below spoils one field of a fresh copy, so a
// refusal can only come from that field.
QtszInput typed() { return QtszInput{"10.00", "5.5", "100", "30", "7", "7", "3", true, false}; }

TEST(OtherSettingsInput, ParsesOrRefusesNamingTheBox) {
    const auto ok = parseOtherSettings(typed());
    ASSERT_TRUE(ok);
    // "5.5" has one decimal and must mean 5.50, that is 550 cents, not 505 or 55.
    EXPECT_EQ(ok->saleRate, Money::fromCents(550));
    EXPECT_EQ(ok->exchangeDays, 30);
    EXPECT_TRUE(ok->dailyReminder);

    struct Case { std::function<void(QtszInput&)> edit; QtszField field; const char* text; };
    // The whole numbers are tried just outside both ends: 2147483648 is one more than a 32-bit int
    // holds and -1 one less than zero. The row of nines does not fit into 64 bits either, so it
    // must be refused and not wrap round to some valid value.
    const Case cases[] = {
        {[](QtszInput& i) { i.referralRate = "1.2.3"; }, QtszField::CurrencyEdit1, "“介绍积分”不是有效的金额！"},
        {[](QtszInput& i) { i.saleRate = "abc"; }, QtszField::CurrencyEdit2, "“消费积分”不是有效的金额！"},
        {[](QtszInput& i) { i.exchangePoints = "2147483648"; }, QtszField::Edit1,
         "“使用积分”必须是0到2147483647之间的整数！"},
        {[](QtszInput& i) { i.birthdayLead = "99999999999999999999999"; }, QtszField::Edit5,
         "“生日提醒”必须是0到2147483647之间的整数！"},
        {[](QtszInput& i) { i.lockerLead = "-1"; }, QtszField::Edit3, "“衣柜提醒”必须是0到2147483647之间的整数！"},
    };
    for (const Case& c : cases) {
        QtszInput in = typed();
        c.edit(in);
        const auto o = parseOtherSettings(in);
        ASSERT_FALSE(o) << c.text;
        EXPECT_EQ(o.refusal.field, c.field);
        EXPECT_EQ(o.refusal.text, QString::fromUtf8(c.text));
        EXPECT_EQ(o.refusal.icon, Icon::Error);
    }
    // The accepted edges: the largest 32-bit int is kept as it is, and an empty box reads as 0
    // instead of being refused.
    QtszInput edge = typed();
    edge.memberLead = "2147483647";
    edge.lockerLead = "";
    const auto e = parseOtherSettings(edge);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->memberLead, 2147483647);
    EXPECT_EQ(e->lockerLead, 0);
}

class OtherSettingsWindow : public DbTest {};

TEST_F(OtherSettingsWindow, SavesClearedBoxesAsZeroAndAppliesTheDesk) {
    TqtszForm w(*session);
    // Stays empty unless the callback runs, so the test can tell "not called" from "called with
    // default values".
    std::optional<data::OtherSettings> applied;
    w.setOnSaved([&](const data::OtherSettings& s) { applied = s; });
    modal->on("qtszForm", [&](QDialog& d) {
        EXPECT_EQ(w.Edit1->text(), "100");
        EXPECT_EQ(w.CurrencyEdit1->text(), "10.00");
        // The cleared box must arrive in the table as 0, not as null and not as the earlier value.
        // The query below would read null as 0 too, so it shows only that the earlier value is
        // gone.
        w.Edit5->clear();
        w.CheckBox2->setChecked(true);
        const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
        if (!dir.isEmpty()) w.grab().save(dir + "/qtsz.png");
        w.BitBtn1->click();
        return w.result();
    });
    const auto saved = w.run();
    ASSERT_TRUE(saved);
    EXPECT_EQ(scalar("select [生日提醒] from [其它设置]").toInt(), 0);
    EXPECT_EQ(scalar("select [无人值守] from [其它设置]").toInt(), 1);
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->unattended);
    EXPECT_EQ(msgs->lastText(), qtsz_text::kSaved);
    EXPECT_EQ(msgs->last().icon, Icon::Exclamation);
}

// Typed and left as a person does: a malformed rate is refused by the box's
// name, the same words 确定 would use, and the focus goes back to it.
TEST_F(OtherSettingsWindow, AMalformedRateLeftByTabNamesItsBox) {
    TqtszForm w(*session);
    modal->on("qtszForm", [&](QDialog& d) {
        d.activateWindow();
        // Without an active window the boxes get no real focus changes, and the check made on
        // leaving a box would not run.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        for (ui::MoneyEdit* box : {w.CurrencyEdit1, w.CurrencyEdit2}) {
            msgs->clear();
            box->setFocus(Qt::TabFocusReason);
            box->selectAll();
            QTest::keyClicks(box, "1.2.3");
            QTest::keyClick(box, Qt::Key_Tab);
            // Lets queued events run before the result is read, so that a message or a return of
            // the focus that was posted and not done at once is counted too.
            QApplication::processEvents();
            // The whole list is compared, so the refusal must appear exactly once.
            EXPECT_EQ(msgs->texts(), QStringList{box == w.CurrencyEdit1 ? "“介绍积分”不是有效的金额！"
                                                                        : "“消费积分”不是有效的金额！"});
            EXPECT_TRUE(box->hasFocus());
            // A valid amount replaces the malformed one, otherwise moving on to the next box would
            // raise this box's refusal again.
            box->setText("1");
        }
        return int(QDialog::Rejected);
    });
    w.run();
}

TEST_F(OtherSettingsWindow, MissingRowIsInsertedAndAFailedWriteShowsNoSuccess) {
    // Without the row an update alone would change nothing, so the save has to insert one. The
    // count below shows that it makes exactly one.
    db::Query::run(conn(), "delete from [其它设置]");
    TqtszForm w(*session);
    modal->on("qtszForm", [&](QDialog& d) {
        w.Edit1->setText("200");
        w.BitBtn1->click();
        return w.result();
    });
    ASSERT_TRUE(w.run());
    EXPECT_EQ(count("其它设置"), 1);
    EXPECT_EQ(scalar("select [使用积分] from [其它设置]").toInt(), 200);

    msgs->clear();
    modal->on("qtszForm", [&](QDialog& d) {
        w.CurrencyEdit2->setText("1.2.3");
        // The slot is called directly here, not through click(), because the next call throws and
        // Qt does not support exceptions passing through its signal delivery.
        w.BitBtn1Click();
        EXPECT_EQ(msgs->lastText(), "“消费积分”不是有效的金额！");
        w.CurrencyEdit2->setText("3");
        {
            // Inserts and updates both fail, so the save cannot succeed whichever of the two it
            // uses. The block keeps the fault to this one attempt.
            FailingWrites fault(conn(), "其它设置", FailingWrites::Insert | FailingWrites::Update);
            EXPECT_THROW(w.BitBtn1Click(), db::DbError);
        }
        EXPECT_FALSE(msgs->texts().contains(qtsz_text::kSaved));
        EXPECT_TRUE(w.isVisible() || w.result() != QDialog::Accepted);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(w.run());
    // Still what the first save wrote (the missing row read as 0), not the 3 of the failed save.
    EXPECT_EQ(scalar("select [消费积分] from [其它设置]").toInt(), 0);
}

TEST_F(OtherSettingsWindow, InputMethodIsWrittenToTheSettingsFile) {
    TsrfForm w;
    // The list is filled by hand, so this part does not depend on the input methods installed on
    // the machine.
    w.ComboBox1->addItems({"pinyin", "wubi"});
    w.ComboBox1->setCurrentIndex(1);
    w.BitBtn1Click();
    EXPECT_EQ(data::AppSettings::inputMethod(), "wubi");
    // Listed again, the stored one is offered even when the desktop lists none.
    modal->on("srfForm", [&](QDialog& d) {
        EXPECT_EQ(w.ComboBox1->currentText(), "wubi");
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_EQ(modal->opened().size(), 1u);
    // A stored name is offered even when the desktop lists none, as just shown. It has to be
    // cleared before the empty list can be tested.
    data::AppSettings::setInputMethod("");
    msgs->clear();
    // Without ibus no input method can be listed: a clear message, no window.
    const bool none = ime::available().isEmpty();
    if (none) modal->expectNotOpened("srfForm");
    else modal->on("srfForm", [&](QDialog&) { return int(QDialog::Rejected); });
    w.run();
    if (none) {
        EXPECT_EQ(msgs->lastText(), srf_text::kNone);
    }
}

} // namespace
