/*
 * Exercises check-in at the front desk from the outside: a test puts a member on display or swipes
 * a card, runs the desk's handler, then compares the database rows, the panel's values and the
 * recorded messages. The confirmation window is modal, so its answer has to be registered before
 * the click that opens it. The attended path goes through that window, while the unattended path
 * records straight from a card number. Ticket and text message follow a recorded visit and are
 * checked through the open previews and a scripted gateway. The shared member starts with two
 * visits, so longer tests refill the card.
 */
#include "data/settings.h"
#include "frontdesk/hydj.h"
#include "frontdesk/memberpanel.h"
#include "data/member.h"
#include "frontdesk/memberpresenter.h"
#include "frontdesk/skdjreport.h"
#include "platform/db/error.h"
#include "platform/net/gbk.h"
#include "platform/report/mypreview.h"
#include "platform/report/printing.h"
#include "platform/report/render.h"
#include "reminders/smsservice.h"
#include "support/frontdesk.h"
#include "support/fixtures.h"
#include "support/previews.h"
#include "support/printserver.h"

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::frontdesk;
namespace txt = velmo::frontdesk::checkin_text;

// Lets a failed comparison print the text itself. It stands outside the unnamed namespace because
// the test library finds it by argument-dependent lookup, which searches the global namespace
// where QString lives.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The gateway reply the tests script for an accepted text message.
const QString kOk = QStringLiteral("操作成功");


// Adds the check-in desk and the member presenter to the shared front-desk fixture. Both work on
// the same panel, so what one test step displays is what the next click acts on.
class CheckInWindowTest : public FrontDeskTest {
protected:
    // The member has two visits left and no opening date yet. The first check-in therefore also
    // opens the card, which is why the notice and the date checks below speak of an opening.
    void SetUp() override {
        FrontDeskTest::SetUp();
        desk = std::make_unique<CheckInDesk>(*session, *panel, *sms);
        presenter = std::make_unique<MemberPresenter>(*dm, *panel);
        addCardType(conn(), "次卡", {{"有效次数", 10}, {"有效天数", 30}});
        addMember(conn(), "001", {{"会员姓名", "张三"}, {"会员类型", "次卡"}, {"有效次数", 2}, {"移动电话", "13912345678"}});
    }
    // The presenter and the desk were built on objects of the base fixture, so they go before the
    // base tears those down.
    void TearDown() override {
        presenter.reset();
        desk.reset();
        FrontDeskTest::TearDown();
    }
    // The member on display, as the lookup leaves it; a card nobody has is
    // shown as a member deleted while on display.
    void show(const QString& card) {
        if (data::memberExists(conn(), card)) presenter->showMember(card);
        else showDeletedMember(conn(), *presenter, card);
    }
    // Answers the confirmation window with "确定" (1) or "取消" (0), keeping its notice.
    void answerWindow(bool ok) {
        // The handler runs later, inside the click, so ok is captured by value. It reads the
        // notice and the picture before pressing a button, and returns the result that button left
        // in the dialog.
        modal->on("ThydjForm", [this, ok](QDialog& d) {
            auto& w = static_cast<ThydjForm&>(d);
            shownNotice = w.Memo1->toPlainText();
            // isVisibleTo asks whether the picture would show if the window did, so the answer
            // does not depend on the window being on screen.
            photoShown = w.Image2->isVisibleTo(&w);
            (ok ? w.BitBtn1 : w.BitBtn2)->click();
            return d.result();
        });
    }
    // Touches just the third switch, the one for check-in messages; the other two stay off.
    void switchSms(bool on) { ASSERT_TRUE(sms->saveSwitches({false, false, on}).ok()); }
    void logIn() { logInSms(); }
    // Counts the visit rows of all members, so a visit booked on a wrong card would show here too.
    int visits() { return count("会员登记"); }
    // Reads the stored row rather than the panel, so a test can tell a wrong write from a stale
    // display. The column name is pasted into the statement and must be a plain literal.
    QVariant member(const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]='001'");
    }
    std::unique_ptr<CheckInDesk> desk;
    std::unique_ptr<MemberPresenter> presenter;
    // Filled by the handler of answerWindow; stays empty as long as no window was answered.
    QString shownNotice;
    bool photoShown = false;
};

TEST_F(CheckInWindowTest, ConfirmationWindowLayout) {
    ThydjForm w;
    EXPECT_EQ(w.windowTitle(), "会员登记");
    EXPECT_EQ(w.size(), QSize(639, 274));
    EXPECT_TRUE(w.Memo1->isReadOnly());
    EXPECT_EQ(w.GroupBox1->title(), "会员照片");
    EXPECT_EQ(w.GroupBox2->title(), "会员提醒内容");
    EXPECT_EQ(w.Label1->text(), "您确定是否要进行会员登记，点击“确定”按钮");
    EXPECT_EQ(w.Label2->text(), "进行登记，否则点“退出”按钮。");
    EXPECT_EQ(w.BitBtn1->text(), "确定");
    EXPECT_EQ(w.BitBtn2->text(), "取消");

    // With neither photo nor notice the placeholder picture stays and the memo says there is
    // nothing to remind of, pushed down by five line breaks.
    w.prepare(QString(), QString());
    EXPECT_EQ(w.Memo1->toPlainText(), "\n\n\n\n\n无提醒内容");
    EXPECT_TRUE(w.Image1->isVisibleTo(&w));
    EXPECT_FALSE(w.Image2->isVisibleTo(&w));

    // A real image file is needed here: the window decides between photo and placeholder by
    // whether the path leads to a picture.
    const QString photo = home->file("me.png");
    QImage img(60, 80, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(photo));
    w.prepare(photo, "该会员今天过生日。\n");
    // prepare puts one line break before the notice and keeps the rest as given, so a single break
    // at the end stays single.
    EXPECT_EQ(w.Memo1->toPlainText(), "\n该会员今天过生日。\n");
    EXPECT_FALSE(w.Image1->isVisibleTo(&w));
    EXPECT_TRUE(w.Image2->isVisibleTo(&w));
    // A photo path whose file is gone shows the placeholder again.
    w.prepare(home->file("gone.png"), QString());
    EXPECT_TRUE(w.Image1->isVisibleTo(&w));

    // Runs on request only and checks nothing; it saves a picture of the window with a long notice
    // for a person to look at.
    if (qEnvironmentVariableIsSet("VELMO_SCREENSHOTS")) {
        w.prepare(QString(), QStringLiteral("该会员的生日 12-22 快到了。\n该会员还有5天到期，请及时续费！\n\n该会员还未开卡，首次登记时间为开卡时间。"));
        w.show();
        QApplication::processEvents();
        w.grab().save(qEnvironmentVariable("VELMO_SCREENSHOTS") + "/hydj.png");
    }
}

TEST_F(CheckInWindowTest, ConfirmedCheckInRecordsAndUpdatesThePanel) {
    show("001");
    // The spy has to exist before the click, since it records just the signals emitted after its
    // creation.
    QSignalSpy changed(dm.get(), &data::TqelvoDMForm::memberChanged);
    answerWindow(true);
    EXPECT_TRUE(desk->BitBtn5Click());
    // The first line break comes from prepare, the second belongs to the notice: the opening
    // reminder is set off by a blank line even when nothing precedes it.
    EXPECT_EQ(shownNotice, "\n\n该会员还未开卡，首次登记时间为开卡时间。");
    EXPECT_FALSE(photoShown);
    EXPECT_EQ(visits(), 1);
    EXPECT_EQ(msgs->texts(), QStringList{txt::kSuccess});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
    EXPECT_EQ(msgs->last().caption, "提示信息");
    // One visit made, and 2 - 1 = 1 left. The card opens today, 2026-12-20, and thirty days later
    // is 2027-01-19.
    EXPECT_EQ(panel->valueText(29), "1次");
    EXPECT_EQ(panel->valueText(32), "1次");
    EXPECT_EQ(panel->valueText(33), "2026-12-20");
    EXPECT_EQ(panel->valueText(34), "2027-01-19");
    EXPECT_EQ(dm->ADODS_tmphydj.recordCount(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "001");
    EXPECT_TRUE(openPreviews().empty());   // "打印小票" unticked
    EXPECT_EQ(fake->requestCount(), 0);    // SMS switched off
}

TEST_F(CheckInWindowTest, CancelRecordsNothing) {
    show("001");
    answerWindow(false);
    EXPECT_FALSE(desk->BitBtn5Click());
    EXPECT_EQ(visits(), 0);
    EXPECT_TRUE(msgs->empty());
}

TEST_F(CheckInWindowTest, RefusedCheckShowsInTheNoticeAndAfterConfirming) {
    // The expiry is set to the fixture's own today, the boundary case: a card is refused on its
    // expiry date already, not from the day after.
    db::Query::run(conn(), "update [会员信息] set [开卡日期]='2026-11-20',[到期日期]='2026-12-20'");
    show("001");
    answerWindow(true);
    EXPECT_FALSE(desk->BitBtn5Click());
    // The refusal does not keep the window from opening. It stands in the notice first and comes
    // as a message once the operator confirms anyway.
    EXPECT_EQ(shownNotice, "\n\n" + txt::kExpired);
    EXPECT_EQ(msgs->texts(), QStringList{txt::kExpired});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
    EXPECT_EQ(visits(), 0);
}

// Another desk takes the member's last visits while this desk's window is
// open: the refusal is shown and the panel shows the row it was decided on.
TEST_F(CheckInWindowTest, ARefusalOnARowAnotherDeskChangedShowsThatRowInThePanel) {
    show("001");
    ASSERT_EQ(panel->valueText(32), "2次");
    modal->on("ThydjForm", [this](QDialog& d) {
        // Runs while the window is open, after the member was displayed with two visits and before
        // the confirmation is handled. The recording must thus decide on the stored row, not on
        // what the panel showed.
        db::Query::run(conn(), "update [会员信息] set [有效次数]=0 where [会员卡号]='001'");
        static_cast<ThydjForm&>(d).BitBtn1->click();
        return d.result();
    });
    EXPECT_FALSE(desk->BitBtn5Click());
    EXPECT_EQ(msgs->texts(), QStringList{txt::kNoVisitsLeft});
    // The refusal also refreshes the panel; without that it would still read two visits beside a
    // message saying none are left.
    EXPECT_EQ(panel->valueText(32), "0次");
    EXPECT_EQ(visits(), 0);
}

TEST_F(CheckInWindowTest, GuardsBeforeTheWindow) {
    // No member on display.
    EXPECT_FALSE(desk->BitBtn5Click());
    EXPECT_EQ(msgs->lastText(), txt::kNoMember);
    EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);

    // An operator without the right.
    insertRow(conn(), "操作人员", {{"操作人员", "小王"}, {"操作密码", ""}});
    // The right is a row per operator, category and function, here present and set to false.
    insertRow(conn(), "工作人员操作权限",
              {{"操作人员", "小王"}, {"系统功能类别", "前台操作"}, {"系统功能名称", "学员登记"}, {"操作权限", false}});
    session->setOperator("小王");
    show("001");
    msgs->clear();
    EXPECT_FALSE(desk->BitBtn5Click());
    EXPECT_EQ(msgs->texts(), QStringList{"对不起，您无权进行学员登记操作！"});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    // The right is checked before the window opens, so an operator without it is not asked to
    // confirm first.
    EXPECT_TRUE(modal->opened().empty());

    // Granted: the visit carries the operator's name.
    db::Query::run(conn(), "update [工作人员操作权限] set [操作权限]=1");
    answerWindow(true);
    msgs->clear();
    EXPECT_TRUE(desk->BitBtn5Click());
    // Reads without a condition because this is the first visit recorded in the test; the refused
    // attempts above left no row.
    EXPECT_EQ(scalar("select [操作员] from [会员登记]").toString(), "小王");

    // The card vanished while on display: the panel clears.
    show("999");
    msgs->clear();
    EXPECT_FALSE(desk->BitBtn5Click());
    EXPECT_EQ(msgs->texts(), QStringList{txt::kUnknownCard});
    EXPECT_FALSE(panel->hasMember());
}

TEST_F(CheckInWindowTest, TicketWhenTicked) {
    db::Query::run(conn(), "update [用户信息] set [用户名称]='Velmo健身俱乐部',[联系地址]='人民路1号',[联系电话]='010-12345678'");
    show("001");
    panelControl<QCheckBox>(*panel, "CheckBox1")->setChecked(true);
    // The clock is set before the click because the ticket prints the moment of the visit. The
    // seconds are dropped: 09:05:30 prints as 09:05.
    fixNow("2026-12-20 09:05:30");
    answerWindow(true);
    ASSERT_TRUE(desk->BitBtn5Click());
    const auto previews = openPreviews();
    ASSERT_EQ(previews.size(), 1u);
    ASSERT_EQ(previews[0]->pageCount(), 1);
    // The ticket shows the member after the visit: one swipe in total, one of two visits left, and
    // the expiry just set by opening the card.
    EXPECT_EQ(previews[0]->pages()[0].textList(),
              QStringList({"Velmo健身俱乐部", "会员卡号：001", "会员姓名：张三", "会员类型：次卡",
                           "本次刷卡：2026-12-20 09:05", "累计刷卡：1次", "剩余次数：1次",
                           "到期日期：2027-01-19", "登 记 人：超级用户", "地址：人民路1号",
                           "电话：010-12345678"}));
    EXPECT_EQ(previews[0]->pages()[0].size(), QSizeF(58, 80));
}

TEST_F(CheckInWindowTest, SmsAfterTheVisitNeverUndoesIt) {
    show("001");
    switchSms(true);
    answerWindow(true);
    // Logged out: the reminder after the success message; the visit stays.
    EXPECT_TRUE(desk->BitBtn5Click());
    // The order matters: success is reported first, so the reminder about the login reads as a
    // separate matter and not as a failed check-in.
    EXPECT_EQ(msgs->texts(), QStringList({txt::kSuccess, "请先登录再发短信！"}));
    EXPECT_EQ(visits(), 1);

    // Logged in: the text goes to the member's mobile; the count goes down by one.
    logIn();
    // The reply is queued before the click because the message is sent within it.
    fake->push(ScriptedReply::xml(kOk));
    fixNow("2026-12-20 09:05:00");
    msgs->clear();
    answerWindow(true);
    EXPECT_TRUE(desk->BitBtn5Click());
    EXPECT_EQ(msgs->texts(), QStringList({txt::kSuccess, "短信发送成功！"}));
    EXPECT_EQ(lastSmsContent(), "学员：张三(001)于12月20日 09:05上课登记，勿念【Velmo健身】");
    EXPECT_TRUE(fake->last().body.contains("mobile=13912345678"));
    EXPECT_EQ(sms->messagesLeft(), "49");

    // A gateway refusal is shown; the visit stays.
    db::Query::run(conn(), "update [会员信息] set [有效次数]=5");
    fake->push(ScriptedReply::xml("余额不足"));
    msgs->clear();
    answerWindow(true);
    EXPECT_TRUE(desk->BitBtn5Click());
    // The gateway's own words are passed on with an exclamation mark added.
    EXPECT_EQ(msgs->texts(), QStringList({txt::kSuccess, "余额不足！"}));
    EXPECT_EQ(visits(), 3);
}

TEST_F(CheckInWindowTest, DatabaseErrorShowsTheEngineTextAndLeavesNoVisit) {
    show("001");
    // Fails the statement that raises the member's swipe count, so the error strikes in the middle
    // of recording rather than at its start.
    conn().setFaultHook([](const QString& sql) {
        if (sql.contains("set [刷卡次数]")) throw db::DbError(QStringLiteral("disk I/O error"));
    });
    answerWindow(true);
    // As the button runs it: through the application's guard, which shows the error.
    bool recorded = true;
    QMetaObject::invokeMethod(qApp, [&] { recorded = desk->BitBtn5Click(); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorded);   // the handler never returned
    // Removed before the checks, which run statements on the same connection.
    conn().setFaultHook({});
    // The engine's English text is replaced by a sentence the operator can act on.
    EXPECT_EQ(msgs->texts(), QStringList{"读写磁盘时出错，请检查磁盘。"});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    // Neither the visit nor the opening date may remain: the recording is kept as a whole or not
    // at all.
    EXPECT_EQ(visits(), 0);
    EXPECT_TRUE(member("开卡日期").isNull());
}

TEST_F(CheckInWindowTest, UnattendedCheckIn) {
    // Accepted: no window and no message at all.
    EXPECT_TRUE(desk->unattendedCheckIn("001"));
    EXPECT_TRUE(modal->opened().empty());
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(visits(), 1);
    EXPECT_FALSE(desk->lastAskedForSmsLogin());

    // SMS on and logged in: sent, but the reply is not shown.
    switchSms(true);
    logIn();
    fake->push(ScriptedReply::xml(kOk));
    EXPECT_TRUE(desk->unattendedCheckIn("001"));
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(sms->messagesLeft(), "49");

    // Used up now: the refusal shows at once as a warning.
    EXPECT_EQ(member("有效次数").toInt(), 0);
    EXPECT_FALSE(desk->unattendedCheckIn("001"));
    EXPECT_EQ(msgs->texts(), QStringList{txt::kNoVisitsLeft});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
    EXPECT_EQ(visits(), 2);

    // Logged out: the login reminder is the one message shown.
    sms->logout();
    // Refilled so that the check-in itself succeeds and the missing login is the one thing left to
    // report.
    db::Query::run(conn(), "update [会员信息] set [有效次数]=5");
    msgs->clear();
    EXPECT_TRUE(desk->unattendedCheckIn("001"));
    // No success message comes with it, unlike at the attended desk, where the same situation
    // shows two messages.
    EXPECT_EQ(msgs->texts(), QStringList{"请先登录再发短信！"});
    EXPECT_TRUE(desk->lastAskedForSmsLogin());
}

TEST_F(CheckInWindowTest, SwipeOnAnUnattendedDeskChecksIn) {
    presenter->setUnattendedCheckIn([this](const QString& card) { return desk->unattendedCheckIn(card); });
    // The switch lives in the database. The test turns it off again further down, and the same
    // presenter follows without being rebuilt.
    db::Query::run(conn(), "update [其它设置] set [无人值守]=1");
    auto swipe = [this](const QString& card) {
        // Imitates a card reader: the number appears in the box, then Return.
        cardBox(*panel)->setText(card);
        QTest::keyClick(cardBox(*panel), Qt::Key_Return);
    };

    // The blanks around the number are dropped before the lookup, as the card on the panel shows.
    swipe(" 001 ");
    EXPECT_TRUE(msgs->empty()) << msgs->texts().join('|').toStdString();
    EXPECT_EQ(visits(), 1);
    EXPECT_EQ(panel->card(), "001");
    // The panel shows the member as the visit left it.
    EXPECT_EQ(panel->valueText(29), "1次");
    EXPECT_EQ(panel->valueText(32), "1次");
    EXPECT_EQ(panel->valueText(33), "2026-12-20");
    EXPECT_EQ(panel->valueText(36).left(16), "2026-12-20 10:00");
    EXPECT_EQ(dm->ADODS_tmphydj.recordCount(), 1);
    // The box is emptied after an accepted swipe, ready for the next card.
    EXPECT_TRUE(cardBox(*panel)->text().isEmpty());

    // Refused: the warning, nothing recorded, the card number stays in the box.
    db::Query::run(conn(), "update [会员信息] set [会员状态]='禁用'");
    swipe("001");
    EXPECT_EQ(msgs->texts(), QStringList{txt::kDisabled});
    EXPECT_EQ(visits(), 1);
    EXPECT_EQ(cardBox(*panel)->text(), "001");

    // An attended desk only looks the member up.
    db::Query::run(conn(), "update [会员信息] set [会员状态]='可用'");
    db::Query::run(conn(), "update [其它设置] set [无人值守]=0");
    msgs->clear();
    swipe("001");
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(visits(), 1);
}

TEST_F(CheckInWindowTest, AnUnattendedDeskNeverOpensTheTicketsPreview) {
    // The preview would take the next swipe: without a printer the ticket is
    // dropped with a notice, and the next swipe still checks in.
    NoPrintServer noPrinters;
    presenter->setUnattendedCheckIn([this](const QString& card) { return desk->unattendedCheckIn(card); });
    db::Query::run(conn(), "update [其它设置] set [无人值守]=1");
    panel->setPrintTicket(true);
    auto swipe = [this](const QString& card) {
        cardBox(*panel)->setText(card);
        QTest::keyClick(cardBox(*panel), Qt::Key_Return);
    };
    swipe("001");
    EXPECT_EQ(visits(), 1);
    EXPECT_TRUE(test::openPreviews().empty());
    EXPECT_EQ(msgs->texts(), QStringList{report::kNoPrinterText});
    swipe("001");
    // The second swipe uses the member's last visit; it arrives at all only because no preview
    // took the keyboard.
    EXPECT_EQ(visits(), 2);
    EXPECT_TRUE(test::openPreviews().empty());
}

TEST_F(CheckInWindowTest, DeleteVisitFromTheList) {
    ASSERT_TRUE(desk->unattendedCheckIn("001"));
    // An hour after the first visit, so the two rows can be told apart by their time.
    fixNow("2026-12-20 11:00:00");
    ASSERT_TRUE(desk->unattendedCheckIn("001"));
    show("001");
    EXPECT_EQ(member("有效次数").toInt(), 0);

    // Not the super user.
    session->setOperator("小王");
    EXPECT_FALSE(desk->N42Click());
    EXPECT_EQ(msgs->texts(), QStringList{txt::kSuperUserOnly});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    session->setOperator(data::kSuperUser);

    // Cancelled at the question.
    msgs->clear();
    msgs->answer(ui::Answer::Cancel);
    EXPECT_FALSE(desk->N42Click());
    EXPECT_EQ(msgs->texts(), QStringList{txt::kConfirmDelete});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Question);
    EXPECT_EQ(msgs->last().buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(visits(), 2);

    // The selected row (newest first in the list) goes; a visit comes back.
    const QModelIndex older = dm->ADODS_tmphydj.index(1, 0);
    panelControl<QTableView>(*panel, "DBGrid1")->setCurrentIndex(older);
    // Read before the deletion, because the list is reloaded by it and row 1 is then gone.
    const qint64 olderId = dm->ADODS_tmphydj.integer(1, "编号");
    msgs->clear();
    EXPECT_TRUE(desk->N42Click());
    EXPECT_EQ(scalar("select count(*) from [会员登记] where [编号]=:b", {{"b", olderId}}).toInt(), 0);
    EXPECT_EQ(visits(), 1);
    // Deleting undoes both counters: visits left go from 0 to 1 and swipes made from 2 to 1.
    EXPECT_EQ(member("有效次数").toInt(), 1);
    EXPECT_EQ(member("刷卡次数").toInt(), 1);
    EXPECT_EQ(panel->valueText(29), "1次");
    EXPECT_EQ(panel->valueText(32), "1次");
    EXPECT_EQ(dm->ADODS_tmphydj.recordCount(), 1);
    EXPECT_EQ(scalar("select [登记时间] from [会员登记]").toString(), "2026-12-20 11:00:00");

    // Deleted meanwhile at another desk: nothing to do, and the list no longer shows it.
    ASSERT_TRUE(desk->unattendedCheckIn("001"));
    ASSERT_EQ(dm->ADODS_tmphydj.recordCount(), 2);
    // Deletes behind the list's back: the row is gone from the table while the list still shows
    // it.
    db::Query::run(conn(), "delete from [会员登记] where [编号]=:b", {{"b", dm->ADODS_tmphydj.integer(0, "编号")}});
    msgs->clear();
    EXPECT_FALSE(desk->N42Click());
    EXPECT_EQ(msgs->texts(), QStringList{txt::kConfirmDelete});
    EXPECT_EQ(dm->ADODS_tmphydj.recordCount(), 1);

    // An empty list: nothing happens after the question.
    CheckIn(*dm, data::kSuperUser).deleteVisit(dm->ADODS_tmphydj.integer(0, "编号"));
    dm->ADODS_tmphydj.reopen();
    msgs->clear();
    EXPECT_FALSE(desk->N42Click());
    EXPECT_EQ(msgs->texts(), QStringList{txt::kConfirmDelete});
}

TEST_F(CheckInWindowTest, TicketDocument) {
    db::Query::run(conn(), "update [用户信息] set [用户名称]='Velmo健身俱乐部',"
                           "[联系地址]='北京市朝阳区建国路八十八号现代城一号楼二十层',[联系电话]='010-12345678'");
    // Filled by hand without a check-in, so the layout can be tested with values of choice. No
    // expiry is set, which leaves the label's value blank.
    RecordedVisit v;
    v.card = "001";
    v.name = "张三";
    v.type = "月卡";
    v.at = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 30));
    v.visits = 12;
    v.remaining = 0;
    v.operatorName = "小王";
    TskdjreportForm t(*dm);
    t.fill(v);
    EXPECT_EQ(t.QRLabel(8), "到期日期：");   // no expiry
    EXPECT_EQ(t.QRLabel(6), "累计刷卡：12次");
    const auto doc = t.document();
    EXPECT_EQ(doc.name(), "上课登记");
    // Left, top, right, bottom: the right margin is wider than the left.
    EXPECT_EQ(doc.setup().margins, QMarginsF(5, 5, 8, 5));
    const auto pages = doc.layout();
    ASSERT_EQ(pages.size(), 1u);
    const auto texts = pages[0].texts();
    // The same eleven lines as on a ticket from the desk. The long address still counts as one
    // text, however many rows it takes.
    ASSERT_EQ(texts.size(), 11u);
    // Lines top to bottom, all inside the slip.
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_GT(texts[i].rect.top(), texts[i - 1].rect.top());
    // The slip is 58 wide with a right margin of 8, so text must end by 50; the 0.01 absorbs
    // rounding.
    for (const auto& tx : texts) EXPECT_LE(tx.rect.right(), 58 - 8 + 0.01) << tx.text.toStdString();
    // 80 is the least height. A long address may make the slip longer, and the last line must
    // still keep the bottom margin of 5.
    EXPECT_GE(pages[0].size().height(), 80);
    EXPECT_LE(texts.back().rect.bottom(), pages[0].size().height() - 5 + 0.01);

    if (qEnvironmentVariableIsSet("VELMO_SCREENSHOTS"))
        report::exportPdf(pages, qEnvironmentVariable("VELMO_SCREENSHOTS") + "/ticket.pdf");
}

} // namespace
