#include "platform/db/error.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velmo;

namespace {
// Where a widget stands in its grid: row, column, column span.
struct Cell { int row, column, span; };
Cell cellOf(QGridLayout& g, QWidget* w) {
    int r, c, rs, cs;
    g.getItemPosition(g.indexOf(w), &r, &c, &rs, &cs);
    return {r, c, cs};
}
Cell cellOf(QGridLayout& g, QLayout* l) {
    for (int i = 0; i < g.count(); ++i)
        if (g.itemAt(i)->layout() == l) {
            int r, c, rs, cs;
            g.getItemPosition(i, &r, &c, &rs, &cs);
            return {r, c, cs};
        }
    return {-1, -1, -1};
}
} // namespace

TEST(CaptionGrid, PairsFillRowsAndAWideValueWrapsToARowOfItsOwn) {
    QWidget box;
    auto* g = new QGridLayout(&box);
    auto* row = new QHBoxLayout();
    QLabel a, b, c, d;
    // A whole-row value first, a pair, then one that does not fit beside the third.
    ui::captionGrid(g, &box, 2, {{"卡号：", row, 2}, {"姓名：", &a}, {"类型：", &b}, {"金额：", &c}, {"备注：", &d, 2}});
    const auto at = [](Cell x) { return std::tuple(x.row, x.column, x.span); };
    EXPECT_EQ(at(cellOf(*g, row)), std::tuple(0, 1, 3));
    EXPECT_EQ(at(cellOf(*g, &a)), std::tuple(1, 1, 1));
    EXPECT_EQ(at(cellOf(*g, &b)), std::tuple(1, 3, 1));
    EXPECT_EQ(at(cellOf(*g, &c)), std::tuple(2, 1, 1));
    EXPECT_EQ(at(cellOf(*g, &d)), std::tuple(3, 1, 3));
    // Each caption stands just left of its value.
    auto* caption = qobject_cast<QLabel*>(g->itemAtPosition(3, 0)->widget());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "备注：");
    EXPECT_EQ(g->itemAtPosition(2, 2), nullptr);
}

TEST(ExecPrepared, AFailedPreparationShowsTheEngineTextAndNeverOpens) {
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    QDialog d;
    d.setObjectName("Tprobe");
    modal.on("Tprobe", [](QDialog&) { return int(QDialog::Accepted); }, true);

    EXPECT_EQ(ui::execPrepared(d, [] { throw db::DbError(QStringLiteral("no such table: x")); }), QDialog::Rejected);
    EXPECT_TRUE(modal.opened().empty());
    EXPECT_EQ(msgs.texts(), QStringList{"操作未能完成，系统提示：no such table: x"});

    bool prepared = false;
    EXPECT_EQ(ui::execPrepared(d, [&] { prepared = true; }), QDialog::Accepted);
    EXPECT_TRUE(prepared);
    EXPECT_EQ(modal.opened().size(), 1u);
}

TEST(FieldsDialog, NamesBuddiesTabChainAndCancel) {
    QDialog d;
    auto* note = new QLabel("note", &d);
    ui::FieldsLayout layout;
    layout.act = "开始";
    layout.note = note;
    const ui::FieldsDialog f = ui::fieldsDialog(&d, {"甲：", "乙：", "丙："}, layout);
    ASSERT_EQ(f.edits.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.labels[i]->objectName(), QString("Label%1").arg(i + 1));
        EXPECT_EQ(f.edits[i]->objectName(), QString("Edit%1").arg(i + 1));
        EXPECT_EQ(f.labels[i]->buddy(), f.edits[i]);
    }
    EXPECT_EQ(f.labels[2]->text(), "丙：");
    EXPECT_EQ(f.act->objectName(), "BitBtn1");
    EXPECT_EQ(f.act->text(), "开始");
    EXPECT_EQ(f.cancel->objectName(), "BitBtn2");
    EXPECT_EQ(f.cancel->text(), "取消");
    // Tab runs down the boxes, then to the buttons; the note takes no stop.
    const auto nextStop = [](QWidget* w) {
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    EXPECT_EQ(nextStop(f.edits[0]), f.edits[1]);
    EXPECT_EQ(nextStop(f.edits[2]), f.act);
    EXPECT_EQ(nextStop(f.act), f.cancel);
    EXPECT_NE(d.layout()->indexOf(note), -1);

    d.setResult(QDialog::Accepted);
    f.cancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
