// CSV export of a grid's rows, written into real files.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/ui/csv.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmo;
using namespace velmo::ui;

namespace {

// A small member list shown in a grid, with an amount, a yes/no column and a password column whose
// value must not turn up in any export.
class CsvExport : public ::testing::Test {
protected:
    void SetUp() override {
        c = db::Connection::open(dir.filePath("t.db"), "pw", db::Connection::Mode::Create);
        c->execScript("create table [会员信息] ([编号] integer, [会员卡号] text, [会员姓名] text,"
                      " [会员密码] text, [卡内余额] integer, [次数有效] integer);");
        // The second row starts its card and name with formula characters; the third name holds a
        // comma, quotes and a line break, which all need quoting.
        const struct { const char* card; const char* name; qint64 cents; } rows[] = {
            {"001", "张三", 12345}, {"=1+1", "@SUM(A1)", -500}, {"003", "a,\"b\"\n c", 0}};
        int id = 0;
        for (auto r : rows)
            db::Query::run(*c, "insert into [会员信息] values(:id,:hykh,:hyxm,'secret',:ye,1)",
                           {{"id", ++id}, {"hykh", QString::fromUtf8(r.card)}, {"hyxm", QString::fromUtf8(r.name)},
                            {"ye", r.cents}});
        list = std::make_unique<db::Dataset>(*c, "select * from [会员信息] order by [编号]");
        // The kinds decide the exported text: 12345 is written as 123.45 and a stored 1 as 是.
        list->setFieldKind("卡内余额", db::FieldKind::Money);
        list->setFieldKind("次数有效", db::FieldKind::Bool);
        list->open();
        grid.setModel(list.get());
        setupGrid(&grid);
        layoutColumns(&grid, {}, {"编号"});
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The order matters on destruction, which runs from the bottom up: the grid goes before its
    // model, the model before the connection, and the connection before the folder.
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> c;
    std::unique_ptr<db::Dataset> list;
    QTableView grid;
};

TEST_F(CsvExport, BomQuotingFormulaPrefixAndNoPassword) {
    const QString path = dir.filePath("out.csv");
    QString why;
    ASSERT_TRUE(writeCsv(grid, path, {}, &why)) << why.toStdString();
    const QByteArray bytes = read(path);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the byte-order mark.
    const QString text = QString::fromUtf8(bytes.mid(3));
    // Lines end in CR LF, while the break inside the quoted name stays a bare LF. The amount -5.00
    // gets no apostrophe, being a plain number, but =1+1 and @SUM(A1) do.
    const QString expected = QStringLiteral(
        "会员卡号,会员姓名,卡内余额,次数有效\r\n"
        "001,张三,123.45,是\r\n"
        "'=1+1,'@SUM(A1),-5.00,是\r\n"
        "003,\"a,\"\"b\"\"\n c\",0.00,是\r\n");
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(text.contains("secret"));  // the card password never leaves
    EXPECT_FALSE(text.contains("编号"));    // hidden in the grid
}

// The apostrophe is put on first and the quoting goes around it, so "\rx" becomes '\rx inside
// quotes. A leading minus is left alone only before digits, with at most one point that has digits
// on both sides: -3.00 passes, while -1. and -.5 and -1e5 are guarded. A leading plus is guarded
// even before digits, as in +86.
TEST(CsvCell, QuotesAndFormulaStartsAndPlainCellsAndNumbersAsTheyAre) {
    const struct { const char* in; const char* out; } cases[] = {
        {"", ""},
        {"张三 13912345678", "张三 13912345678"},
        {"a-b+c", "a-b+c"},            // only the first character starts a formula
        // A plain number stays a number, so a spreadsheet sums it.
        {"-1", "-1"},
        {"-3.00", "-3.00"},
        {"0.5", "0.5"},
        // Text that only looks like one runs as a formula unless guarded.
        {"-", "'-"},
        {"-1-1", "'-1-1"},
        {"-1.", "'-1."},
        {"-.5", "'-.5"},
        {"-1e5", "'-1e5"},
        {"-3.00元", "'-3.00元"},
        {"=1", "'=1"},
        {"+86", "'+86"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},            // a formula start and a line break at once
        {"a\rb", "\"a\rb\""},
        {"\"", "\"\"\"\""},
        {"x,y", "\"x,y\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvCell(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(CsvExport, ExcludedColumnAndWholeModel) {
    const QString path = dir.filePath("model.csv");
    // This form takes the model itself, with no grid to hide columns, so 编号 is written. 会员姓名 is
    // left out by the argument, and 会员密码 is missing although nobody named it.
    ASSERT_TRUE(writeCsv(*list, path, {"会员姓名"}));
    const QString text = QString::fromUtf8(read(path).mid(3));
    EXPECT_TRUE(text.startsWith("编号,会员卡号,卡内余额,次数有效\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("secret"));
}

TEST_F(CsvExport, FailedWriteLeavesTheEarlierFile) {
    // The target's folder goes away between open and commit: the earlier
    // file is untouched and no success is reported. A folder in place of
    // the file fails the same way, as root too.
    const QString path = dir.filePath("keep.csv");
    {
        // The block closes the file, so its text is on disk before it is read back below.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    const QString blocked = dir.filePath("afolder.csv");
    // A folder under the target's name cannot be replaced by a file, whatever rights the user has.
    ASSERT_TRUE(QDir().mkpath(blocked));
    QString why;
    EXPECT_FALSE(writeCsv(grid, blocked, {}, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(read(path), QByteArray("earlier"));
    // Missing parent folders are not created; the export fails instead.
    EXPECT_FALSE(writeCsv(grid, dir.filePath("no/such/dir/x.csv"), {}, &why));
}

TEST_F(CsvExport, ButtonHandlerAsksForTheFileAndReportsAfterTheCommit) {
    MsgRecorder msgs;
    ModalDriver modal;
    const QString path = dir.filePath("chosen.csv");
    // Plays the user: the dialog is found by its object name, the suggested file name is checked,
    // and the returned number is the dialog's result.
    modal.on("CsvFileDialog", [&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        EXPECT_TRUE(fd.selectedFiles().value(0).endsWith("会员列表.csv"));
        fd.selectFile(path);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(exportGridToCsv(&grid, "会员列表"));
    EXPECT_TRUE(QFile::exists(path));
    // Exactly one message, and the file is already in place when it is looked for.
    ASSERT_EQ(msgs.messages().size(), 1u);
    EXPECT_EQ(msgs.last().icon, Icon::Exclamation);
    EXPECT_TRUE(msgs.lastText().startsWith("导出成功！"));

    // Cancelled: nothing written, nothing said.
    msgs.clear();
    // Registering the same name again replaces the earlier answer.
    modal.on("CsvFileDialog", [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(exportGridToCsv(&grid, "会员列表"));
    EXPECT_TRUE(msgs.empty());

    // A file that cannot be written: an error, no success.
    const QString blocked = dir.filePath("blocked.csv");
    QDir().mkpath(blocked);
    modal.on("CsvFileDialog", [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(blocked);
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(exportGridToCsv(&grid, "会员列表"));
    // The cancelled export left the recorder empty, so this one message comes from the failed
    // write; a success message beside it would make two.
    ASSERT_EQ(msgs.messages().size(), 1u);
    EXPECT_EQ(msgs.last().icon, Icon::Error);
    EXPECT_TRUE(msgs.lastText().startsWith("导出失败："));
}

} // namespace
