/*
 * Checks the import of members from CSV text: parsing, planning, writing, and the way through the
 * register window. planImport sorts the lines into accepted and refused ones without touching the
 * database, and runImport then writes the accepted ones, all or none. The expected results rest on
 * the fixture's one card type and its one existing member. One test sends the register's own
 * export back through the import and compares the rows column by column, so export and import have
 * to change together.
 */
#include "members/hyxx.h"
#include "members/memberimport.h"
#include "platform/db/error.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QTemporaryDir>

namespace velmo::test {
namespace {

// Starts each test with one card type and the member OLD1. That member supplies the collision with
// a stored card and is the one row that must remain when an import writes nothing.
class MemberImport : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addCardType(conn(), "月卡");
        addMember(conn(), "OLD1");
    }
};

TEST_F(MemberImport, ParsesQuotesLineBreaksAndGuardedCells) {
    // Holds a byte order mark, a quoted cell with a comma and doubled quotes, an apostrophe
    // guarding a formula, and a line break inside quotes. The mark and the apostrophe are dropped,
    // and the final line break does not start a third row.
    const auto rows = members::parseCsv(QString(QChar(0xFEFF)) + "a,\"b,\"\"c\"\"\",'=1\r\n\"x\ny\",,\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], QStringList({"a", "b,\"c\"", "=1"}));
    EXPECT_EQ(rows[1], QStringList({"x\ny", "", ""}));
}

TEST_F(MemberImport, EveryLineIsCheckedBeforeAnythingIsWritten) {
    const QString csv =
        "会员卡号,会员姓名,会员类型,加入时间,卡内余额,有效次数,会员密码,会员状态,会员生日\n"
        "N1,甲,月卡,2026-12-01,12.50,3,pw,,\n"
        ",乙,月卡,,,,,,\n"
        "OLD1,丙,月卡,,,,,,\n"
        "N1,丁,月卡,,,,,,\n"
        "N2,戊,年卡,,,,,,\n"
        "N3,己,月卡,2026-13-01,,,,,\n"
        "N4,庚,月卡,,1.2.3,,,,\n"
        "N5,辛,月卡,,,x,,,\n"
        "N6,壬,月卡,2026-12-02 08:30:00,,,,禁用,02-28\n"
        "N7,癸,月卡,,,,,怪状态,\n"
        "N8,子,月卡,,,,,,13-45\n"
        "N9,丑,月卡,,,,,,02-29\n"
        "N10,寅,月卡,,12.345,,,,\n"
        "N11,卯,月卡,,-0.01,,,,\n";
    const auto plan = members::planImport(conn(), csv);
    ASSERT_TRUE(plan.error.isEmpty());
    ASSERT_EQ(plan.accepted.size(), 2u);
    EXPECT_EQ(plan.accepted[0].card, "N1");
    EXPECT_EQ(plan.accepted[1].card, "N6");
    std::vector<std::pair<int, QString>> refused;
    for (const auto& r : plan.refused) refused.push_back({r.line, r.reason});
    EXPECT_EQ(refused, (std::vector<std::pair<int, QString>>{
                           {3, "会员卡号为空"}, {4, "会员卡号已存在"}, {5, "会员卡号在文件中重复"},
                           {6, "会员类型不存在"}, {7, "加入时间不是有效的日期"}, {8, "卡内余额不是有效的金额"},
                           {9, "有效次数不是有效的整数"}, {11, "会员状态只能是“可用”或“禁用”"},
                           {12, "会员生日不是有效的生日（月-日，如03-05）"},
                           {13, "会员生日不是有效的生日（月-日，如03-05）"}, {14, "卡内余额不能超过两位小数"},
                           {15, "卡内余额不能为负数"}}));
    // Only OLD1 is there: planning has read and judged every line but written none.
    EXPECT_EQ(count("会员信息"), 1);
    EXPECT_EQ(members::runImport(conn(), plan), 2);
    db::Query q(conn(), "select * from [会员信息] where [会员卡号]='N1'");
    ASSERT_TRUE(q.next());
    // 12.50 in the file is stored as 1250 cents.
    EXPECT_EQ(q.integer("卡内余额"), 1250);
    EXPECT_EQ(q.text("加入时间"), "2026-12-01");
    // An empty state in the file becomes the usable one.
    EXPECT_EQ(q.text("会员状态"), "可用");
    EXPECT_EQ(q.text("会员生日"), "00-00");   // none given
    // The card password of a file is never taken.
    EXPECT_TRUE(q.text("会员密码").isEmpty());
    db::Query n6(conn(), "select * from [会员信息] where [会员卡号]='N6'");
    ASSERT_TRUE(n6.next());
    // The time of day in the file is cut off and only the date is stored.
    EXPECT_EQ(n6.text("加入时间"), "2026-12-02");
    EXPECT_EQ(n6.text("会员状态"), "禁用");
    EXPECT_EQ(n6.text("会员生日"), "02-28");
    // Without the card number column the file as a whole is refused through plan.error, not line
    // by line.
    EXPECT_FALSE(members::planImport(conn(), "会员姓名\n甲\n").error.isEmpty());
}

TEST_F(MemberImport, AFileWithoutTheCountFlagTakesItFromTheCardType) {
    addCardType(conn(), "次卡", {{"有效次数", 10}});
    // The file has no 次数有效 column. C1 gets 1 from a type sold with 10 visits, C2 gets 0 from one
    // created without any.
    const auto plan = members::planImport(conn(), "会员卡号,会员类型,有效次数\nC1,次卡,4\nC2,月卡,0\n");
    ASSERT_EQ(plan.accepted.size(), 2u);
    members::runImport(conn(), plan);
    EXPECT_EQ(scalar("select [次数有效] from [会员信息] where [会员卡号]='C1'").toInt(), 1);
    EXPECT_EQ(scalar("select [次数有效] from [会员信息] where [会员卡号]='C2'").toInt(), 0);
}

// What the register's export writes, its import reads back whole.
TEST_F(MemberImport, ExportedMembersImportIntoAnEmptyClubWithEveryColumn) {
    addCardType(conn(), "次卡", {{"有效次数", 10}});
    // The values are picked to break a careless export: a leading "=" or "+", quotes and commas,
    // leading zeros, a line break in the remarks and a negative amount.
    addMember(conn(), "M1", {{"会员姓名", "=甲,\"乙\""}, {"会员类型", "次卡"}, {"移动电话", "+8613912345678"},
                             {"固定电话", "010-1234"}, {"加入时间", "2026-01-02"}, {"开卡日期", "2026-01-03"},
                             {"到期日期", "2027-01-03"}, {"会员状态", "禁用"}, {"会员密码", "pw-hash"},
                             {"会员生日", "03-05"}, {"性别", "女"}, {"结帐方式", "银行卡"}, {"信息来源", "朋友"},
                             {"证件名称", "身份证"}, {"证件号码", "0012"}, {"健身教练", "王教练"},
                             {"衣柜编号", "G01"}, {"会籍顾问", "李顾问"}, {"健身需求", "减脂"}, {"介绍人", "赵"},
                             {"介绍人卡号", "OLD1"}, {"备注说明", "一行\n二行, 三"}, {"会员照片", "photo/m1.jpg"},
                             {"消费总额", QVariant::fromValue(Money::fromCents(-300))}, {"刷卡次数", 9},
                             {"会员积分", 120}, {"卡内余额", QVariant::fromValue(Money::fromCents(1250))},
                             {"有效次数", 7}, {"有效天数", 365}, {"售价", QVariant::fromValue(Money::fromCents(30000))},
                             {"次数有效", 1}});
    // Zero days must come back as zero and not as an empty cell.
    addMember(conn(), "M2", {{"有效天数", 0}});
    // Turns each member into one text of column=value pairs, ordered by card, so the state before
    // and after can be compared as plain strings.
    auto rows = [&] {
        QStringList out;
        db::Query q(conn(), "select * from [会员信息] order by [会员卡号]");
        while (q.next()) {
            QStringList cells;
            for (const QString& c : members::memberFileColumns()) cells << c + "=" + q.value(c).toString();
            out << cells.join('|');
        }
        return out;
    };
    const QStringList before = rows();
    QTemporaryDir dir;
    const QString path = dir.filePath("members.csv");
    members::ThyxxForm w(*session, nullptr);
    modal->on("hyxxForm", [&](QDialog&) {
        w.CheckBox1->click();   // every state
        // Registered inside the running window and before the click, because the click opens the
        // file dialog and waits for its answer.
        modal->on("CsvFileDialog", [&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
        w.SpeedButton6->click();
        return int(QDialog::Rejected);
    });
    w.run();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(members::parseCsv(text).at(0), members::memberFileColumns());
    EXPECT_FALSE(text.contains("pw-hash"));

    // The table is emptied first, otherwise all three cards would be refused as already existing.
    db::Query::run(conn(), "delete from [会员信息]");
    const auto plan = members::planImport(conn(), text);
    EXPECT_TRUE(plan.refused.empty());
    // OLD1, M1 and M2.
    ASSERT_EQ(members::runImport(conn(), plan), 3);
    const QStringList after = rows();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        // The card password alone stays behind.
        QString expected = before[i];
        expected.replace("会员密码=pw-hash", "会员密码=");
        EXPECT_EQ(after[i], expected);
    }
}

TEST_F(MemberImport, AFailedLineLeavesNoMemberOfTheFile) {
    const auto plan = members::planImport(conn(), "会员卡号,会员类型\nN1,月卡\nN2,月卡\n");
    ASSERT_EQ(plan.accepted.size(), 2u);
    // Set up after planning, so the failure hits the writing step alone. The error reaches the
    // caller, and the count below finds only OLD1.
    FailingWrites fail(conn(), "会员信息", FailingWrites::Insert);
    EXPECT_THROW(members::runImport(conn(), plan), db::DbError);
    EXPECT_EQ(count("会员信息"), 1);
}

TEST_F(MemberImport, TheRegisterImportsAfterThePreviewAndNothingOnCancel) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One line that can be imported and one whose card exists already, so the preview has an entry
    // in each list.
    f.write(QString("会员卡号,会员姓名,会员类型\nN1,甲,月卡\nOLD1,乙,月卡\n").toUtf8());
    f.close();
    members::ThyxxForm w(*session, nullptr);
    auto chooseFile = [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return int(QDialog::Accepted);
    };
    int accepted = 0, refused = 0;
    auto preview = [&](int answer) {
        // The answer is captured by value because the outer lambda has returned by the time the
        // dialog opens; the two counters belong to the test and may be captured by reference.
        return [&, answer](QDialog& d) {
            accepted = d.findChild<QListWidget*>("ListBox1")->count();
            refused = d.findChild<QListWidget*>("ListBox2")->count();
            return answer;
        };
    };
    modal->on("hyxxForm", [&](QDialog&) {
        modal->on("CsvImportDialog", chooseFile);
        modal->on("importForm", preview(QDialog::Rejected));
        w.SpeedButton9->click();
        // Cancelling the preview leaves OLD1 as the only member, although the file had already
        // been read and planned.
        EXPECT_EQ(count("会员信息"), 1);
        // Both handlers are registered again for the second pass, this time with an accepting
        // answer.
        modal->on("CsvImportDialog", chooseFile);
        modal->on("importForm", preview(QDialog::Accepted));
        w.SpeedButton9->click();
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(refused, 1);
    // OLD1 plus the imported N1; the refused line does not keep the other one from being written.
    EXPECT_EQ(count("会员信息"), 2);
    EXPECT_EQ(msgs->lastText(), "导入成功！共导入1位会员。");
}

} // namespace
} // namespace velmo::test
