#include "platform/db/error.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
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
    EXPECT_EQ(msgs.texts(), QStringList{"no such table: x"});

    bool prepared = false;
    EXPECT_EQ(ui::execPrepared(d, [&] { prepared = true; }), QDialog::Accepted);
    EXPECT_TRUE(prepared);
    EXPECT_EQ(modal.opened().size(), 1u);
}
