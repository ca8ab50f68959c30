/*
 * Drives the coaching dialogs as a user would, through their boxes, grids and buttons, and checks
 * messages, stored rows, receipts, reports and CSV files. A modal window keeps its caller waiting,
 * so the steps for it are registered as a handler under the window's name before the click or
 * run() that opens it, and handlers nest where one window opens another. The fixture wires the
 * purchase, lesson and coach dialogs to the member panel through a CoachDesk, and the management
 * tests pass the same dialogs to their own window. The last group fills the tables with long lists
 * to see how rows that are still arriving are treated.
 */
#include "coaching/coachdesk.h"
#include "coaching/coachingreports.h"
#include "coaching/gmsj.h"
#include "coaching/packages.h"
#include "coaching/sjdjreport.h"
#include "coaching/sjgl.h"
#include "coaching/sjxf.h"
#include "coaching/sjxm.h"
#include "coaching/sjxmgl.h"
#include "coaching/xzjl.h"
#include "frontdesk/memberpresenter.h"
#include "frontdesk/xzjsr.h"
#include "platform/db/transaction.h"
#include "platform/report/render.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "support/fits.h"
#include "support/frontdesk.h"
#include "support/previews.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::coaching;
namespace ct = velmo::coaching::coaching_text;

// Kept at global scope, where googletest's lookup by argument type finds it for QString.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Offscreen pictures of the windows when VELMO_SCREENSHOTS names a folder.
void shoot(QWidget& w, const char* name) {
    // An unset variable reads as empty text, so an ordinary run writes no pictures.
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
    if (!dir.isEmpty()) w.grab().save(dir + '/' + QString::fromUtf8(name) + ".png");
}

// Member 001, two coaches, a consultant and one item at 30 yuan are there before each test. The
// dialogs live as long as the test, so it can ask them for their last package or lesson after they
// have closed.
class CoachingWindows : public FrontDeskTest {
protected:
    void SetUp() override {
        // The data module, panel and session used below belong to the base fixture, so it has to
        // be set up first.
        FrontDeskTest::SetUp();
        presenter = std::make_unique<frontdesk::MemberPresenter>(*dm, *panel);
        buy = std::make_unique<TgmsjForm>(*session);
        lesson = std::make_unique<TsjxfForm>(*session);
        coach = std::make_unique<TxzjlForm>(*session);
        desk = std::make_unique<CoachDesk>(*session, *panel, buy.get(), lesson.get(), coach.get());
        // These values come back as the heading and address lines of the receipt.
        conn().execScript("update [用户信息] set [用户名称]='健身会所',[联系地址]='人民路1号',[联系电话]='010-1234'");
        addCardType(conn(), "月卡");
        addMember(conn(), "001", {{"会员姓名", "张三"}, {"开卡日期", "2026-12-01"}, {"到期日期", "2027-06-30"}});
        addStaff(conn(), "李教练", "教练");
        addStaff(conn(), "王教练", "教练");
        addStaff(conn(), "赵顾问", "会籍顾问");
        insertRow(conn(), "私教项目", {{"项目编号", "01"}, {"项目名称", "增肌"},
                                       {"项目单价", QVariant::fromValue(Money::fromYuan(30))}});
    }
    void TearDown() override {
        // Reverse order of construction: the desk was given plain pointers to the three dialogs,
        // so it goes before them, and the base fixture's panel and session go last.
        desk.reset();
        coach.reset();
        lesson.reset();
        buy.reset();
        presenter.reset();
        FrontDeskTest::TearDown();
    }
    void showOnPanel(const QString& card) { presenter->showMember(card); }
    // Writes the row directly and not through a sale, so a test can have packages that are used up
    // or carry a time in their date. Both 数量 and 剩余数量 take the value of left, and the total is
    // price times left, such as 3000 × 10 = 30000 cents. Returns the id of the new row.
    qint64 addPackage(const QString& card, qint64 left, qint64 priceCents, const QVariantMap& more = {}) {
        QVariantMap v{{"购买日期", "2026-12-10"}, {"会员卡号", card}, {"会员姓名", "张三"}, {"教练姓名", "李教练"},
                      {"项目名称", "增肌"}, {"单价", priceCents}, {"数量", left}, {"剩余数量", left},
                      {"总金额", priceCents * left}, {"状态", "购买"}, {"操作员", "超级用户"}};
        // Given columns replace the defaults of the same name or are added to them. Nothing is
        // worked out again, so an overridden price or count does not change the total.
        for (auto it = more.begin(); it != more.end(); ++it) v[it.key()] = it.value();
        return insertRow(conn(), "购买私教", v);
    }
    QStringList lastSlip() {
        // With no preview open the result is an empty list, so a missing slip shows up as a failed
        // check and not as a crash.
        const auto p = openPreviews();
        return p.empty() ? QStringList() : p.back()->pages().at(0).textList();
    }
    std::unique_ptr<frontdesk::MemberPresenter> presenter;
    std::unique_ptr<TgmsjForm> buy;
    std::unique_ptr<TsjxfForm> lesson;
    std::unique_ptr<TxzjlForm> coach;
    std::unique_ptr<CoachDesk> desk;
};

TEST_F(CoachingWindows, ItemListAddsRefusesAndDeletes) {
    // The fixture's item is removed so that the window opens on an empty list.
    db::Query::run(conn(), "delete from [私教项目]");
    TsjxmglForm list(*session);
    modal->on("sjxmglForm", [&](QDialog& d) {
        auto& w = static_cast<TsjxmglForm&>(d);
        // Edit and delete on an empty list do nothing and say nothing.
        w.SpeedButton2->click();
        w.SpeedButton3->click();
        EXPECT_TRUE(msgs->empty());
        modal->on("sjxmForm", [&](QDialog& e) {
            auto& f = static_cast<TsjxmForm&>(e);
            EXPECT_TRUE(f.Edit1->isEnabled());
            // Typed with blanks; the list is expected to show 01 without them.
            f.Edit1->setText(" 01 ");
            f.Edit2->setText(" 增肌 ");
            f.CurrencyEdit1->setText("150");
            shoot(f, "sjxm");
            f.BitBtn1->click();
            // The click has already settled the dialog's result, so a refused entry is passed on
            // as refused.
            return e.result();
        });
        w.SpeedButton1->click();
        EXPECT_EQ(w.ADODS_sjxm.recordCount(), 1);
        EXPECT_EQ(w.ADODS_sjxm.text(0, "项目编号"), "01");
        EXPECT_EQ(w.ADODS_sjxm.money(0, "项目单价").cents(), 15000);
        shoot(w, "sjxmgl");
        // The same number again: refused, the typed values stay.
        modal->on("sjxmForm", [&](QDialog& e) {
            auto& f = static_cast<TsjxmForm&>(e);
            f.Edit1->setText("01");
            f.Edit2->setText("减脂");
            f.CurrencyEdit1->setText("100");
            f.BitBtn1->click();
            EXPECT_EQ(f.Edit2->text(), "减脂");
            // The refusal must not close the box as accepted, or the user would lose what was
            // typed.
            EXPECT_NE(f.result(), QDialog::Accepted);
            return int(QDialog::Rejected);
        });
        w.SpeedButton1->click();
        EXPECT_EQ(msgs->lastText(), "重复的项目编号！");
        EXPECT_EQ(msgs->last().icon, Icon::Error);
        // Editing: the number box is disabled, the name changes.
        modal->on("sjxmForm", [&](QDialog& e) {
            auto& f = static_cast<TsjxmForm&>(e);
            EXPECT_FALSE(f.Edit1->isEnabled());
            EXPECT_EQ(f.CurrencyEdit1->text(), "150.00");
            f.Edit2->setText("塑形");
            // Emptied and then typed key by key, so that the minus sign has to get through the
            // box's own handling of keys.
            f.CurrencyEdit1->clear();
            QTest::keyClicks(f.CurrencyEdit1, "-120");  // any price but zero
            f.BitBtn1->click();
            return e.result();
        });
        w.DBGrid1DblClick();
        EXPECT_EQ(w.ADODS_sjxm.text(0, "项目名称"), "塑形");
        EXPECT_EQ(w.ADODS_sjxm.money(0, "项目单价").cents(), -12000);
        // The question is asked inside the click, so its answer has to be ready beforehand.
        msgs->answer(ui::Answer::Ok);
        w.SpeedButton3->click();
        EXPECT_EQ(msgs->last().caption, "删除");
        EXPECT_EQ(w.ADODS_sjxm.recordCount(), 0);
        return int(QDialog::Rejected);
    });
    list.run();
    // The window closes its list when run() returns.
    EXPECT_FALSE(list.ADODS_sjxm.isOpen());
}

TEST_F(CoachingWindows, PurchaseFromThePanel) {
    desk->BitBtn13Click();
    EXPECT_EQ(msgs->lastText(), ct::kNoMemberShown);
    EXPECT_TRUE(modal->opened().empty());

    showOnPanel("001");
    // Added after the panel was filled, so the 4次 expected in the window has to come from a later
    // read.
    addPackage("001", 4, 3000);
    msgs->clear();
    modal->on("gmsjForm", [&](QDialog& d) {
        auto& w = static_cast<TgmsjForm&>(d);
        // The panel has already settled the member, so there is no button to search for one.
        EXPECT_TRUE(w.SpeedButton2->isHidden());
        EXPECT_EQ(w.Label12->text(), "张三");
        EXPECT_EQ(w.Label14->text(), "2027-06-30");
        EXPECT_EQ(w.Label15->text(), "4次");
        EXPECT_EQ(w.ComboBox1->count(), 2);   // the consultant is no coach
        // No coach is chosen in advance, which is why the first click below is refused.
        EXPECT_EQ(w.ComboBox1->currentIndex(), -1);
        EXPECT_EQ(w.Label20->text(), "0.00元");
        EXPECT_TRUE(w.DateEdit2->isEmpty());
        EXPECT_EQ(w.ComboBox3->currentText(), "现金");
        // Refusals in order: coach, then quantity.
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), ct::kChooseCoach);
        w.ComboBox1->setCurrentIndex(0);
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), ct::kQuantityZero);
        EXPECT_EQ(msgs->last().icon, Icon::Error);
        // The item proposes its price; the total and the received box follow.
        w.ComboBox2->setCurrentIndex(0);
        w.ComboBox2Change();
        EXPECT_EQ(w.CurrencyEdit1->text(), "30.00");
        w.Edit2->setText("10");
        // 10 lessons at 30 yuan; the received box takes the same amount until the gift box is
        // ticked.
        EXPECT_EQ(w.Label20->text(), "300.00元");
        EXPECT_EQ(w.CurrencyEdit2->text(), "300.00");
        // A gift: nothing received, also after the quantity changes.
        w.CheckBox1->click();
        EXPECT_FALSE(w.CurrencyEdit2->isEnabled());
        w.Edit2->setText("5");
        EXPECT_EQ(w.Label20->text(), "150.00元");
        // The total shown still follows the quantity, 5 × 30 = 150 yuan. Received must stay at
        // zero; refilling it after each change of quantity would undo the gift.
        EXPECT_EQ(w.CurrencyEdit2->value().cents(), 0);
        w.DateEdit2->setValue(QDate(2027, 3, 1));
        w.Edit3->setText(" 活动 ");
        shoot(w, "gmsj");
        w.BitBtn1->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        return d.result();
    });
    desk->BitBtn13Click();
    ASSERT_TRUE(buy->lastPackage());
    // The id from the dialog leads to the stored row, so the checks below read the database and
    // not the window.
    const qint64 id = buy->lastPackage()->id;
    auto col = [&](const char* c) {
        return scalar(QStringLiteral("select [%1] from [购买私教] where [编号]=:bh").arg(QString::fromUtf8(c)),
                      {{"bh", id}});
    };
    EXPECT_EQ(col("状态").toString(), ct::kGiven);
    EXPECT_EQ(col("单价").toLongLong(), 0);
    EXPECT_EQ(col("实收金额").toLongLong(), 0);
    EXPECT_EQ(col("数量").toLongLong(), 5);
    EXPECT_EQ(col("有效日期").toString(), "2027-03-01");
    EXPECT_EQ(col("备注").toString(), "活动");
    // The receipt says what was stored.
    const QStringList slip = lastSlip();
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(slip.size(), 11);
    EXPECT_EQ(slip[0], "健身会所");
    // The receipt names the value of the lessons although the gift's unit price is stored as 0.
    EXPECT_EQ(slip[5], "项目金额：150.00元(5次)");
    EXPECT_EQ(slip[6], "实收金额：0.00元(现金)");
    EXPECT_EQ(slip[7], "购买时间：2026-12-20 10:00");
    EXPECT_EQ(slip[9], "地址：人民路1号");
    // The panel's coaching tab re-read itself.
    EXPECT_EQ(dm->ADOQ_sjhzjl.recordCount(), 2);
}

TEST_F(CoachingWindows, PurchaseFromManagementPicksTheMemberAndRoundsThePrice) {
    // With this box off a sale opens no receipt, which the last line of the test checks.
    buy->CheckBox2->setChecked(false);
    modal->on("gmsjForm", [&](QDialog& d) {
        auto& w = static_cast<TgmsjForm&>(d);
        EXPECT_FALSE(w.SpeedButton2->isHidden());
        EXPECT_EQ(w.Edit1->text(), "");
        // No member is chosen yet, so there are no lessons left to show.
        EXPECT_EQ(w.Label15->text(), "0次");
        w.ComboBox1->setCurrentIndex(1);
        w.Edit2->setText("3");
        w.BitBtn1->click();
        // Coach and quantity are already filled in, so the member is the one thing missing.
        EXPECT_EQ(msgs->lastText(), ct::kChooseMember);
        modal->on("TxzjsrForm", [&](QDialog& p) {
            auto& picker = static_cast<frontdesk::TxzjsrForm&>(p);
            EXPECT_EQ(picker.mode(), frontdesk::TxzjsrForm::Mode::CoachingPurchase);
            // Accepts the picker as it opened, without choosing a row; 001 is what comes back.
            picker.BitBtn1Click();
            return p.result();
        });
        // Reached with the keys, the search button picks the member and the
        // keys go on to the coach.
        w.SpeedButton2->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(w.SpeedButton2, Qt::Key_Return);
        EXPECT_EQ(w.Edit1->text(), "001");
        EXPECT_EQ(w.Label12->text(), "张三");
        EXPECT_EQ(w.focusWidget(), w.ComboBox1);
        // A price typed with a third decimal is whole cents (half to even).
        w.CurrencyEdit1->setText("0.125");
        w.BitBtn1->click();
        return d.result();
    });
    EXPECT_TRUE(buy->runFromManagement());
    EXPECT_EQ(buy->mode(), TgmsjForm::Mode::Management);
    EXPECT_EQ(scalar("select [单价] from [购买私教]").toLongLong(), 12);
    EXPECT_EQ(scalar("select [总金额] from [购买私教]").toLongLong(), 36);
    EXPECT_EQ(scalar("select [实收金额] from [购买私教]").toLongLong(), 36);
    // Index 1 in the coach box was the second coach.
    EXPECT_EQ(scalar("select [教练姓名] from [购买私教]").toString(), "王教练");
    EXPECT_TRUE(openPreviews().empty());
}

TEST_F(CoachingWindows, PurchaseRefusesMalformedAndHugeAmounts) {
    showOnPanel("001");
    modal->on("gmsjForm", [&](QDialog& d) {
        auto& w = static_cast<TgmsjForm&>(d);
        w.ComboBox1->setCurrentIndex(0);
        w.Edit2->setText("3000000000");   // beyond 32 bits
        w.CurrencyEdit1->setText("1");
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), ct::kQuantityTooLarge);
        w.Edit2->setText("3");
        // Two decimal points make no number. The message quotes the text as typed, and the sale is
        // not made.
        w.CurrencyEdit2->setText("1.2.3");
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), ui::notANumberText("1.2.3"));
        return int(QDialog::Rejected);
    });
    desk->BitBtn13Click();
    EXPECT_EQ(count("购买私教"), 0);
}

// Typed key by key: while the total overflows, 实收 holds no amount, so
// 确定 blames the total, not a stale 实收 of a half-typed quantity.
TEST_F(CoachingWindows, PurchaseKeepsReceivedEmptyWhileTheTotalOverflows) {
    showOnPanel("001");
    modal->on("gmsjForm", [&](QDialog& d) {
        auto& w = static_cast<TgmsjForm&>(d);
        d.activateWindow();
        // Typed keys and focus changes depend on the window being the active one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        w.ComboBox1->setCurrentIndex(0);
        w.CurrencyEdit1->setFocus(Qt::TabFocusReason);
        w.CurrencyEdit1->selectAll();
        QTest::keyClicks(w.CurrencyEdit1, "99999999999999");
        w.Edit2->setFocus(Qt::TabFocusReason);
        w.Edit2->selectAll();
        QTest::keyClicks(w.Edit2, "10");
        // 99999999999999 yuan are 9999999999999900 cents, and ten lessons make 99999999999999000,
        // which the box still holds.
        EXPECT_EQ(w.CurrencyEdit2->value(), Money::fromCents(99999999999999000));
        // A hundred lessons: more than any money box holds (实收 could not take it back).
        QTest::keyClicks(w.Edit2, "0");
        // A hundred lessons come to 999999999999990000 cents. That would still fit in 64 bits; the
        // limit reached is that of the money box.
        EXPECT_EQ(w.Label20->text(), "金额过大");
        EXPECT_EQ(w.CurrencyEdit2->text(), "");
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(msgs->lastText(), ct::kTotalTooLarge);
        // Back to a total that is one: 实收 follows it again.
        QTest::keyClick(w.Edit2, Qt::Key_Backspace);
        EXPECT_EQ(w.CurrencyEdit2->value(), Money::fromCents(99999999999999000));
        return int(QDialog::Rejected);
    });
    desk->BitBtn13Click();
    EXPECT_EQ(count("购买私教"), 0);
}

TEST_F(CoachingWindows, LessonDrawsFromTheRowShownAsCurrent) {
    const qint64 first = addPackage("001", 10, 3000);
    const qint64 second = addPackage("001", 2, 5000, {{"教练姓名", "王教练"}, {"项目名称", "减脂"}});
    showOnPanel("001");
    modal->on("sjxfForm", [&](QDialog& d) {
        auto& w = static_cast<TsjxfForm&>(d);
        EXPECT_TRUE(w.SpeedButton1->isHidden());
        EXPECT_EQ(w.Edit2->text(), "1");
        // The lessons of both packages, 10 and 2.
        EXPECT_EQ(w.Label15->text(), "12次");
        // The window opens with the first package as the current row.
        EXPECT_EQ(w.selectedPackage(), first);
        EXPECT_EQ(w.Label19->text(), "10");
        // The keyboard moves the current row: that package is drawn from.
        w.DBGrid1->setCurrentIndex(dm->ADOQ_gmmx.index(1, 0));
        EXPECT_EQ(w.selectedPackage(), second);
        EXPECT_EQ(w.Label11->text(), "王教练");
        EXPECT_EQ(w.Label19->text(), "2");
        w.Edit2->setText("3");
        w.BitBtn1->click();
        // 3 is within the 12 lessons the member has left in all, but the chosen package has only
        // 2.
        EXPECT_EQ(msgs->lastText(), ct::kMoreThanLeft);
        w.Edit2->setText("2");
        shoot(w, "sjxf");
        w.BitBtn1->click();
        return d.result();
    });
    // Checked before the lesson, so the count of 1 afterwards shows that the panel's list was read
    // again.
    EXPECT_EQ(dm->ADOQ_xfsjjl.recordCount(), 0);
    desk->BitBtn15Click();
    ASSERT_TRUE(lesson->lastLesson());
    EXPECT_EQ(lesson->lastLesson()->packageId, second);
    // The emptied package keeps its row with 0 left; only the lists drop it.
    EXPECT_EQ(scalar("select [剩余数量] from [购买私教] where [编号]=:b", {{"b", second}}).toLongLong(), 0);
    EXPECT_EQ(scalar("select [剩余数量] from [购买私教] where [编号]=:b", {{"b", first}}).toLongLong(), 10);
    EXPECT_EQ(scalar("select [总金额] from [私教消费]").toLongLong(), 10000);
    // The panel's lists re-read themselves: the used-up package is gone.
    EXPECT_EQ(dm->ADOQ_xfsjjl.recordCount(), 1);
    EXPECT_EQ(dm->ADOQ_sjhzjl.recordCount(), 1);
}

TEST_F(CoachingWindows, LessonFromAPackageDeletedMeanwhileReloadsTheList) {
    const qint64 id = addPackage("001", 5, 3000);
    showOnPanel("001");
    modal->on("sjxfForm", [&](QDialog& d) {
        auto& w = static_cast<TsjxfForm&>(d);
        EXPECT_EQ(w.selectedPackage(), id);
        // Removed behind the open window, which still shows the package as its current row.
        db::Query::run(conn(), "delete from [购买私教]");
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), ct::kNoPackage);
        // The refusal made the window read its list again. With no row left the selected id is 0
        // and the labels go back to zero.
        EXPECT_EQ(w.selectedPackage(), 0);
        EXPECT_EQ(w.Label19->text(), "0");
        EXPECT_EQ(dm->ADOQ_gmmx.recordCount(), 0);
        // Clicking again with nothing selected ends in the same refusal.
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), ct::kNoPackage);
        return int(QDialog::Rejected);
    });
    desk->BitBtn15Click();
    EXPECT_EQ(count("私教消费"), 0);
}

TEST_F(CoachingWindows, CoachIsChosenAndClearedThroughThePanel) {
    // Without a member on the panel there is nobody to give a coach to, and the picker stays
    // closed.
    desk->N43Click();
    EXPECT_EQ(msgs->lastText(), ct::kNoMemberShown);
    showOnPanel("001");
    modal->on("xzjlForm", [&](QDialog& d) {
        auto& w = static_cast<TxzjlForm&>(d);
        // The two coaches; the consultant is not offered.
        EXPECT_EQ(w.ADODS_jlxx.recordCount(), 2);
        // The second row is 王教练, so the check on the panel would notice if the first row were
        // taken regardless of the choice.
        w.DBGrid1->setCurrentIndex(w.ADODS_jlxx.index(1, 0));
        shoot(w, "xzjl");
        w.BitBtn1->click();
        return d.result();
    });
    desk->N43Click();
    EXPECT_EQ(panel->coach(), "王教练");
    // The picker's list is closed once the choice is made.
    EXPECT_FALSE(coach->ADODS_jlxx.isOpen());
    desk->N44Click();
    EXPECT_EQ(panel->coach(), "");
    EXPECT_EQ(scalar("select [健身教练] from [会员信息] where [会员卡号]='001'").toString(), "");
    // Clearing writes the empty text; NULL would read as the same text above, so it is ruled out
    // here.
    EXPECT_FALSE(scalar("select [健身教练] from [会员信息] where [会员卡号]='001'").isNull());
}

TEST_F(CoachingWindows, ManagementListsFiltersDeletionAndReports) {
    addMember(conn(), "002", {{"会员姓名", "李四"}});
    // Four packages, each with its part: one on the period's last day, one to be deleted, one used
    // up and one from October.
    addPackage("001", 10, 3000, {{"购买日期", "2026-12-20"}});
    const qint64 gone = addPackage("002", 4, 2000, {{"会员姓名", "李四"}, {"教练姓名", "王教练"}});
    addPackage("002", 0, 2000, {{"会员姓名", "李四"}});   // used up
    addPackage("001", 3, 3000, {{"购买日期", "2026-10-01 18:30:00"}});   // before the period, with its time
    // The remark begins with an equals sign, which a spreadsheet would take for a formula; the CSV
    // check near the end relies on it.
    insertRow(conn(), "私教消费", {{"消费日期", "2026-12-19"}, {"会员卡号", "001"}, {"会员姓名", "张三"},
                                   {"消费数量", 2}, {"教练", "李教练"}, {"项目名称", "增肌"}, {"备注", "=1+1"}});
    // The check for cut cells depends on text widths, so the program's font is set before the
    // windows are built.
    useProgramFont();
    TsjxmglForm items(*session);
    TsjglForm w(*session, buy.get(), lesson.get(), &items);
    QTemporaryDir dir;
    modal->on("sjglForm", [&](QDialog&) {
        EXPECT_TRUE(w.RadioButton1->isChecked());
        EXPECT_EQ(w.ComboBox1->itemText(0), ct::kAllCoaches);
        EXPECT_EQ(w.ComboBox4->itemText(0), ct::kAllItems);
        // The period opens one month back from the test's today, 2026-12-20.
        EXPECT_EQ(w.DateEdit1->date(), QDate(2026, 11, 20));
        // One row per member: 001's two packages share coach and item and fall into one group, and
        // 002's used-up package does not show.
        EXPECT_EQ(w.ADODS_hysjhz.recordCount(), 2);
        // The October package is among them, so the detail below the summary is not bound to the
        // period.
        EXPECT_EQ(w.ADOQ_hysjmx.recordCount(), 2);   // 001's packages
        EXPECT_EQ(w.Panel3->title(), "（张三）购买消费私教明细");
        // Lists the cells whose text does not fit its column; the empty result means that none is
        // cut.
        EXPECT_EQ(cutGridCells(*w.DBGrid2).join('|').toStdString(), "");
        // The period lists are read when their views are first shown.
        EXPECT_FALSE(w.ADOQ_gmsj.isOpen());
        EXPECT_FALSE(w.ADOQ_sjxf.isOpen());
        shoot(w, "sjgl");
        // Clicking the second summary row shows 李四's packages.
        w.DBGrid1->setCurrentIndex(w.ADODS_hysjhz.index(1, 0));
        EXPECT_EQ(w.Panel3->title(), "（李四）购买消费私教明细");
        // Summary filter: coach equals.
        w.ComboBox1->setCurrentText("王教练");
        w.BitBtn1->click();
        EXPECT_EQ(w.ADODS_hysjhz.recordCount(), 1);
        EXPECT_EQ(w.ADODS_hysjhz.text(0, "会员卡号"), "002");
        // The summary report prints the list as filtered.
        w.SpeedButton3->click();
        QStringList page = lastSlip();
        EXPECT_TRUE(page.contains("购买私教汇总表"));
        EXPECT_TRUE(page.contains("数量合计："));
        // The sum of the one row left, 002's 4 lessons.
        EXPECT_TRUE(page.contains("4"));
        // This report gives a sum and no count of records.
        EXPECT_FALSE(page.contains("记录数：1"));
        // lastSlip() reads the last open preview, so each one is closed before the next report;
        // otherwise an old page could pass for a new one.
        closePreviews();

        // Deleting from the summary view only switches to the detail view.
        w.SpeedButton2->click();
        EXPECT_EQ(msgs->lastText(), ct::kDeleteInDetail);
        EXPECT_TRUE(w.RadioButton2->isChecked());
        EXPECT_EQ(count("购买私教"), 4);
        EXPECT_EQ(w.ADOQ_gmsj.recordCount(), 2);      // 数量 0 and October left out
        // A reversed period shows nothing; the report states the period fetched.
        w.DateEdit1->setDate(QDate(2026, 12, 21));
        w.DateEdit2->setDate(QDate(2026, 12, 1));
        w.BitBtn2->click();
        EXPECT_EQ(w.ADOQ_gmsj.recordCount(), 0);
        w.DateEdit1->setDate(QDate(2026, 12, 1));
        w.DateEdit2->setDate(QDate(2026, 12, 20));
        w.Edit2->setText("002");
        w.BitBtn2->click();
        EXPECT_EQ(w.ADOQ_gmsj.recordCount(), 1);
        EXPECT_EQ(w.DBGrid3->currentIndex().row(), 0);   // the package 删除记录 takes, shown
        w.DateEdit2->setDate(QDate(2026, 12, 31));   // not fetched
        w.SpeedButton3->click();
        page = lastSlip();
        EXPECT_TRUE(page.contains("会员购买私教明细记录"));
        // The period printed is the one the rows were read for, not the 2026-12-31 now standing in
        // the date box.
        EXPECT_TRUE(page.contains("统计日期：2026-12-01 至 2026-12-20"));
        EXPECT_TRUE(page.contains("记录数：1"));
        // 4 lessons at 20 yuan.
        EXPECT_TRUE(page.contains("80.00"));
        closePreviews();
        // CSV of the detail list.
        const QString csv = dir.filePath("detail.csv");
        modal->on("CsvFileDialog", [&](QDialog& f) {
            // The dialog proposes a file name of its own, which the test then replaces with one in
            // its temporary folder.
            EXPECT_TRUE(static_cast<QFileDialog&>(f).selectedFiles().value(0).endsWith("会员私教明细表.csv"));
            static_cast<QFileDialog&>(f).selectFile(csv);
            return int(QDialog::Accepted);
        });
        w.SpeedButton9->click();
        QFile f(csv);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes);
        EXPECT_TRUE(text.contains("002"));
        // The file holds the list as filtered, so 001's rows must not be in it.
        EXPECT_FALSE(text.contains("001,")) << text.toStdString();
        // Deleting the package: its lessons left leave the summary.
        msgs->answer(ui::Answer::Ok);
        // Deletion takes the current row, so the row is made current first.
        w.DBGrid3->setCurrentIndex(w.ADOQ_gmsj.index(0, 1));
        w.SpeedButton2->click();
        EXPECT_EQ(msgs->last().caption, "删除");
        EXPECT_FALSE(scalar("select count(*) from [购买私教] where [编号]=:b", {{"b", gone}}).toBool());
        EXPECT_EQ(w.ADOQ_gmsj.recordCount(), 0);

        // The lessons page: report with the sum, CSV with the formula guarded.
        w.PageControl1->setCurrentIndex(1);
        EXPECT_EQ(w.ADOQ_sjxf.recordCount(), 1);
        w.SpeedButton6->click();
        page = lastSlip();
        EXPECT_TRUE(page.contains("会员消费私教记录"));
        EXPECT_TRUE(page.contains("消费合计："));
        EXPECT_TRUE(page.contains("教练姓名"));
        EXPECT_TRUE(page.contains("备    注"));
        closePreviews();
        const QString csv2 = dir.filePath("lessons.csv");
        modal->on("CsvFileDialog", [&](QDialog& f) {
            static_cast<QFileDialog&>(f).selectFile(csv2);
            return int(QDialog::Accepted);
        });
        w.SpeedButton10->click();
        QFile f2(csv2);
        EXPECT_TRUE(f2.open(QIODevice::ReadOnly));
        // The apostrophe in front makes a spreadsheet show the remark as text and not work it out.
        EXPECT_TRUE(QString::fromUtf8(f2.readAll()).contains("'=1+1"));
        // Filtering the lessons by coach and literal card text.
        w.Edit3->setText("%");
        w.BitBtn3->click();
        EXPECT_EQ(w.ADOQ_sjxf.recordCount(), 0);
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_FALSE(w.ADODS_hysjhz.isOpen());
    EXPECT_FALSE(w.ADOQ_gmsj.isOpen());
}

TEST_F(CoachingWindows, ManagementSaleAndLessonRefreshTheLists) {
    TsjxmglForm items(*session);
    TsjglForm w(*session, buy.get(), lesson.get(), &items);
    buy->CheckBox2->setChecked(false);
    modal->on("sjglForm", [&](QDialog&) {
        EXPECT_EQ(w.ADODS_hysjhz.recordCount(), 0);
        // With no row in the summary the heading names no member.
        EXPECT_EQ(w.Panel3->title(), "购买消费私教明细");
        modal->on("gmsjForm", [&](QDialog& d) {
            auto& g = static_cast<TgmsjForm&>(d);
            modal->on("TxzjsrForm", [&](QDialog& p) {
                static_cast<frontdesk::TxzjsrForm&>(p).BitBtn1Click();
                return p.result();
            });
            g.SpeedButton2Click();
            g.ComboBox1->setCurrentIndex(0);
            g.Edit2->setText("6");
            g.BitBtn1->click();
            return d.result();
        });
        w.SpeedButton1->click();
        // The sale reads the summary again without a click on the query button.
        EXPECT_EQ(w.ADODS_hysjhz.recordCount(), 1);
        EXPECT_EQ(w.Panel3->title(), "（张三）购买消费私教明细");
        w.RadioButton2Click();
        EXPECT_EQ(w.ADOQ_gmsj.recordCount(), 1);
        w.PageControl1->setCurrentIndex(1);
        modal->on("sjxfForm", [&](QDialog& d) {
            auto& s = static_cast<TsjxfForm&>(d);
            // Opened from management, the lesson window has no member and so no package until one
            // is picked.
            EXPECT_EQ(s.selectedPackage(), 0);
            modal->on("TxzjsrForm", [&](QDialog& p) {
                EXPECT_EQ(static_cast<frontdesk::TxzjsrForm&>(p).mode(), frontdesk::TxzjsrForm::Mode::CoachingLesson);
                static_cast<frontdesk::TxzjsrForm&>(p).BitBtn1Click();
                return p.result();
            });
            s.SpeedButton1->setFocus(Qt::BacktabFocusReason);
            QTest::keyClick(s.SpeedButton1, Qt::Key_Return);
            EXPECT_NE(s.selectedPackage(), 0);
            EXPECT_EQ(s.focusWidget(), s.Edit2);   // the lessons to take come next
            // All six lessons are taken, which empties the package.
            s.Edit2->setText("6");
            s.BitBtn1->click();
            return d.result();
        });
        w.SpeedButton5->click();
        EXPECT_EQ(w.ADOQ_sjxf.recordCount(), 1);
        // The summary is read again when it is shown again; the packages of
        // the period on show give the lessons left after the lesson.
        w.PageControl1->setCurrentIndex(0);
        EXPECT_EQ(w.ADODS_hysjhz.recordCount(), 1);
        EXPECT_EQ(w.ADOQ_gmsj.recordCount(), 1);
        // The package stays in the period list because its 数量 is still 6; only the lessons left
        // are 0. The -1 stands for an empty list, so that row 0 is not read when there is none.
        EXPECT_EQ(w.ADOQ_gmsj.found() ? w.ADOQ_gmsj.integer(0, "剩余数量") : -1, 0);
        w.RadioButton1Click();
        // The summary drops the member, whose only package has nothing left.
        EXPECT_EQ(w.ADODS_hysjhz.recordCount(), 0);
        // An item added in 项目管理 is offered by the item lists at once; a
        // choice made before stays.
        w.ComboBox6->setCurrentText("增肌");
        modal->on("sjxmglForm", [&](QDialog&) {
            // The item goes straight into the table while the item window is open, so the boxes
            // can learn of it only by reading the items again after that window closes.
            insertRow(conn(), "私教项目", {{"项目编号", "02"}, {"项目名称", "瑜伽"},
                                           {"项目单价", QVariant::fromValue(Money::fromYuan(40))}});
            return int(QDialog::Rejected);
        });
        w.SpeedButton8->click();
        // Index 2 comes after the entry for all items and 增肌.
        for (QComboBox* b : {w.ComboBox4, w.ComboBox5, w.ComboBox6})
            EXPECT_EQ(b->findText("瑜伽"), 2) << b->objectName().toStdString();
        EXPECT_EQ(w.ComboBox4->currentIndex(), 0);
        EXPECT_EQ(w.ComboBox6->currentText(), "增肌");
        return int(QDialog::Rejected);
    });
    w.run();
    const auto& opened = modal->opened();
    EXPECT_NE(std::find(opened.begin(), opened.end(), QString("sjxmglForm")), opened.end());
}

TEST_F(CoachingWindows, ReceiptAndReportsRenderToPdf) {
    // Filled in by hand and not sold, so the slip must be able to print from these values alone.
    Package p;
    p.card = "001";
    p.name = "张三";
    p.item = "增肌";
    p.coach = "李教练";
    p.quantity = 10;
    p.received = Money::fromYuan(300);
    p.method = "微信";
    p.date = QDate(2026, 12, 20);
    TsjdjreportForm slip(conn());
    // The slip is handed the total as finished text; the amount received comes from the package.
    slip.fill(p, "300.00元", "超级用户");
    EXPECT_EQ(slip.QRLabel(7), "实收金额：300.00元(微信)");
    EXPECT_EQ(slip.QRLabel(9), "收 款 人：超级用户");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sjdj.pdf");
    ASSERT_TRUE(report::exportPdf(slip.document().layout(), pdf));
    // A rough check that the file has real content and is not an empty shell.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    const QString out = qEnvironmentVariable("VELMO_SCREENSHOTS");
    if (!out.isEmpty()) QFile::copy(pdf, out + "/sjdj.pdf");

    // The three lists of the management window as A4 pages.
    addMember(conn(), "002", {{"会员姓名", "李四"}});
    // Dates with a time of day, as the columns may hold them.
    insertRow(conn(), "购买私教", {{"购买日期", "2026-12-20 18:30:00"}, {"会员卡号", "001"}, {"会员姓名", "张三"},
                                   {"教练姓名", "李教练"}, {"项目名称", "增肌"}, {"单价", 3000}, {"数量", 10},
                                   {"剩余数量", 8}, {"总金额", 30000}, {"状态", "购买"}, {"操作员", "超级用户"}});
    insertRow(conn(), "私教消费", {{"消费日期", "2026-12-20 19:45:00"}, {"会员卡号", "001"}, {"会员姓名", "张三"},
                                   {"消费数量", 2}, {"教练", "李教练"}, {"项目名称", "增肌"}, {"备注", "腿"},
                                   {"操作员", "超级用户"}});
    const DayRange period(QDate(2026, 11, 20), QDate(2026, 12, 20));
    db::Dataset summary(conn(), lists::summarySql());
    summary.open();
    db::Dataset sold(conn(), lists::periodPackagesSql());
    // The period is bound before the list opens, since the statement needs its bounds when it
    // runs.
    period.bind(sold);
    sold.open();
    db::Dataset taken(conn(), lists::periodLessonsSql());
    period.bind(taken);
    taken.open();
    // The documents are built from the lists opened above, so those must be open and filled by
    // now.
    const std::pair<const char*, report::ReportDocument> docs[] = {
        {"gmsjhzb", TgmsjhzbreportForm::document(summary)},
        {"hysjmxb", ThysjmxbreportForm::document(sold, period)},
        {"sjxfjl", TsjxfjlreportForm::document(taken, period)},
    };
    for (const auto& [name, doc] : docs) {
        const QString file = dir.filePath(QString::fromUtf8(name) + ".pdf");
        ASSERT_TRUE(report::exportPdf(doc.layout(), file)) << name;
        // No text on the first page may be cut off by its field; the dates with a time of day make
        // this a harder test.
        EXPECT_EQ(cutPageTexts(doc.layout().at(0)).join('|').toStdString(), "") << name;
        if (!out.isEmpty()) QFile::copy(file, out + '/' + QString::fromUtf8(name) + ".pdf");
    }
    const QStringList lessonPage = docs[2].second.layout().at(0).textList();
    EXPECT_TRUE(lessonPage.contains("记录数：1"));
    EXPECT_TRUE(lessonPage.contains("2"));
}

// Lists long enough that the management window reads each in slices after
// its first rows: 1 000 members with a package and a lesson each in the
// opening period, and 50 packages and lessons of one member before it.
class CoachingLongLists : public CoachingWindows {
protected:
    static constexpr int kMembers = 1000;
    void SetUp() override {
        CoachingWindows::SetUp();
        // One transaction spares a commit for each of the 2100 rows; without the commit at the end
        // none of them would remain.
        db::Transaction t(conn());
        for (int i = 0; i < kMembers; ++i) {
            // Padded to four digits, M0000 to M0999, so that the cards sort in the order of i and
            // a search for M09 finds exactly a hundred of them.
            const QString card = QStringLiteral("M%1").arg(i, 4, 10, QChar('0'));
            const QString name = QStringLiteral("会员%1").arg(i);
            // i % 31 runs from 0 to 30, which spreads the days from 2026-12-20 back to 2026-11-20,
            // both ends of the opening period included.
            const QString day = QDate(2026, 12, 20).addDays(-(i % 31)).toString("yyyy-MM-dd");
            addPackage(card, 2, 1000, {{"会员姓名", name}, {"购买日期", day}});
            addLesson(card, name, day);
        }
        // OLD sorts after every M card and so comes last in the summary. Its 50 packages share
        // coach and item and make one summary row with 50 lessons left.
        for (int i = 0; i < 50; ++i) {
            addPackage("OLD", 1, 1000, {{"会员姓名", "老会员"}, {"购买日期", "2026-10-15"}});
            addLesson("OLD", "老会员", "2026-10-15");
        }
        t.commit();
    }
    // Writes only the lesson and draws from no package, so each member keeps 2 lessons left.
    void addLesson(const QString& card, const QString& name, const QString& day) {
        insertRow(conn(), "私教消费", {{"消费日期", day}, {"会员卡号", card}, {"会员姓名", name}, {"消费数量", 1},
                                       {"教练", "李教练"}, {"项目名称", "增肌"}, {"操作员", "超级用户"}});
    }
    static void readToEnd(db::Dataset& ds) {
        // When nothing is outstanding no further signal can be counted on, and the wait below
        // would run into its limit.
        if (!ds.reading()) return;
        QSignalSpy fetched(&ds, &db::Dataset::fetched);
        // The rest of the rows arrive through the event loop, which runs while the spy waits, for
        // ten seconds at most.
        ASSERT_TRUE(fetched.wait(10000));
        EXPECT_FALSE(ds.reading());
    }
    QStringList lastPageOfLastPreview() {
        const auto p = openPreviews();
        if (p.empty()) return {};
        // Pages of a long report may still be in preparation. The sums and counts are looked for
        // on the last page, so it has to be finished first.
        p.back()->finishPreparing();
        return p.back()->pages().back().textList();
    }
    const DayRange opening{QDate(2026, 11, 20), QDate(2026, 12, 20)};
};

TEST_F(CoachingLongLists, QueryReadsTheListOnShowAndEachOtherOnceWhenFirstShown) {
    TsjxmglForm items(*session);
    TsjglForm w(*session, buy.get(), lesson.get(), &items);
    // The spies are set up before run() and count each opening of a list, which tells a fresh read
    // from a mere change of view.
    QSignalSpy summaryOpened(&w.ADODS_hysjhz, &db::Dataset::reopened);
    QSignalSpy packagesOpened(&w.ADOQ_gmsj, &db::Dataset::reopened);
    QSignalSpy lessonsOpened(&w.ADOQ_sjxf, &db::Dataset::reopened);
    modal->on("sjglForm", [&](QDialog&) {
        // The window answers with the summary's first rows; the period lists wait.
        EXPECT_TRUE(w.ADODS_hysjhz.reading());
        EXPECT_GT(w.ADODS_hysjhz.recordCount(), 0);
        EXPECT_EQ(w.Panel3->title(), "（会员0）购买消费私教明细");
        EXPECT_FALSE(w.ADOQ_gmsj.isOpen());
        EXPECT_FALSE(w.ADOQ_sjxf.isOpen());
        readToEnd(w.ADODS_hysjhz);
        EXPECT_EQ(w.ADODS_hysjhz.recordCount(), kMembers + 1);
        // The last of the 1001 rows, because the summary is sorted by its key.
        EXPECT_EQ(w.ADODS_hysjhz.text(kMembers, "会员卡号"), "OLD");

        // Dates changed without a query: a view first shown reads the period queried.
        w.DateEdit1->setDate(QDate(2026, 10, 1));
        w.DateEdit3->setDate(QDate(2026, 10, 1));
        w.RadioButton2Click();
        EXPECT_EQ(packagesOpened.count(), 1);
        EXPECT_EQ(w.packagesPeriod(), opening);
        readToEnd(w.ADOQ_gmsj);
        // One package for each M member; OLD's 50 from October lie outside the opening period.
        EXPECT_EQ(w.ADOQ_gmsj.recordCount(), kMembers);
        w.PageControl1->setCurrentIndex(1);
        EXPECT_EQ(lessonsOpened.count(), 1);
        EXPECT_EQ(w.lessonsPeriod(), opening);
        readToEnd(w.ADOQ_sjxf);
        EXPECT_EQ(w.ADOQ_sjxf.recordCount(), kMembers);
        // Shown again, nothing is read again.
        w.PageControl1->setCurrentIndex(0);
        w.RadioButton1Click();
        w.RadioButton2Click();
        w.PageControl1->setCurrentIndex(1);
        // One read of each list so far, however often the views were switched.
        EXPECT_EQ(summaryOpened.count(), 1);
        EXPECT_EQ(packagesOpened.count(), 1);
        EXPECT_EQ(lessonsOpened.count(), 1);

        // A new query: the list on show at once, with its page's dates now,
        // the others again when shown.
        w.queryLists();
        EXPECT_EQ(lessonsOpened.count(), 2);
        EXPECT_EQ(w.lessonsPeriod(), DayRange(QDate(2026, 10, 1), QDate(2026, 12, 20)));
        readToEnd(w.ADOQ_sjxf);
        // The period now begins on 2026-10-01 and takes in OLD's 50 lessons of 2026-10-15.
        EXPECT_EQ(w.ADOQ_sjxf.recordCount(), kMembers + 50);
        EXPECT_EQ(summaryOpened.count(), 1);
        EXPECT_EQ(packagesOpened.count(), 1);
        w.PageControl1->setCurrentIndex(0);   // the detail view was left on show
        EXPECT_EQ(packagesOpened.count(), 2);
        readToEnd(w.ADOQ_gmsj);
        EXPECT_EQ(w.ADOQ_gmsj.recordCount(), kMembers + 50);
        w.RadioButton1Click();
        EXPECT_EQ(summaryOpened.count(), 2);
        return int(QDialog::Rejected);
    });
    w.run();
    // Run again: a new query, read from the start.
    modal->on("sjglForm", [&](QDialog&) {
        EXPECT_EQ(summaryOpened.count(), 3);
        EXPECT_FALSE(w.ADOQ_gmsj.isOpen());
        w.RadioButton2Click();
        EXPECT_EQ(packagesOpened.count(), 3);
        // The date boxes were left on October, yet the new run goes back to its opening month.
        EXPECT_EQ(w.packagesPeriod(), opening);
        return int(QDialog::Rejected);
    });
    w.run();
}

TEST_F(CoachingLongLists, ReportsAndExportsOfUnreadOrArrivingListsHoldEveryRow) {
    TsjxmglForm items(*session);
    TsjglForm w(*session, buy.get(), lesson.get(), &items);
    QTemporaryDir dir;
    modal->on("sjglForm", [&](QDialog&) {
        // The summary report while its rows are still arriving: 2 left each, and OLD's 50.
        EXPECT_TRUE(w.ADODS_hysjhz.reading());
        w.SpeedButton3->click();
        QStringList page = lastPageOfLastPreview();
        // 2 × 1000 + 50 = 2050. A sum over only the rows read so far would come out smaller.
        EXPECT_TRUE(page.contains(QString::number(2 * kMembers + 50))) << page.join('|').toStdString();
        closePreviews();
        // The report has read the list to its end, so the window holds all the rows too.
        EXPECT_EQ(w.ADODS_hysjhz.recordCount(), kMembers + 1);
        // The lessons report from the purchase page, its list never shown.
        w.SpeedButton6->click();
        page = lastPageOfLastPreview();
        EXPECT_TRUE(page.contains(QStringLiteral("记录数：%1").arg(kMembers))) << page.join('|').toStdString();
        EXPECT_TRUE(page.contains(QString::number(kMembers)));   // 消费合计
        closePreviews();
        // A list first read for a report takes the period of the query, as it would when shown.
        EXPECT_EQ(w.lessonsPeriod(), opening);
        return int(QDialog::Rejected);
    });
    w.run();
    // The report above has already read the lessons, so the window is run again to have that list
    // unread.
    modal->on("sjglForm", [&](QDialog&) {
        // The lessons CSV, its list never shown: a heading line and every row.
        const QString csv = dir.filePath("lessons.csv");
        modal->on("CsvFileDialog", [&](QDialog& f) {
            static_cast<QFileDialog&>(f).selectFile(csv);
            return int(QDialog::Accepted);
        });
        w.SpeedButton10->click();
        QFile f(csv);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Trimming drops the line break at the end, which would otherwise count as one more line.
        EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed().split('\n').size(), kMembers + 1);
        return int(QDialog::Rejected);
    });
    w.run();
}

TEST_F(CoachingLongLists, NarrowedSummaryShowsAMemberFoundOnlyInLaterRows) {
    TsjxmglForm items(*session);
    TsjglForm w(*session, buy.get(), lesson.get(), &items);
    modal->on("sjglForm", [&](QDialog&) {
        EXPECT_TRUE(w.ADODS_hysjhz.reading());
        // OLD has the last row of the summary, so it is not yet there when the filter is set while
        // rows are still arriving.
        w.Edit1->setText("OLD");
        w.BitBtn1->click();
        readToEnd(w.ADODS_hysjhz);
        EXPECT_EQ(w.ADODS_hysjhz.recordCount(), 1);
        EXPECT_EQ(w.Panel3->title(), "（老会员）购买消费私教明细");
        // The heading and the detail follow the row that came in late, without a click on it.
        EXPECT_EQ(w.ADOQ_hysjmx.recordCount(), 50);
        EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
        // The period list narrowed before its read keeps the filter for the rows to come.
        w.RadioButton2Click();
        w.Edit2->setText("M09");
        w.BitBtn2->click();
        readToEnd(w.ADOQ_gmsj);
        // M0900 to M0999.
        EXPECT_EQ(w.ADOQ_gmsj.recordCount(), 100);
        return int(QDialog::Rejected);
    });
    w.run();
}

} // namespace
