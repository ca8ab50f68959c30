#include "data/cardtype.h"
#include "data/member.h"
#include "members/gjcx.h"
#include "members/hyhk.h"
#include "members/hyxx.h"
#include "members/hyxxreport.h"
#include "members/hyzx.h"
#include "members/tzdqrq.h"
#include "platform/report/render.h"
#include "platform/ui/csv.h"
#include "register_fixture.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace velmo::test {
namespace {

// Without the variable nothing is written, so the calls cost an ordinary run nothing.
void shot(QWidget& w, const char* name) {
    // VELMO_SCREENSHOTS names a folder.
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
    if (!dir.isEmpty()) w.grab().save(dir + '/' + QString::fromUtf8(name) + ".png");
}

class RegisterWindow : public RegisterFixture {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addCardType(conn(), "月卡");
        addCardType(conn(), "次卡");
        addMember(conn(), "A1", {{"会员姓名", "张三"}, {"会员密码", "secret-hash"}, {"开卡日期", "2026-01-01"}});
        addMember(conn(), "A2", {{"会员姓名", "李'四"}, {"会员类型", "次卡"}, {"会员状态", "禁用"}});
        addMember(conn(), "B%", {{"会员姓名", "王五"}, {"会员类型", "次卡"}});
        makeWindow();
    }
    // Dataset row r is taken as grid row r. A card that is not listed leaves the selection as it
    // was, so tick the box for cancelled members before selecting one.
    void select(const QString& card) {
        for (int r = 0; r < w->ADODS_hyxx.recordCount(); ++r)
            if (w->ADODS_hyxx.text(r, "会员卡号") == card) w->DBGrid1->selectRow(r);
    }
};

TEST_F(RegisterWindow, ListsActiveMembersFiltersLiterallyAndHidesThePassword) {
    openRegister([&](members::ThyxxForm& f) {
        shot(f, "register");
        EXPECT_EQ(shown(), QStringList({"A1", "B%"}));
        EXPECT_EQ(f.TreeView1->topLevelItem(0)->text(0), "所有等级");
        EXPECT_EQ(f.TreeView1->topLevelItem(0)->childCount(), 2);
        // The password keeps its column, hidden, and the list never holds A1's hash.
        const int pw = f.ADODS_hyxx.fieldIndex("会员密码");
        EXPECT_EQ(pw, 9);
        EXPECT_TRUE(f.DBGrid1->isColumnHidden(pw));
        EXPECT_TRUE(f.ADODS_hyxx.value(0, "会员密码").isNull());
        EXPECT_TRUE(f.DBGrid1->isColumnHidden(17));   // 衣柜编号, the 18th
        // 移动电话 shows a whole 11-digit number.
        EXPECT_GE(f.DBGrid1->columnWidth(3), f.DBGrid1->fontMetrics().horizontalAdvance("13912345678") + 6);
        f.Edit1->setText("%");
        f.BitBtn1->click();
        EXPECT_EQ(shown(), QStringList({"B%"}));
        // Enter in the card box searches once, among active members only (A2 is disabled).
        f.Edit1->clear();
        f.Edit1->setFocus();
        QTest::keyClicks(f.Edit1, "A");
        QSignalSpy reads(&f.ADODS_hyxx, &QAbstractItemModel::modelReset);
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_EQ(shown(), QStringList({"A1"}));
        EXPECT_EQ(reads.count(), 1);
        f.CheckBox1->click();
        EXPECT_EQ(shown(), QStringList({"A1", "A2", "B%"}));
        // A type node while cancelled members show lists that type in every state.
        f.TreeView1Click(f.TreeView1->topLevelItem(0)->child(1));
        EXPECT_EQ(shown(), QStringList({"A2", "B%"}));
        f.CheckBox1->click();
        EXPECT_EQ(shown(), QStringList({"A1", "B%"}));
    });
}

// The buttons act on the current row (删除会员 asks without naming the member):
// after the opening and after each new filter that row is on show, the first.
TEST_F(RegisterWindow, TheRowTheButtonsActOnIsAlwaysTheOneShown) {
    openRegister([&](members::ThyxxForm& f) {
        auto current = [&] {
            const QModelIndex i = f.DBGrid1->currentIndex();
            return i.isValid() && f.DBGrid1->selectionModel()->isRowSelected(i.row(), {}) ? f.currentCard() : QString();
        };
        EXPECT_EQ(current(), "A1");
        f.CheckBox1->click();
        EXPECT_EQ(current(), "A1");
        f.TreeView1Click(f.TreeView1->topLevelItem(0)->child(1));
        EXPECT_EQ(current(), "A2");
        f.Edit1->setText("B");
        f.BitBtn1->click();
        EXPECT_EQ(current(), "B%");
        // A member cancelled out of the list: the first row left is current.
        f.CheckBox1->click();
        select("B%");
        modal->on("hyzxForm", [](QDialog& d) {
            static_cast<members::ThyzxForm&>(d).BitBtn1->click();
            return d.result();
        });
        f.N1->trigger();
        EXPECT_EQ(shown(), QStringList({"A1"}));
        EXPECT_EQ(current(), "A1");
    });
}

// A member deleted at another desk while the register shows it: each pop-up
// item says "会员卡号不存在！" and the list drops the row.
TEST_F(RegisterWindow, AMemberGoneMeanwhileLeavesTheListWhenADialogFindsIt) {
    openRegister([&](members::ThyxxForm& f) {
        for (QAction* item : {f.N1, f.N2, f.N3}) {
            ASSERT_FALSE(shown().isEmpty());
            const QString card = f.currentCard();
            SCOPED_TRACE(card.toStdString());
            db::Query::run(conn(), "delete from [会员信息] where [会员卡号]=:k", {{"k", card}});
            msgs->clear();
            item->trigger();
            EXPECT_EQ(msgs->lastText(), "会员卡号不存在！");
            EXPECT_FALSE(shown().contains(card));
            if (shown().isEmpty()) {
                f.CheckBox1->click();
            }
        }
    });
}

// The register opens, each time, in its card box: a card typed or swiped at
// once (digits, then Enter) is the search, not keys lost in the card-type tree.
TEST_F(RegisterWindow, OpensInTheCardBoxSoATypedCardSearches) {
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        openRegister([&](members::ThyxxForm& f) {
            ASSERT_EQ(f.focusWidget(), f.Edit1);
            QTest::keyClicks(f.focusWidget(), "B");
            QTest::keyClick(f.focusWidget(), Qt::Key_Return);
            EXPECT_EQ(shown(), QStringList({"B%"}));
        });
    }
}

TEST_F(RegisterWindow, ExportLeavesOutTheCardPassword) {
    QTemporaryDir dir;
    openRegister([&](members::ThyxxForm& f) {
        f.CheckBox1->click();
        modal->on("CsvFileDialog", [&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(dir.filePath("m.csv"));
            return int(QDialog::Accepted);
        });
        f.SpeedButton6->click();
    });
    QFile file(dir.filePath("m.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains("会员密码"));
    EXPECT_FALSE(text.contains("secret-hash"));
    EXPECT_TRUE(text.contains("李'四"));
}

TEST_F(RegisterWindow, CardChangeThroughTheDialogTellsThePanelTheOldCard) {
    QSignalSpy changed(dm.get(), &data::TqelvoDMForm::memberChanged);
    // A1 has a card password: without the question wired nothing happens.
    openRegister([&](members::ThyxxForm& f) {
        select("B%");
        modal->on("hyhkForm", [&](QDialog& d) {
            auto& h = static_cast<members::ThyhkForm&>(d);
            h.Edit1->setText("A1");
            h.BitBtn1->click();
            EXPECT_EQ(msgs->lastText(), "该会员卡号已存在，请输入其它卡号！");
            h.Edit1->setText("C3");
            h.BitBtn1->click();
            return d.result();
        });
        f.N2->trigger();
        EXPECT_EQ(shown(), QStringList({"A1", "C3"}));
        // The member stays the current row under its new number (not the first row).
        EXPECT_EQ(f.currentCard(), "C3");
        EXPECT_TRUE(f.DBGrid1->selectionModel()->isRowSelected(1, {}));
        select("A1");
        f.N2->trigger();
    });
    EXPECT_EQ(modal->opened().size(), 2u);   // the register and one card change
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "B%");
}

TEST_F(RegisterWindow, CardChangeAndCancelDialogsShowTheMemberAsRead) {
    db::Query::run(conn(), "update [会员信息] set [到期日期]='2027-05-06' where [会员卡号]='B%'");
    // Both forms are fetched before they run so that the handlers can compare their labels
    // directly.
    members::ThyhkForm& hk = w->cardChangeForm();
    members::ThyzxForm& zx = w->cancelForm();
    auto texts = [](std::initializer_list<QLabel*> labels) {
        QStringList out;
        for (QLabel* l : labels) out << l->text();
        return out;
    };
    modal->on("hyhkForm", [&](QDialog& d) {
        shot(d, "register-cardchange");
        EXPECT_EQ(texts({hk.Label1, hk.Label2, hk.Label3, hk.Label4, hk.Label5}),
                  QStringList({"B%", "王五", "次卡", "可用", "2027-05-06"}));
        // The label must also be found by its object name and be the same object as the member.
        EXPECT_EQ(d.findChild<QLabel*>("Label5"), hk.Label5);
        return int(QDialog::Rejected);
    });
    // The dialog was rejected, so no new card number comes back.
    EXPECT_EQ(hk.run("B%"), QString());
    modal->on("hyzxForm", [&](QDialog& d) {
        shot(d, "register-cancel");
        EXPECT_EQ(texts({zx.Label1, zx.Label2, zx.Label3, zx.Label4}),
                  QStringList({"王五", "次卡", "可用", "2027-05-06"}));
        // The first choice is preset, so confirming at once cancels the member, as the message and
        // the stored state show.
        EXPECT_TRUE(zx.RadioButton1->isChecked());
        zx.BitBtn1->click();
        return d.result();
    });
    EXPECT_TRUE(zx.run("B%"));
    EXPECT_EQ(msgs->lastText(), "该会员注销成功！");
    EXPECT_EQ(data::readMember(conn(), "B%")->state, "禁用");
    // A member gone meanwhile: said so, no dialog opens.
    EXPECT_EQ(hk.run("ZZ"), QString());
    EXPECT_EQ(msgs->lastText(), "会员卡号不存在！");
    EXPECT_FALSE(zx.run("ZZ"));
    EXPECT_EQ(msgs->lastText(), "会员卡号不存在！");
    // Still two dialogs, from the runs for B%: the missing card was reported before a dialog could
    // open.
    EXPECT_EQ(modal->opened().size(), 2u);
}

TEST_F(RegisterWindow, DeletionAndCorrectionAreForTheSuperUser) {
    // The first round runs as an ordinary operator; the member count after it shows that the
    // refusals deleted nothing.
    session->setOperator("前台甲");
    openRegister([&](members::ThyxxForm& f) {
        select("A1");
        f.SpeedButton3->click();
        EXPECT_EQ(msgs->last().text, "对不起，只有超级用户可以进行删除会员操作！");
        EXPECT_EQ(msgs->last().icon, Icon::Error);
        f.N3->trigger();
        EXPECT_EQ(msgs->last().text, "只有超级用户可以进行此操作！");
        f.SpeedButton1->click();
        EXPECT_EQ(msgs->last().text, "对不起，您无权进行添加会员操作！");
    });
    EXPECT_EQ(count("会员信息"), 3);
    session->setOperator(data::kSuperUser);
    // This answers the first confirmation only. The first click therefore leaves three members,
    // and the second click on the same row deletes A1.
    msgs->answer(ui::Answer::Cancel);
    openRegister([&](members::ThyxxForm& f) {
        select("A1");
        f.SpeedButton3->click();
        EXPECT_EQ(msgs->last().caption, "删除");
        EXPECT_EQ(count("会员信息"), 3);
        f.SpeedButton3->click();
        EXPECT_EQ(shown(), QStringList({"B%"}));
    });
    // A2 remains besides B%, though the list leaves it out as cancelled.
    EXPECT_EQ(count("会员信息"), 2);
}

TEST_F(RegisterWindow, CorrectionDialogWritesTheAuditRow) {
    openRegister([&](members::ThyxxForm& f) {
        f.CheckBox1->click();
        select("A1");
        modal->on("tzdqrqForm", [&](QDialog& d) {
            auto& t = static_cast<members::TtzdqrqForm&>(d);
            EXPECT_TRUE(t.DateEdit1->isEmpty());
            shot(d, "correction");
            // Pasted text with a non-digit never reaches the box.
            QApplication::clipboard()->setText("3x");
            t.Edit2->selectAll();
            t.Edit2->paste();
            EXPECT_EQ(t.Edit2->text(), "0");
            t.Edit1->setText("7");
            // Another desk checks the member in meanwhile: the visits box, left as shown, keeps that.
            db::Query::run(conn(), "update [会员信息] set [有效次数]=3 where [会员卡号]='A1'");
            t.BitBtn1->click();
            return d.result();
        });
        f.N3->trigger();
        // The list reopened after the save still shows what the box says.
        EXPECT_TRUE(f.CheckBox1->isChecked());
        EXPECT_EQ(shown(), QStringList({"A1", "A2", "B%"}));
    });
    EXPECT_EQ(scalar("select [备注] from [会员充值] where [充值说明]='自定义修改'").toString(), "会员积分:由0修改为7.");
    EXPECT_EQ(scalar("select [有效次数] from [会员信息] where [会员卡号]='A1'").toInt(), 3);
}

// Enter in a box of 调整其它信息 moves on, as in every dialog: typing the
// points and pressing Enter must not save half a correction.
TEST_F(RegisterWindow, CorrectionDialogEnterWalksTheBoxesAndSavesOnlyOnConfirm) {
    QStringList walked;
    bool openAfterBoxes = false;
    openRegister([&](members::ThyxxForm& f) {
        select("A1");
        modal->on("tzdqrqForm", [&](QDialog& d) {
            auto& t = static_cast<members::TtzdqrqForm&>(d);
            d.activateWindow();
            if (!QTest::qWaitForWindowActive(&d)) return int(QDialog::Rejected);
            t.Edit1->setFocus();
            t.Edit1->selectAll();
            QTest::keyClicks(t.Edit1, "7");
            for (int i = 0; i < 3 && d.isVisible(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                walked << (d.isVisible() ? QApplication::focusWidget()->objectName() : QStringLiteral("closed"));
            }
            openAfterBoxes = d.isVisible() && scalar("select count(*) from [会员充值]").toInt() == 0;
            if (d.isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return d.result();
        });
        f.N3->trigger();
    });
    EXPECT_EQ(walked, QStringList({"Edit2", "Edit3", "BitBtn1"}));
    EXPECT_TRUE(openAfterBoxes);
    EXPECT_EQ(scalar("select [备注] from [会员充值] where [充值说明]='自定义修改'").toString(), "会员积分:由0修改为7.");
}

TEST_F(RegisterWindow, AdvancedQueryFromTheRegisterCoversEveryState) {
    openRegister([&](members::ThyxxForm& f) {
        modal->on("gjcxForm", [&](QDialog& d) {
            auto& q = static_cast<members::TgjcxForm&>(d);
            for (QCheckBox* b : q.CheckBox) EXPECT_FALSE(b->isChecked());
            q.Edit2->setText("'");
            // Typing into a field ticks its criterion by itself, and emptying it takes the tick
            // away again, as checked for box 9 below.
            EXPECT_TRUE(q.CheckBox[1]->isChecked());
            q.Edit5->setText("123");
            EXPECT_EQ(q.Edit5->text(), "12");
            // Left at "12", the visits criterion would narrow the query as well.
            q.Edit5->clear();
            EXPECT_FALSE(q.CheckBox[9]->isChecked());
            shot(d, "advquery");
            q.BitBtn1->click();
            return d.result();
        });
        f.BitBtn2->click();
        EXPECT_EQ(shown(), QStringList({"A2"}));
        // The match is a cancelled member, so the box has to be ticked to agree with the list.
        EXPECT_TRUE(f.CheckBox1->isChecked());
    });
}

TEST_F(RegisterWindow, AdvancedQueryPicksComeFromTheSharedLists) {
    // Coaches as every window offers them: active, not consultants, each name
    // once, no empty name.
    addStaff(conn(), "李教练", "教练");
    addStaff(conn(), "", "教练");
    addStaff(conn(), "李教练", "私教");
    addStaff(conn(), "走了的", "教练", "离职");
    addStaff(conn(), "王顾问", "会籍顾问");
    for (const char* n : {"G02", "G01"}) insertRow(conn(), "衣柜设置", {{"衣柜编号", n}, {"状态", "可用"}});
    openRegister([&](members::ThyxxForm& f) {
        modal->on("gjcxForm", [&](QDialog& d) {
            auto& q = static_cast<members::TgjcxForm&>(d);
            auto offered = [](QComboBox* b) {
                b->showPopup();
                b->hidePopup();
                QStringList items;
                for (int i = 0; i < b->count(); ++i) items << b->itemText(i);
                return items;
            };
            EXPECT_EQ(offered(q.ComboBox4), QStringList{"李教练"});
            EXPECT_EQ(offered(q.ComboBox6), QStringList{"王顾问"});
            EXPECT_EQ(offered(q.ComboBox5), QStringList({"G02", "G01"}));
            EXPECT_EQ(offered(q.ComboBox1), data::cardTypeNames(conn()));
            return int(QDialog::Rejected);
        });
        f.BitBtn2->click();
    });
}

TEST_F(RegisterWindow, AdvancedQueryKeysLeaveEmptyCountsEmptyAndEnterMovesOn) {
    db::Query::run(conn(), "update [会员信息] set [有效次数]=2,[次数有效]=1 where [会员卡号]='B%'");
    db::Query::run(conn(), "update [会员信息] set [有效次数]=0,[次数有效]=1 where [会员卡号]='A2'");
    openRegister([&](members::ThyxxForm& f) {
        modal->on("gjcxForm", [&](QDialog& d) {
            auto& q = static_cast<members::TgjcxForm&>(d);
            d.show();
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            EXPECT_EQ(QApplication::focusWidget(), q.Edit1);
            // Enter moves on from a text box; nothing is confirmed.
            QTest::keyClick(q.Edit1, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), q.CheckBox[1]);
            // Enter walks every row, tick boxes included, down to 确定: nothing
            // is ticked, filled or confirmed on the way.
            for (int i = 0; i < 60 && QApplication::focusWidget() != q.BitBtn1; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), q.BitBtn1);
            EXPECT_TRUE(d.isVisible());
            for (QCheckBox* b : q.CheckBox) EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
            for (QLineEdit* e : {q.Edit5, q.Edit6, q.Edit7, q.Edit8, q.Edit10}) EXPECT_EQ(e->text(), "");
            // Clicking into the empty count box and out again, typing a digit
            // and taking it back, tabbing through the birthday: all stay empty
            // and unticked.
            QTest::mouseClick(q.Edit10, Qt::LeftButton);
            QTest::mouseClick(q.Edit9, Qt::LeftButton);
            QTest::mouseClick(q.Edit10, Qt::LeftButton);
            QTest::keyClicks(q.Edit10, "5");
            EXPECT_TRUE(q.CheckBox[15]->isChecked());
            QTest::keyClick(q.Edit10, Qt::Key_Backspace);
            QTest::keyClick(q.Edit10, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), q.BitBtn1);
            q.Edit5->setFocus(Qt::MouseFocusReason);
            for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), q.CheckBox[10]);
            for (QLineEdit* e : {q.Edit5, q.Edit6, q.Edit7, q.Edit8, q.Edit10}) EXPECT_EQ(e->text(), "");
            for (QCheckBox* b : q.CheckBox) EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
            EXPECT_TRUE(d.isVisible());
            // A typed limit applies, at most the number, count cards only.
            q.Edit10->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(q.Edit10, "2");
            QTest::keyClick(q.Edit10, Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // on 确定
            return d.result();
        });
        f.BitBtn2->click();
        EXPECT_EQ(shown(), QStringList({"A2", "B%"}));
        EXPECT_TRUE(msgs->empty());
    });
}

TEST_F(RegisterWindow, ListReportCountsAndSumsTheRowsShown) {
    // Amounts are stored in cents: two listed members at 1250 give 25.00. Counting the cancelled
    // A2 would give 37.50.
    db::Query::run(conn(), "update [会员信息] set [卡内余额]=1250");
    // A1 now has one date with a time of day and an opening date without, so both forms are
    // printed in the same report.
    db::Query::run(conn(), "update [会员信息] set [加入时间]='2025-03-04 08:09:10' where [会员卡号]='A1'");
    openRegister([&](members::ThyxxForm& f) {
        const auto doc = members::ThyxxreportForm::build(f.ADODS_hyxx);
        const QStringList texts = doc.layout().at(0).textList();
        const QString all = texts.join("\n");
        EXPECT_TRUE(all.contains("会员情况统计表"));
        EXPECT_TRUE(all.contains("会员人数：2"));
        EXPECT_TRUE(all.contains("25.00"));
        // Dates print as their day, stored with a time of day or not.
        EXPECT_TRUE(texts.contains("2025-03-04"));
        EXPECT_TRUE(texts.contains("2026-01-01"));
        EXPECT_FALSE(all.contains("08:09:10"));
        const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
        if (!dir.isEmpty()) report::exportPdf(doc.layout(), dir + "/register-report.pdf");
    });
}

} // namespace
} // namespace velmo::test
