/*
 * Runs the dialog helpers with no operator present: a ModalDriver answers dialogs from handlers
 * looked up by object name, and a MsgRecorder collects the message boxes. Both have to exist
 * before the helper under test is called, and a dialog needs its object name set before it is run.
 * The tests then compare grid cells, dialog results, recorded texts and the focus with what an
 * operator would meet. One test turns the driver on itself, catching its complaints through a
 * replaced reporter that has to be put back afterwards.
 */
#include "platform/db/error.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "platform/ui/toolstrip.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmo;

namespace {
// Where a widget stands in its grid: row, column, column span.
struct Cell { int row, column, span; };
// The widget must already be in the grid: for an unknown one indexOf gives -1 and getItemPosition
// leaves the four numbers unset.
Cell cellOf(QGridLayout& g, QWidget* w) {
    int r, c, rs, cs;
    g.getItemPosition(g.indexOf(w), &r, &c, &rs, &cs);
    return {r, c, cs};
}
// A nested layout is found by comparing the layout held by each grid item; -1 in all three places
// means it is not there.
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
    // Declared after box so that they are destroyed before it. The grid makes them children of
    // box, which would otherwise delete these stack objects itself.
    QLabel a, b, c, d;
    // A whole-row value first, a pair, then one that does not fit beside the third.
    ui::captionGrid(g, &box, 2, {{"卡号：", row, 2}, {"姓名：", &a}, {"类型：", &b}, {"金额：", &c}, {"备注：", &d, 2}});
    // Cell has no comparison of its own; as a tuple, one EXPECT_EQ checks all three numbers.
    const auto at = [](Cell x) { return std::tuple(x.row, x.column, x.span); };
    // Two pairs make four columns, captions in 0 and 2, values in 1 and 3. A value two pairs wide
    // keeps its caption in column 0 and covers columns 1 to 3, hence span 3.
    EXPECT_EQ(at(cellOf(*g, row)), std::tuple(0, 1, 3));
    EXPECT_EQ(at(cellOf(*g, &a)), std::tuple(1, 1, 1));
    EXPECT_EQ(at(cellOf(*g, &b)), std::tuple(1, 3, 1));
    EXPECT_EQ(at(cellOf(*g, &c)), std::tuple(2, 1, 1));
    // 金额 has used the first pair of row 2, so one pair is left there and 备注 needs two: it moves to
    // row 3.
    EXPECT_EQ(at(cellOf(*g, &d)), std::tuple(3, 1, 3));
    // Each caption stands just left of its value.
    auto* caption = qobject_cast<QLabel*>(g->itemAtPosition(3, 0)->widget());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "备注：");
    // The rest of row 2 stays empty; 备注 leaves no caption behind when it wraps.
    EXPECT_EQ(g->itemAtPosition(2, 2), nullptr);
}

TEST(ExecPrepared, AFailedPreparationShowsTheEngineTextAndNeverOpens) {
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    QDialog d;
    d.setObjectName("Tprobe");
    modal.on("Tprobe", [](QDialog&) { return int(QDialog::Accepted); }, true);

    // The exception does not leave execPrepared: it becomes a message and the same result as a
    // cancelled dialog.
    EXPECT_EQ(ui::execPrepared(d, [] { throw db::DbError(QStringLiteral("no such table: x")); }), QDialog::Rejected);
    EXPECT_TRUE(modal.opened().empty());
    EXPECT_EQ(msgs.texts(), QStringList{"操作未能完成，系统提示：no such table: x"});

    // The handler above is still unused, because the failed call never opened the dialog. The one
    // opening counted below therefore belongs to this call.
    bool prepared = false;
    EXPECT_EQ(ui::execPrepared(d, [&] { prepared = true; }), QDialog::Accepted);
    EXPECT_TRUE(prepared);
    EXPECT_EQ(modal.opened().size(), 1u);
}

// A window opens with the focus in its first box, not on its tool strip (where
// typing goes nowhere and Enter would print or add); a box its preparation
// chose keeps the focus.
TEST(ExecModal, AWindowOpensInItsFirstBoxNotOnItsToolStrip) {
    ui::ModalDriver modal;
    QDialog d;
    d.setObjectName("Tprobe");
    auto* v = new QVBoxLayout(&d);
    // The button is created before the boxes and so comes first in the focus chain, where Qt by
    // itself would put the focus.
    auto* strip = ui::toolStrip({ui::makeToolButton("SpeedButton1", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, &d)});
    v->addLayout(strip);
    auto* first = new QLineEdit(&d);
    auto* second = new QLineEdit(&d);
    v->addWidget(first);
    v->addWidget(second);
    QString focused;
    // Runs while the dialog is open. Pending events are processed first so that the focus has
    // settled, and focusWidget answers for this window even if the platform does not make it
    // active.
    const auto probe = [&](QDialog& w) {
        w.activateWindow();
        QCoreApplication::processEvents();
        QWidget* f = w.focusWidget();
        focused = f == first ? "first" : f == second ? "second" : f ? f->objectName() : QString("none");
        return int(QDialog::Rejected);
    };
    modal.on("Tprobe", probe);
    ui::execModal(d);
    EXPECT_EQ(focused, "first");
    // Registered again because a handler is used up by one opening.
    modal.on("Tprobe", probe);
    // The focus is set while the dialog is still hidden; opening it must not move the focus back
    // to the first box.
    ui::execPrepared(d, [&] { second->setFocus(); });
    EXPECT_EQ(focused, "second");
    // Only tool buttons: the first of them, as before.
    QDialog tools;
    tools.setObjectName("Ttools");
    auto* only = ui::makeToolButton("SpeedButton1", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, &tools);
    (new QVBoxLayout(&tools))->addWidget(only);
    modal.on("Ttools", [&](QDialog& w) {
        w.activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.focusWidget(), only);
        return int(QDialog::Rejected);
    });
    ui::execModal(tools);
}

TEST(ModalDriverScript, AHandlerThatNeverRanOrADialogThatMustNotOpenIsReported) {
    QStringList problems;
    // Complaints are collected here so that the test can compare them; the former reporter is kept
    // for the end.
    const auto previous = ui::ModalDriver::setReporter([&](const QString& p) { problems << p; });
    QDialog a, b;
    a.setObjectName("Ta");
    b.setObjectName("Tb");
    {
        // The inner scope ends the driver before problems is read, since a handler can be called
        // unused only once the driver is finished.
        ui::ModalDriver modal;
        modal.on("Ta", [](QDialog&) { return int(QDialog::Accepted); });
        modal.on("Tb", [](QDialog&) { return int(QDialog::Accepted); });   // never opened
        modal.on("Tc", [](QDialog&) { return int(QDialog::Accepted); }, true);   // never opened either
        EXPECT_EQ(ui::execModal(a), QDialog::Accepted);
        EXPECT_EQ(ui::execModal(a), QDialog::Rejected) << "a handler runs once";
    }
    EXPECT_EQ(problems, (QStringList{"the scripted dialog Tb never opened", "the scripted dialog Tc never opened"}));
    problems.clear();
    {
        ui::ModalDriver modal;
        // Ta stays closed and gives no complaint; Tb is opened below and gives one.
        modal.expectNotOpened("Ta");
        modal.expectNotOpened("Tb");
        EXPECT_EQ(ui::execModal(b), QDialog::Rejected);
        EXPECT_FALSE(b.isVisible());
    }
    // The collector refers to the local problems, so it must not stay installed after this test.
    ui::ModalDriver::setReporter(previous);
    EXPECT_EQ(problems, QStringList{"the dialog Tb opened, though it must not"});
}

TEST(ShowRefusal, BoxThenResetThenFocusAndAnEmptyTextStopsSilently) {
    enum class F { None, A, B };
    ui::MsgRecorder msgs;
    QDialog d;
    auto* a = new QLineEdit(&d);
    auto* b = new QLineEdit(&d);
    // hasFocus is true only in the active window, so the dialog is shown and activated before any
    // focus check.
    d.show();
    QApplication::setActiveWindow(&d);
    a->setFocus();
    int resets = 0;
    Refusal<F> r{QStringLiteral("不能为空！"), Icon::Error, F::B};
    ui::showRefusal(r, {{F::A, a}, {F::B, b}}, [&] { ++resets; });
    ASSERT_EQ(msgs.messages().size(), 1u);
    EXPECT_EQ(msgs.last().icon, ui::Icon::Error);
    EXPECT_EQ(msgs.last().text, "不能为空！");
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(resets, 0) << "the member is still there";

    // This kind of refusal runs the reset, unlike the one before it, which left the count at 0.
    Refusal<F> gone = Refusal<F>::gone(QStringLiteral("会员卡号不存在！"));
    ui::showRefusal(gone, {{F::A, a}}, [&] { ++resets; });
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(b->hasFocus()) << "a refusal naming no box leaves the focus";

    msgs.clear();
    // Box A is named and mapped, yet the focus stays on b and the count stays at 1: the empty text
    // stops everything, not just the message.
    Refusal<F> silent{QString(), Icon::Warning, F::A, true};
    ui::showRefusal(silent, {{F::A, a}}, [&] { ++resets; });
    EXPECT_TRUE(msgs.empty());
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(b->hasFocus());
}

TEST(FieldsDialog, NamesBuddiesTabChainAndCancel) {
    QDialog d;
    auto* note = new QLabel("note", &d);
    ui::FieldsLayout layout;
    layout.act = "开始";
    layout.note = note;
    const ui::FieldsDialog f = ui::fieldsDialog(&d, {"甲：", "乙：", "丙："}, layout);
    ASSERT_EQ(f.edits.size(), 3u);
    // Object names count from 1 while the vectors count from 0: edits[0] is Edit1.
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
        // The focus chain also holds the labels and the dialog itself, so widgets that take no Tab
        // are skipped. The chain is a ring, and the loop ends because the boxes and buttons take
        // Tab.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    EXPECT_EQ(nextStop(f.edits[0]), f.edits[1]);
    EXPECT_EQ(nextStop(f.edits[2]), f.act);
    EXPECT_EQ(nextStop(f.act), f.cancel);
    EXPECT_NE(d.layout()->indexOf(note), -1);

    // A new dialog already has the result Rejected; starting from Accepted proves that the click
    // set it.
    d.setResult(QDialog::Accepted);
    f.cancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
