/*
 * Checks the CSV import of members from the raw text up to the register window. The text is parsed
 * into rows, planImport sorts the lines into accepted and refused without writing, and runImport
 * then stores the accepted ones together or not at all. The window puts a file choice and a
 * preview in front of these steps.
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

// One card type and one member are enough to provoke an unknown type and a taken card number.
// Member counts therefore start at 1.
class MemberImport : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addCardType(conn(), "月卡");
        addMember(conn(), "OLD1");
    }
};

TEST_F(MemberImport, ParsesQuotesLineBreaksAndGuardedCells) {
    // The byte order mark and the apostrophe guarding "=1" are dropped, and a doubled quote
    // becomes one. The line feed inside quotes stays in its cell, and the final one adds no third
    // row.
    const auto rows = members::parseCsv(QString(QChar(0xFEFF)) + "a,\"b,\"\"c\"\"\",'=1\r\n\"x\ny\",,\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], QStringList({"a", "b,\"c\"", "=1"}));
    EXPECT_EQ(rows[1], QStringList({"x\ny", "", ""}));
}

TEST_F(MemberImport, EveryLineIsCheckedBeforeAnythingIsWritten) {
    const QString csv =
        "会员卡号,会员姓名,会员类型,加入时间,卡内余额,有效次数,会员密码\n"
        "N1,甲,月卡,2026-12-01,12.50,3,pw\n"
        ",乙,月卡,,,,\n"
        "OLD1,丙,月卡,,,,\n"
        "N1,丁,月卡,,,,\n"
        "N2,戊,年卡,,,,\n"
        "N3,己,月卡,2026-13-01,,,\n"
        "N4,庚,月卡,,1.2.3,,\n"
        "N5,辛,月卡,,,x,\n"
        "N6,壬,月卡,,,,\n";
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
                           {9, "有效次数不是有效的整数"}}));
    // Planning has only read the database: OLD1 is still alone.
    EXPECT_EQ(count("会员信息"), 1);
    EXPECT_EQ(members::runImport(conn(), plan), 2);
    db::Query q(conn(), "select * from [会员信息] where [会员卡号]='N1'");
    ASSERT_TRUE(q.next());
    // "12.50" is stored in cents.
    EXPECT_EQ(q.integer("卡内余额"), 1250);
    EXPECT_EQ(q.text("加入时间"), "2026-12-01");
    EXPECT_EQ(q.text("会员状态"), "可用");
    // The card password of a file is never taken.
    EXPECT_TRUE(q.text("会员密码").isEmpty());
    // A header without the card number column fails the whole file, not single lines.
    EXPECT_FALSE(members::planImport(conn(), "会员姓名\n甲\n").error.isEmpty());
}

TEST_F(MemberImport, AFailedLineLeavesNoMemberOfTheFile) {
    const auto plan = members::planImport(conn(), "会员卡号,会员类型\nN1,月卡\nN2,月卡\n");
    ASSERT_EQ(plan.accepted.size(), 2u);
    FailingWrites fail(conn(), "会员信息", FailingWrites::Insert);
    EXPECT_THROW(members::runImport(conn(), plan), db::DbError);
    // Only OLD1 remains, so the failed import left nothing behind.
    EXPECT_EQ(count("会员信息"), 1);
}

TEST_F(MemberImport, TheRegisterImportsAfterThePreviewAndNothingOnCancel) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("会员卡号,会员姓名,会员类型\nN1,甲,月卡\nOLD1,乙,月卡\n").toUtf8());
    // Closed so that the content is on disk before the import reads it.
    f.close();
    members::ThyxxForm w(*session, nullptr);
    auto chooseFile = [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(path);
        return int(QDialog::Accepted);
    };
    int accepted = 0, refused = 0;
    auto preview = [&](int answer) {
        // The answer is copied because the parameter is gone by the time the dialog runs this.
        return [&, answer](QDialog& d) {
            accepted = d.findChild<QListWidget*>("ListBox1")->count();
            refused = d.findChild<QListWidget*>("ListBox2")->count();
            return answer;
        };
    };
    // Runs once w.run() has opened the register. The first pass cancels at the preview, the second
    // accepts.
    modal->on("hyxxForm", [&](QDialog&) {
        modal->on("CsvImportDialog", chooseFile);
        modal->on("importForm", preview(QDialog::Rejected));
        w.SpeedButton9->click();
        EXPECT_EQ(count("会员信息"), 1);
        modal->on("CsvImportDialog", chooseFile);
        modal->on("importForm", preview(QDialog::Accepted));
        w.SpeedButton9->click();
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(count("会员信息"), 2);
    EXPECT_EQ(msgs->lastText(), "导入成功！共导入1位会员。");
}

} // namespace
} // namespace velmo::test
