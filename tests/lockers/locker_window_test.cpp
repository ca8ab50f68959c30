/*
 * Tests the locker windows without the main program: set-up list, picker, renewal, return, rent
 * dialog, management window and receipt. A test shows a member, registers handlers for the modal
 * windows it expects, and then calls the desk or a window, which runs those handlers while the
 * dialog is open. Nested dialogs work the same way, with the inner handler registered inside the
 * outer one before the click that opens it. Results are read back from the locker, member and
 * ledger tables, from the panel and from the text of the slip previews.
 */
#include "frontdesk/memberpresenter.h"
#include "frontdesk/xzjsr.h"
#include "lockers/czyg.h"
#include "lockers/czygreport.h"
#include "lockers/hytg.h"
#include "lockers/lockerdesk.h"
#include "lockers/lockerreports.h"
#include "lockers/xzyg.h"
#include "lockers/yggl.h"
#include "lockers/ygsz.h"
#include "lockers/ygxf.h"
#include "platform/report/render.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "support/frontdesk.h"
#include "support/previews.h"

#include <QImage>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::lockers;
namespace rt = velmo::lockers::rent_text;
namespace st = velmo::lockers::setup_text;

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the global namespace
// beside QString; inside the unnamed namespace below it would not be found.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Offscreen pictures of the windows, and PDFs of the reports, when
// VELMO_SCREENSHOTS names a folder.
void shoot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
    if (!dir.isEmpty()) w.grab().save(dir + '/' + QString::fromUtf8(name) + ".png");
}
// Exports pages that are already laid out, so the PDF shows the same pages the test checks.
void keepPdf(const report::PreparedPages& pages, const char* name) {
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
    if (!dir.isEmpty()) report::exportPdf(pages, dir + '/' + QString::fromUtf8(name) + ".pdf");
}

// Each test starts with one member, 001, and three lockers: A1 and A3 free, A2 broken. Lists of
// free lockers therefore hold A1 and A3.
class LockerWindows : public FrontDeskTest {
protected:
    void SetUp() override {
        // The base class comes first: the session, the panel and the database used below are its
        // members.
        FrontDeskTest::SetUp();
        presenter = std::make_unique<frontdesk::MemberPresenter>(*dm, *panel);
        picker = std::make_unique<TxzygForm>(*session);
        renew = std::make_unique<TygxfForm>(*session);
        giveBack = std::make_unique<ThytgForm>(*session);
        rent = std::make_unique<TczygForm>(*session);
        // The desk gets plain pointers to three windows the fixture owns, so they are built before
        // it and must outlive it.
        desk = std::make_unique<LockerDesk>(*session, *panel, picker.get(), renew.get(), giveBack.get());
        // These two values come back as the last two lines of the slips.
        conn().execScript("update [用户信息] set [联系地址]='人民路1号',[联系电话]='010-1234'");
        addCardType(conn(), "月卡");
        addMember(conn(), "001", {{"会员姓名", "张三"}, {"开卡日期", "2026-12-01"}, {"到期日期", "2027-06-30"}});
        addLocker("A1");
        addLocker("A2", {{"状态", "损坏"}});
        addLocker("A3");
    }
    void TearDown() override {
        // Released in the reverse of the order they were built: the desk before the windows it
        // points to, and all of them before the base class takes down what they refer to.
        desk.reset();
        rent.reset();
        giveBack.reset();
        renew.reset();
        picker.reset();
        presenter.reset();
        FrontDeskTest::TearDown();
    }
    // Starts from a free locker with a deposit of 50 yuan and lets the entries of v replace or add
    // columns, so a caller names only what differs, such as the status 损坏 for A2.
    qint64 addLocker(const QString& number, const QVariantMap& v = {}) {
        QVariantMap row{{"衣柜编号", number}, {"衣柜名称", number + "衣柜"},
                        {"押金", QVariant::fromValue(Money::fromYuan(50))}, {"状态", "可用"},
                        {"会员卡号", ""}, {"会员姓名", ""}, {"会员类型", ""}, {"备注", ""},
                        {"临时出租", false}, {"出租编号", 0}};
        for (auto it = v.begin(); it != v.end(); ++it) row[it.key()] = it.value();
        return insertRow(conn(), "衣柜设置", row);
    }
    QVariant locker(const QString& number, const QString& column) {
        // A column name cannot be a bound parameter, so it is joined into the text; the locker
        // number is bound.
        return scalar("select [" + column + "] from [衣柜设置] where [衣柜编号]=:k", {{"k", number}});
    }
    // The text lines of the first page of the newest open preview, or an empty list when none is
    // open. Previews stay open until closePreviews, so a test that expects no new slip has to
    // close the old ones first.
    QStringList lastSlip() {
        const auto p = openPreviews();
        return p.empty() ? QStringList() : p.back()->pages().at(0).textList();
    }
    // One column of a dataset in row order, so a comparison checks both which rows are listed and
    // how they are sorted.
    static QStringList shown(const db::Dataset& ds, const QString& field) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.text(r, field);
        return out;
    }
    std::unique_ptr<frontdesk::MemberPresenter> presenter;
    std::unique_ptr<TxzygForm> picker;
    std::unique_ptr<TygxfForm> renew;
    std::unique_ptr<ThytgForm> giveBack;
    std::unique_ptr<TczygForm> rent;
    std::unique_ptr<LockerDesk> desk;
};

TEST_F(LockerWindows, SetUpListAddsEditsAndGuardsRentedLockers) {
    // The fixture's A1 to A3 would collide with the series added below.
    db::Query::run(conn(), "delete from [衣柜设置]");
    TygszForm list(*session);
    modal->on("ygszForm", [&](QDialog& d) {
        auto& w = static_cast<TygszForm&>(d);
        // A series: prefix A, 1 to 3, deposit 50.
        modal->on("zjygForm", [&](QDialog& e) {
            auto& f = static_cast<TzjygForm&>(e);
            // The editor serves two purposes. For adding it shows a start number and the prefix
            // box Edit3 and hides the status box; for editing, further down, it is the other way
            // round.
            EXPECT_EQ(f.Label1->text(), "起始编号：");
            EXPECT_EQ(f.Edit1->text(), "0");
            EXPECT_TRUE(f.ComboBox1->isHidden());
            EXPECT_FALSE(f.Edit3->isHidden());
            f.Edit3->setText("A");
            f.Edit1->setText("1");
            f.Edit2->setText("3");
            f.CurrencyEdit1->setText("50");
            shoot(f, "zjyg-series");
            f.BitBtn1->click();
            return e.result();
        });
        w.SpeedButton1->click();
        EXPECT_EQ(shown(w.ADODS_ygsz, "衣柜编号"), QStringList({"A1", "A2", "A3"}));
        shoot(w, "ygsz");
        // The same numbers again: refused, the editor stays open.
        modal->on("zjygForm", [&](QDialog& e) {
            auto& f = static_cast<TzjygForm&>(e);
            f.Edit3->setText("A");
            // 3 to 4 overlaps the list only at A3, yet A4 is not added either: one taken number
            // refuses the whole series, and the count stays at 3.
            f.Edit1->setText("3");
            f.Edit2->setText("4");
            f.BitBtn1->click();
            EXPECT_TRUE(f.isVisible() || f.result() != QDialog::Accepted);
            return int(QDialog::Rejected);
        });
        w.SpeedButton1->click();
        EXPECT_EQ(msgs->lastText(), "衣柜编号A3已存在！");
        EXPECT_EQ(w.ADODS_ygsz.recordCount(), 3);

        // The table changes here without a reload of the list by the test, and both buttons still
        // have to refuse the rented locker.
        db::Query::run(conn(), "update [衣柜设置] set [状态]='已租' where [衣柜编号]='A1'");
        w.DBGrid1->setCurrentIndex(w.ADODS_ygsz.index(0, 1));
        msgs->clear();
        w.SpeedButton2->click();
        w.SpeedButton3->click();
        EXPECT_EQ(msgs->texts(), QStringList({st::kRentedNoEdit, st::kRentedNoDelete}));

        // Editing A2: number and name, the status offered.
        w.DBGrid1->setCurrentIndex(w.ADODS_ygsz.index(1, 1));
        modal->on("zjygForm", [&](QDialog& e) {
            auto& f = static_cast<TzjygForm&>(e);
            EXPECT_EQ(f.Label1->text(), "衣柜编号：");
            EXPECT_EQ(f.Edit1->text(), "A2");
            EXPECT_TRUE(f.Edit3->isHidden());
            EXPECT_FALSE(f.ComboBox1->isHidden());
            EXPECT_EQ(f.ComboBox1->count(), 4);
            shoot(f, "zjyg-edit");
            f.Edit1->setText("B2");
            f.ComboBox1->setCurrentText("占用");
            f.BitBtn1->click();
            return e.result();
        });
        w.SpeedButton2->click();
        EXPECT_EQ(locker("B2", "状态").toString(), "占用");
        // Deleting it after the question.
        const int r = shown(w.ADODS_ygsz, "衣柜编号").indexOf("B2");
        w.DBGrid1->setCurrentIndex(w.ADODS_ygsz.index(r, 1));
        msgs->clear();
        w.SpeedButton3->click();
        // The last message is the question itself; the deletion below shows that the recorder's
        // answer let it go ahead.
        EXPECT_EQ(msgs->last().caption, "删除");
        EXPECT_EQ(shown(w.ADODS_ygsz, "衣柜编号"), QStringList({"A1", "A3"}));
        return int(QDialog::Rejected);
    });
    list.run();
    // The dataset is closed once run returns, although the window object still exists.
    EXPECT_FALSE(list.ADODS_ygsz.isOpen());
}

TEST_F(LockerWindows, PanelRentsForTheDayThenReturnsDirectly) {
    presenter->showMember("001");
    modal->on("xzygForm", [&](QDialog& d) {
        auto& w = static_cast<TxzygForm&>(d);
        // Free lockers only, the first one filled in, the temporary page first.
        EXPECT_EQ(shown(w.ADODS_ygsz, "衣柜编号"), QStringList({"A1", "A3"}));
        EXPECT_EQ(w.Label15->text(), "A1");
        EXPECT_EQ(w.Label19->text(), "50.00元");
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
        EXPECT_TRUE(w.PageControl1->isTabVisible(0));
        // 30 days after the fixed date of 2026-12-20. This is the end date offered for a long-term
        // rental; the day rental saved here ends on its first day instead.
        EXPECT_EQ(w.DateEdit2->date(), QDate(2027, 1, 19));
        shoot(w, "xzyg");
        w.Edit3->setText("洗澡");
        w.BitBtn1->click();
        return d.result();
    });
    desk->pickLocker();
    EXPECT_TRUE(msgs->empty()) << msgs->lastText().toStdString();
    EXPECT_EQ(locker("A1", "临时出租").toInt(), 1);
    EXPECT_EQ(panel->valueText(39), "A1");
    EXPECT_EQ(panel->valueText(40), "2026-12-20");
    // A day rental on its own day is not a locker to renew.
    EXPECT_FALSE(panel->valueText(43).contains("该衣柜已经到期")) << panel->valueText(43).toStdString();
    // The whole slip in order: title, number, name, member, deposit, type or rent, start, end,
    // phone, address. Other tests pick lines by these positions, so a line added in the middle
    // shifts them too.
    EXPECT_EQ(lastSlip(), QStringList({"出租衣柜", "衣柜编号:A1", "衣柜名称:A1衣柜", "租用会员:张三(001)",
                                       "衣柜押金:50.00元", "出租类型:临时租用", "起始日期:2026-12-20",
                                       "结束日期:2026-12-20", "电话:010-1234", "地址:人民路1号"}));
    // Without this the rental's slip would still be open and the check for no slip after the
    // return would fail.
    closePreviews();
    modal->on("hytgForm", [&](QDialog& d) {
        auto& w = static_cast<ThytgForm&>(d);
        EXPECT_EQ(w.Label7->text(), "A1衣柜");
        EXPECT_EQ(w.Label9->text(), "张三");
        w.BitBtn1->click();
        return d.result();
    });
    desk->N41Click();
    EXPECT_EQ(panel->valueText(39), "");
    EXPECT_EQ(locker("A1", "状态").toString(), "可用");
    // The ledger keeps both the rental and the return as rows. The return has to offset the 50.00
    // yuan taken, 5000 in cents, so the deposits add up to 0.
    EXPECT_EQ(scalar("select sum([押金]) from [衣柜出租]").toLongLong(), 0);
    EXPECT_TRUE(openPreviews().empty());   // no slip for a return
    // The rental and the return name who took and gave back the money (the shift statement counts them so).
    EXPECT_EQ(scalar("select count(*) from [衣柜出租] where [操作员]=:o", {{"o", session->operatorName()}}).toInt(), 2);
}

TEST_F(LockerWindows, PanelLongTermRentalRenewalAndLateBreakage) {
    presenter->showMember("001");
    // A3 breaks while the picker is open: refused at save.
    modal->on("xzygForm", [&](QDialog& d) {
        auto& w = static_cast<TxzygForm&>(d);
        w.PageControl1->setCurrentWidget(w.TabSheet2);
        // The search matches part of a number: 3 finds A3.
        w.Edit1->setText("3");
        EXPECT_EQ(shown(w.ADODS_ygsz, "衣柜编号"), QStringList({"A3"}));
        // Changed in the table only, so the open list still offers A3 and the save has to look at
        // the locker's present status.
        db::Query::run(conn(), "update [衣柜设置] set [状态]='损坏' where [衣柜编号]='A3'");
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), rt::kNotFree);
        // All lockers are listed when asked for, but only a free one is rented.
        w.CheckBox1->click();
        // The search for 3 still applies, so the broken A3 is the one row; clearing the search
        // then brings up all three lockers.
        EXPECT_EQ(shown(w.ADODS_ygsz, "衣柜编号"), QStringList({"A3"}));
        w.Edit1->clear();
        EXPECT_EQ(w.ADODS_ygsz.recordCount(), 3);
        w.DBGrid1->setCurrentIndex(w.ADODS_ygsz.index(0, 1));
        // Setting the index from code is not a click, so the click handler is called as well.
        w.DBGrid1CellClick();
        w.CurrencyEdit1->setText("100");
        // Rent 100.00 plus the deposit of 50.00.
        EXPECT_EQ(w.Label13->text(), "150.00元");
        w.Edit2->setText(" 一个月 ");
        w.BitBtn1->click();
        return d.result();
    });
    desk->pickLocker();
    EXPECT_EQ(locker("A1", "到期日期").toString(), "2027-01-19");
    EXPECT_EQ(panel->valueText(40), "2027-01-19");
    // Positions 5 to 7 hold the rent and the two dates; a long-term slip has the rent where a day
    // rental has its type.
    EXPECT_EQ(lastSlip().mid(5, 3), QStringList({"收费租金:100.00元", "起始日期:2026-12-20", "结束日期:2027-01-19"}));
    closePreviews();

    modal->on("ygxfForm", [&](QDialog& d) {
        auto& w = static_cast<TygxfForm&>(d);
        EXPECT_EQ(w.Label7->text(), "A1衣柜");
        EXPECT_EQ(w.Label10->text(), "2027-01-19");
        // The renewal runs on from the old end date, not from today: 2027-01-19 to 2027-04-19, as
        // the slip below repeats.
        EXPECT_EQ(w.DateEdit1->date(), QDate(2027, 4, 19));
        shoot(w, "ygxf");
        w.CurrencyEdit1->setText("50");
        w.Edit1->setText("续");
        w.BitBtn1->click();
        return d.result();
    });
    desk->N40Click();
    // The renewal is added to the rent in the rental's own row: 100.00 plus 50.00 is 15000 in
    // cents.
    EXPECT_EQ(scalar("select [租金] from [衣柜出租]").toLongLong(), 15000);
    EXPECT_EQ(panel->valueText(40), "2027-04-19");
    EXPECT_EQ(lastSlip().mid(0, 1) + lastSlip().mid(5, 3),
              QStringList({"衣柜续费", "续费金额:50.00元", "起始日期:2027-01-19", "结束日期:2027-04-19"}));
}

TEST_F(LockerWindows, PickerRentsTheRowMovedToWithTheArrowKeys) {
    presenter->showMember("001");
    modal->on("xzygForm", [&](QDialog& d) {
        auto& w = static_cast<TxzygForm&>(d);
        w.CheckBox2->setChecked(false);
        w.DBGrid1->setFocus();
        // One step down from A1 is A3, since the broken A2 is not listed. No click handler is
        // called here, so the labels have to follow the current row by themselves.
        QTest::keyClick(w.DBGrid1, Qt::Key_Down);
        EXPECT_EQ(w.Label15->text(), "A3");
        EXPECT_EQ(w.Label10->text(), "A3");
        w.BitBtn1->click();
        return d.result();
    });
    desk->pickLocker();
    EXPECT_EQ(locker("A3", "状态").toString(), "已租");
    EXPECT_EQ(locker("A1", "状态").toString(), "可用");
}

TEST_F(LockerWindows, EnrolmentStagesALongTermLocker) {
    modal->on("xzygForm", [&](QDialog& d) {
        auto& w = static_cast<TxzygForm&>(d);
        // A day rental is not offered during enrolment, so the picker opens on the long-term page.
        EXPECT_FALSE(w.PageControl1->isTabVisible(0));
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
        w.CheckBox2->setChecked(false);
        w.CurrencyEdit1->setText("80");
        w.BitBtn1->click();
        return d.result();
    });
    // Returns the number of the locker chosen, or an empty string when the window is left without
    // saving.
    EXPECT_EQ(picker->runForEnrolment("009", "新会员", "月卡"), "A1");
    EXPECT_EQ(scalar("select [衣柜编号] from [临时衣柜出租]").toString(), "A1");
    // The amount typed as 80 yuan is stored in cents.
    EXPECT_EQ(scalar("select [租金] from [临时衣柜出租]").toLongLong(), 8000);
    // Staging writes to 临时衣柜出租 alone; the locker itself still counts as free.
    EXPECT_EQ(locker("A1", "状态").toString(), "可用");
    EXPECT_TRUE(openPreviews().empty());
    // Leaving without saving stages nothing new.
    modal->on("xzygForm", [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(picker->runForEnrolment("009", "新会员", "月卡"), "");
}

TEST_F(LockerWindows, NoFreeLockerMeansNothingToSave) {
    db::Query::run(conn(), "update [衣柜设置] set [状态]='占用'");
    presenter->showMember("001");
    modal->on("xzygForm", [&](QDialog& d) {
        auto& w = static_cast<TxzygForm&>(d);
        EXPECT_EQ(w.ADODS_ygsz.recordCount(), 0);
        w.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), rt::kNoLocker);
        // A search that lists nothing leaves nothing chosen either.
        db::Query::run(conn(), "update [衣柜设置] set [状态]='可用'");
        // The window has not seen the change in the table yet; after the reopen all three lockers
        // are free and listed.
        w.ADODS_ygsz.reopen();
        w.Edit1->setText("A");
        EXPECT_EQ(w.Label15->text(), "A1");
        w.Edit1->setText("Z");
        // The label has to be emptied along with the list. If A1 stayed chosen, the save below
        // would rent a locker that is no longer shown.
        EXPECT_EQ(w.Label15->text(), "");
        w.BitBtn1->click();
        return d.result();
    });
    desk->pickLocker();
    EXPECT_EQ(msgs->lastText(), rt::kNoLocker);
    EXPECT_EQ(count("衣柜出租"), 0);
}

TEST_F(LockerWindows, ManagementWindowActsOnItsCurrentLocker) {
    addLocker("B1", {{"状态", "已租"}, {"会员卡号", "001"}, {"会员姓名", "张三"}, {"到期日期", "2027-01-01"}});
    // There is no where clause, so this must run before member 002 is added; otherwise both
    // members would hold B1.
    db::Query::run(conn(), "update [会员信息] set [衣柜编号]='B1'");
    addMember(conn(), "002", {{"会员姓名", "李四"}});
    // Ledger rows on the first and on the last day of a period, and outside it.
    for (const char* at : {"2026-12-01 00:00:00", "2026-12-05 23:59:59", "2026-12-06 00:00:00"})
        insertRow(conn(), "衣柜出租", {{"会员卡号", "001"}, {"衣柜编号", "A9"}, {"登记日期", at}, {"出租状态", "租用"},
                                     {"租金", 1000}, {"押金", 5000}});
    TygglForm w(*session, rent.get(), renew.get(), giveBack.get());
    auto select = [&](const QString& number) {
        const int r = shown(w.ADODS_ygzt, "衣柜编号").indexOf(number);
        // A fatal assertion inside a lambda leaves only the lambda, so the test carries on after a
        // locker is not found.
        ASSERT_GE(r, 0) << number.toStdString();
        w.DBGrid1->setCurrentIndex(w.ADODS_ygzt.index(r, w.ADODS_ygzt.fieldIndex("衣柜编号")));
        w.DBGrid1CellClick();
    };
    modal->on("ygglForm", [&](QDialog&) {
        auto* delegate = qobject_cast<ui::GridDelegate*>(w.DBGrid1->itemDelegate());
        EXPECT_TRUE(delegate && delegate->variant() == ui::GridVariant::ColouredState);
        // The fixture's three lockers and B1.
        EXPECT_EQ(w.ADODS_ygzt.recordCount(), 4);
        shoot(w, "yggl");
        select("A1");
        EXPECT_TRUE(w.SpeedButton1->isEnabled());
        EXPECT_FALSE(w.SpeedButton2->isEnabled());
        msgs->clear();
        // The buttons are disabled for a free locker, so the handlers are called directly: they
        // have to refuse by themselves, whatever the buttons show.
        w.SpeedButton2Click();
        w.SpeedButton3Click();
        select("B1");
        EXPECT_FALSE(w.SpeedButton1->isEnabled());
        w.SpeedButton1Click();
        select("A2");   // broken: the buttons stay as they were
        EXPECT_FALSE(w.SpeedButton1->isEnabled());
        w.SpeedButton1Click();
        // A locker reached with the arrow keys sets them as a click does.
        select("A1");
        w.DBGrid1->setFocus();
        // Ctrl+End moves to the last row, which is B1. The buttons must change with the current
        // row even though no cell was clicked.
        QTest::keyClick(w.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(w.ADODS_ygzt.text(w.DBGrid1->currentIndex().row(), "衣柜编号"), "B1");
        EXPECT_FALSE(w.SpeedButton1->isEnabled());
        EXPECT_TRUE(w.SpeedButton2->isEnabled());
        EXPECT_TRUE(w.SpeedButton3->isEnabled());
        // The first two come from the free A1, then one from the rented B1 and one from the broken
        // A2.
        EXPECT_EQ(msgs->texts(), QStringList({rt::kNotRentedRenew, rt::kNotRentedReturn, rt::kNotRentable,
                                              rt::kNotRentable}));

        // Renting A3 to 李四 through the rent dialog and the member picker.
        select("A3");
        modal->on("czygForm", [&](QDialog& d) {
            auto& f = static_cast<TczygForm&>(d);
            EXPECT_EQ(f.Label14->text(), "A3");
            EXPECT_EQ(f.Label17->text(), "50.00元");
            msgs->clear();
            // Saving without a member is refused and leaves the dialog open, so the same handler
            // can go on to choose one.
            f.BitBtn1->click();
            EXPECT_EQ(msgs->lastText(), rt::kNoMember);
            modal->on("TxzjsrForm", [](QDialog& p) {
                auto& s = static_cast<frontdesk::TxzjsrForm&>(p);
                s.Edit1->setText("李四");
                s.BitBtn1->click();
                return p.result();
            });
            // With the keys: Enter in the card box reaches the search button,
            // Enter there picks, and the keys go on to the rental.
            QTest::keyClick(f.Edit1, Qt::Key_Return);
            EXPECT_EQ(f.focusWidget(), f.SpeedButton1);
            QTest::keyClick(f.SpeedButton1, Qt::Key_Return);
            EXPECT_EQ(f.Label4->text(), "李四");
            // Once a member is picked the card box is locked, so the number can no longer drift
            // from the name shown.
            EXPECT_TRUE(f.Edit1->isReadOnly());
            EXPECT_EQ(f.focusWidget(), f.DateEdit1);
            f.CheckBox1->setChecked(false);
            shoot(f, "czyg");
            f.BitBtn1->click();
            return d.result();
        });
        w.SpeedButton1Click();
        EXPECT_EQ(locker("A3", "会员卡号").toString(), "002");
        // Member 002 was added without a card type, and the locker takes that over as empty text.
        EXPECT_EQ(locker("A3", "会员类型").toString(), "");
        EXPECT_FALSE(w.SpeedButton1->isEnabled());   // the current row is the rented A3 now
        // The three rows from early December lie outside today, so only the rental of A3 counts.
        EXPECT_EQ(w.ADOQ_ygcz.recordCount(), 1);     // today's ledger, reopened
        EXPECT_EQ(scalar("select [操作员] from [衣柜出租] where [衣柜编号]='A3'").toString(), session->operatorName());

        // Returning B1 from here.
        select("B1");
        modal->on("hytgForm", [](QDialog& d) {
            auto& f = static_cast<ThytgForm&>(d);
            EXPECT_EQ(f.Label7->text(), "B1衣柜");
            f.BitBtn1->click();
            return d.result();
        });
        w.SpeedButton3Click();
        // The return clears the number from the member's row too, not just from the locker.
        EXPECT_EQ(scalar("select [衣柜编号] from [会员信息] where [会员卡号]='001'").toString(), "");

        // The state page narrowed, then printed with the status chosen.
        w.ComboBox1->setCurrentText("已租");
        w.BitBtn1Click();
        // B1 was returned above, which leaves A3 as the only rented locker.
        EXPECT_EQ(shown(w.ADODS_ygzt, "衣柜编号"), QStringList({"A3"}));
        EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);   // the locker the actions take, shown
        // One print button serves both pages: the state report while the first page is in front,
        // the ledger report once the second one is.
        w.SpeedButton4Click();
        keepPdf(openPreviews().back()->pages(), "ygzttj");
        const QStringList page = lastSlip();
        EXPECT_TRUE(page.contains("衣柜状态统计"));
        EXPECT_TRUE(page.contains("衣柜状态：已租"));
        EXPECT_TRUE(page.contains("备    注"));
        EXPECT_TRUE(page.contains("记录数：1"));
        closePreviews();

        // The ledger of 1 to 5 December holds both end days; its report the sums.
        w.PageControl1->setCurrentIndex(1);
        w.DateEdit1->setDate(QDate(2026, 12, 1));
        w.DateEdit2->setDate(QDate(2026, 12, 5));
        w.BitBtn2Click();
        EXPECT_EQ(w.ADOQ_ygcz.recordCount(), 2);
        w.DateEdit2->setDate(QDate(2026, 12, 31));   // not fetched yet
        w.SpeedButton4Click();
        keepPdf(openPreviews().back()->pages(), "ygczjl");
        const QStringList ledger = lastSlip();
        // The report names the period its rows were fetched for. The end date changed just above
        // must not appear, or the heading would claim days that the rows do not cover.
        EXPECT_TRUE(ledger.contains("登记日期：2026-12-01 至 2026-12-05"));
        EXPECT_TRUE(ledger.contains("记录数：2"));
        // Sums of the two rows fetched: rent 2 x 10.00 is 20.00 and deposit 2 x 50.00 is 100.00.
        EXPECT_TRUE(ledger.contains("20.00"));
        EXPECT_TRUE(ledger.contains("100.00"));
        closePreviews();
        w.ComboBox2->setCurrentText("退柜");
        w.BitBtn2Click();
        // The period now runs to 31 December and so takes in today; the type 退柜 leaves out the
        // rentals.
        EXPECT_EQ(w.ADOQ_ygcz.recordCount(), 1);   // the return of B1 today
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_FALSE(w.ADODS_ygzt.isOpen());
    EXPECT_FALSE(w.ADOQ_ygcz.isOpen());
}

TEST_F(LockerWindows, ReceiptPaperAndLayouts) {
    // The slip needs no window or member here: the connection supplies phone and address, and the
    // rental is filled in by hand before the document is built.
    TczygreportForm slip(conn());
    Rental r;
    r.card = "001";
    r.name = "张三";
    r.locker = "A1";
    r.lockerName = "A1衣柜";
    r.deposit = Money::fromYuan(50);
    // 12050 cents has to print as 120.50, keeping the trailing zero.
    r.rent = Money::fromCents(12050);
    r.from = QDate(2026, 12, 20);
    r.until = QDate(2027, 1, 19);
    slip.fillRental(r);
    EXPECT_EQ(slip.QRLabel(6), "收费租金:120.50元");
    const auto doc = slip.document();
    EXPECT_DOUBLE_EQ(doc.setup().pageSize().width(), 58);
    EXPECT_DOUBLE_EQ(doc.setup().pageSize().height(), 80.4);
    EXPECT_DOUBLE_EQ(doc.setup().margins.right(), 5);
    const auto pages = doc.layout();
    ASSERT_EQ(pages.size(), 1u);
    keepPdf(pages, "czygreport");
    // Ten lines have to fit on the single page, so the address, at position 9, is the last one.
    EXPECT_EQ(pages[0].textList().size(), 10);
    EXPECT_EQ(pages[0].textList().value(9), "地址:人民路1号");
}

} // namespace
