// The list-plus-editor helper over a real table, with a scripted editor.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/grid.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmo;
using namespace velmo::ui;

namespace {

// Gives every test a fresh table with 水费, 电费 and 房租 under the keys 1, 2 and 3, so at first list
// row r holds key r + 1. The callbacks given to ListEditor leave traces in prepared and layouts,
// and failDelete makes the next deletion fail.
class ListEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        c = db::Connection::open(dir.filePath("t.db"), "pw", db::Connection::Mode::Create);
        c->execScript("create table [费用项目] ([编号] integer primary key autoincrement, [项目名称] text);");
        for (const char* n : {"水费", "电费", "房租"})
            db::Query::run(*c, "insert into [费用项目] ([项目名称]) values(:n)", {{"n", QString::fromUtf8(n)}});
        list = std::make_unique<db::Dataset>(*c, "select * from [费用项目] order by [编号]");
        grid.setModel(list.get());
        setupGrid(&grid);
        editor.setObjectName("editor");

        ListEditor::Setup s;
        s.cursorField = "项目名称";
        // The key is column 0 of the select and gets hidden; the name is column 1, which is why
        // the tests use index(row, 1).
        s.layout = [this] { ++layouts; layoutColumns(&grid, {{"项目名称", 120}}, {"编号"}); };
        s.editor = &editor;
        s.prepareAdd = [this] { prepared = "add"; };
        // False means that the record is gone: edit() then shows goneText and does not open the
        // editor.
        s.prepareEdit = [this](qint64 key) {
            prepared = QString::number(key);
            return db::Query::scalar(*c, "select count(*) from [费用项目] where [编号]=:id", {{"id", key}}).toInt() > 0;
        };
        s.goneText = "该项目已不存在！";
        // A text refuses the deletion before the question is asked; an empty string lets it go on.
        s.deleteRefusal = [this](int row) {
            return list->text(row, "项目名称") == "房租" ? QString("该项目已在使用，不能删除！") : QString();
        };
        // A store error is thrown, while the empty string returned after the delete reports
        // success.
        s.remove = [this](qint64 key) {
            if (failDelete) throw db::DbError("disk I/O error");
            db::Query::run(*c, "delete from [费用项目] where [编号]=:id", {{"id", key}});
            return QString();
        };
        helper = std::make_unique<ListEditor>(&grid, *list, s);
        helper->open();
    }
    // Without a current row the result is empty, so no text is read at row -1.
    QString current() const { return helper->currentRow() < 0 ? QString() : list->text(helper->currentRow(), "项目名称"); }

    // Members are destroyed in reverse order: the helper goes before the grid and list it works
    // on, the list before its connection, and the connection before the directory holding its
    // file.
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> c;
    std::unique_ptr<db::Dataset> list;
    QTableView grid;
    QDialog editor;
    std::unique_ptr<ListEditor> helper;
    MsgRecorder msgs;
    ModalDriver modal;
    QString prepared;
    int layouts = 0;
    bool failDelete = false;
};

TEST_F(ListEditorTest, OpenAddAndSavedRecordBecomesCurrent) {
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(current(), "水费");
    // The cursor sits in the cursorField column, not in the hidden key column.
    EXPECT_EQ(grid.currentIndex().column(), list->fieldIndex("项目名称"));
    // Plays the editor's save: it inserts the row and reloads the list at the new key while the
    // dialog is still open. add() must then leave that row current.
    modal.on("editor", [this](QDialog&) {
        db::Query::run(*c, "insert into [费用项目] ([项目名称]) values('网费')");
        helper->reloadAt(c->lastInsertId());
        return int(QDialog::Accepted);
    });
    helper->add();
    EXPECT_EQ(prepared, "add");
    EXPECT_EQ(list->recordCount(), 4);
    EXPECT_EQ(current(), "网费");
}

TEST_F(ListEditorTest, EditLoadsTheCurrentKeyOrSaysDeletedMeanwhile) {
    // Row 1 is 电费, key 2. No handler is scripted, so the editor opens and comes back rejected,
    // which is enough to see what was prepared.
    grid.setCurrentIndex(list->index(1, 1));
    helper->edit();
    EXPECT_EQ(prepared, QString::number(list->integer(1, "编号")));
    EXPECT_EQ(modal.opened(), std::vector<QString>{"editor"});

    // Deleted behind the list's back: the list still shows the row, and prepareEdit is the first
    // to notice that it is gone.
    db::Query::run(*c, "delete from [费用项目] where [项目名称]='电费'");
    helper->edit();
    EXPECT_EQ(msgs.texts(), QStringList{"该项目已不存在！"});
    EXPECT_EQ(msgs.last().icon, Icon::Warning);
    EXPECT_EQ(modal.opened().size(), 1u);  // the editor did not open
    EXPECT_EQ(list->recordCount(), 2);      // the list as it is now
    EXPECT_FALSE(current().isEmpty());
}

TEST_F(ListEditorTest, DeleteAsksRefusesReportsErrorsAndKeepsThePosition) {
    grid.setCurrentIndex(list->index(2, 1));  // 房租: in use
    helper->remove();
    EXPECT_EQ(msgs.texts(), QStringList{"该项目已在使用，不能删除！"});
    EXPECT_EQ(list->recordCount(), 3);

    msgs.clear();
    grid.setCurrentIndex(list->index(1, 1));
    // Answers the deletion question once; later questions in this test get the default OK.
    msgs.answer(Answer::Cancel);
    helper->remove();
    EXPECT_EQ(msgs.last().caption, "删除");
    // Counted in the table itself, since the list alone could not show that nothing was deleted.
    EXPECT_EQ(db::Query::scalar(*c, "select count(*) from [费用项目]").toInt(), 3);

    // A store error goes on to the application's guard; nothing is deleted.
    failDelete = true;
    EXPECT_THROW(helper->remove(), db::DbError);
    EXPECT_EQ(list->recordCount(), 3);
    failDelete = false;

    // With 水费, 电费, 房租 and row 1 deleted, 房租 moves up into row 1 and becomes current.
    helper->remove();  // 电费 goes; the cursor stays on the second row
    EXPECT_EQ(list->recordCount(), 2);
    EXPECT_EQ(current(), "房租");
    grid.setCurrentIndex(list->index(1, 1));
    helper->remove();  // refused (in use): still there
    grid.setCurrentIndex(list->index(0, 1));
    // 水费 goes from row 0, and 房租, the last record left, moves up to take its place.
    helper->remove();
    EXPECT_EQ(current(), "房租");
}

TEST_F(ListEditorTest, FilteredListShowsACurrentRowAndEmptyListDoesNothing) {
    grid.setCurrentIndex(list->index(2, 1));
    // 房租 was current but does not contain 费, so the cursor falls to 水费, the first of the two
    // matches.
    list->setContainsFilter({"项目名称"}, "费");
    EXPECT_EQ(current(), "水费");
    EXPECT_TRUE(grid.currentIndex().isValid());

    // Nothing matches, so there is no current record: edit and remove return without a message or
    // a dialog, and the key reads -1.
    list->setContainsFilter({"项目名称"}, "无此项");
    helper->edit();
    helper->remove();
    EXPECT_TRUE(msgs.empty());
    EXPECT_TRUE(modal.opened().empty());
    EXPECT_EQ(helper->currentKey(), -1);
}

// A list that keeps a row current, its key column 编号 hidden and first: the
// arrow keys move from the row kept current, whether the columns are laid out
// before that row is chosen (on the reset) or after the read.
TEST_F(ListEditorTest, ARowKeptCurrentMovesWithTheArrowKeysPastAHiddenKeyColumn) {
    for (const bool layoutFirst : {true, false}) {
        db::Dataset rows(*c, "select * from [费用项目] order by [编号]");
        QTableView view;
        view.setModel(&rows);
        setupGrid(&view);
        const auto layout = [&] { layoutColumns(&view, {{"项目名称", 120}}, {"编号"}); };
        // Connected before keepARowCurrent because slots run in the order of connection: the
        // columns are then laid out before a row is chosen on the same reset.
        if (layoutFirst) QObject::connect(&rows, &QAbstractItemModel::modelReset, &view, layout);
        keepARowCurrent(&view, rows);
        rows.open();
        // The other order: the key column is hidden after the read, when a row may already be
        // current.
        if (!layoutFirst) layout();
        ASSERT_TRUE(view.selectionModel()->isRowSelected(0, {})) << layoutFirst;
        QTest::keyClick(&view, Qt::Key_Down);
        EXPECT_TRUE(view.selectionModel()->isRowSelected(1, {})) << layoutFirst;
        // The selection and the current record are checked separately, because a view can move one
        // without the other.
        EXPECT_EQ(currentRecord(&view, rows), 1) << layoutFirst;
    }
}

} // namespace
