/*
 * Drives the staff list, the staff entry dialog, the position dialogs and the printed staff report
 * through their widgets, on a fresh database per test. The dialogs are modal, so a test first
 * registers a handler for each form name and then opens the list; a handler works its dialog while
 * it is up and returns the result that ends it. Handlers nest: a click in the list opens the entry
 * dialog, whose own handler may open the position list. Message boxes are recorded rather than
 * shown. The expected lists rest on the rows, and their order, that SetUp inserts.
 */
#include "platform/report/mypreview.h"
#include "platform/report/render.h"
#include "platform/ui/grid.h"
#include "staff/ygxxreport.h"
#include "staff/yuangsz.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QTest>
#include <QFile>
#include <QProcess>

namespace velmo::test {
namespace {

using namespace velmo::staff;
using ui::Icon;

class StaffWindows : public DbTest {
protected:
    // The base goes first, since conn() and *session exist only after it has run. The form is
    // built on that session but opened later by withList, so a test can still add rows in between.
    void SetUp() override {
        DbTest::SetUp();
        for (const char* p : {"会籍顾问", "健身教练", "前台"}) addPosition(conn(), p);
        addStaff(conn(), "张顾问", "会籍顾问");
        addStaff(conn(), "李教练", "健身教练");
        addStaff(conn(), "赵顾问", "会籍顾问", "离职");
        // This state is neither 正常 nor 离职, yet the opening list shows the row: hiding former staff
        // goes by 离职 alone.
        addStaff(conn(), "王前台", "前台", "其它");
        form = std::make_unique<TyuangszForm>(*session);
    }
    void TearDown() override {
        // A preview outlives the list that opened it, as the printing test relies on, so closing
        // the list does not remove it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<report::TMorvPreview*>(w)) delete w;
        form.reset();
        DbTest::TearDown();
    }
    // Runs `body` while the list is open; run() returns after the handler has. A failed ASSERT in
    // `body` leaves just the lambda, so checks placed after withList still run.
    void withList(const std::function<void(TyuangszForm&)>& body) {
        modal->on("yuangszForm", [body](QDialog& d) {
            body(static_cast<TyuangszForm&>(d));
            return int(QDialog::Rejected);
        });
        form->run();
    }
    // Reads the dataset rather than the grid, so it gives the rows that pass the filter in force,
    // in list order.
    static QStringList shown(const TyuangszForm& f) {
        QStringList n;
        for (int r = 0; r < f.ADODS_ygxx.recordCount(); ++r) n << f.ADODS_ygxx.text(r, "姓名");
        return n;
    }
    // An unknown text gives findText() -1, which clears the selection instead of raising an error.
    static void choose(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); }
    std::unique_ptr<TyuangszForm> form;
};

// The search button combines position, name and tick box, while the tick box and "全部" each replace
// the whole condition without touching the other inputs. The steps build on each other, so their
// order matters.
TEST_F(StaffWindows, OpeningAndSearching) {
    withList([](TyuangszForm& f) {
        EXPECT_EQ(shown(f), QStringList({"张顾问", "李教练", "王前台"}));  // former staff hidden
        QStringList items;
        for (int i = 0; i < f.ComboBox1->count(); ++i) items << f.ComboBox1->itemText(i);
        // The first entry stands for no condition on the position; the others come from the
        // position table.
        EXPECT_EQ(items, QStringList({"所有职务", "会籍顾问", "健身教练", "前台"}));
        EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
        EXPECT_FALSE(f.CheckBox1->isChecked());
        const auto& ds = f.ADODS_ygxx;
        EXPECT_TRUE(f.DBGrid1->isColumnHidden(ds.fieldIndex("编号")));
        const std::vector<std::pair<const char*, int>> widths = {
            {"姓名", 80}, {"职务", 80}, {"联系电话", 100}, {"联系地址", 120}, {"状态", 80}, {"备注", 202}};
        for (const auto& [c, w] : widths) EXPECT_EQ(f.DBGrid1->columnWidth(ds.fieldIndex(c)), w) << c;

        choose(f.ComboBox1, "会籍顾问");
        f.BitBtn1->click();
        EXPECT_EQ(shown(f), QStringList({"张顾问"}));
        f.CheckBox1->click();  // ticking removes every condition at once
        EXPECT_EQ(shown(f), QStringList({"张顾问", "李教练", "赵顾问", "王前台"}));
        f.BitBtn1->click();    // the search now keeps former staff
        EXPECT_EQ(shown(f), QStringList({"张顾问", "赵顾问"}));
        // The name matches on a part: 赵 finds 赵顾问, with the position still set to 会籍顾问.
        f.Edit1->setText("赵");
        f.BitBtn1->click();
        EXPECT_EQ(shown(f), QStringList({"赵顾问"}));
        f.CheckBox1->click();  // unticking: former staff hidden, nothing else
        EXPECT_EQ(shown(f), QStringList({"张顾问", "李教练", "王前台"}));
        // Position and name still read 会籍顾问 and 赵. Their one match, 赵顾问, is former staff and the
        // box is now unticked, so nothing is left.
        f.BitBtn1->click();
        EXPECT_TRUE(shown(f).isEmpty());
        f.SpeedButton4->click();  // "全部": everybody, the boxes as they are
        EXPECT_EQ(shown(f).size(), 4);
        EXPECT_EQ(f.Edit1->text(), "赵");
    });
    // Closing the list must also drop the filter, or a later opening of the same form would start
    // with the old search.
    EXPECT_FALSE(form->ADODS_ygxx.isOpen());
    EXPECT_FALSE(form->ADODS_ygxx.filtered());
}

TEST_F(StaffWindows, EnterInTheNameBoxSearches) {
    addStaff(conn(), "Tom", "前台");
    withList([](TyuangszForm& f) {
        // Qt gives a widget the keyboard focus only in an active window.
        f.activateWindow();
        f.Edit1->setFocus();
        QTest::keyClicks(f.Edit1, "Tom");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        EXPECT_EQ(shown(f), QStringList({"Tom"}));
    });
}

TEST_F(StaffWindows, FilteredListShowsACurrentRowAndEditOpensIt) {
    QStringList opened;
    // The final true keeps this handler for both openings. Without it a handler serves one
    // opening, which is why other tests register the same name twice.
    modal->on("yglrForm", [&](QDialog& d) {
        opened << static_cast<TyglrForm&>(d).Edit1->text();
        return int(QDialog::Rejected);
    }, true);
    withList([&](TyuangszForm& f) {
        // The cursor on the last row, then a search that leaves another record.
        f.DBGrid1->setCurrentIndex(f.ADODS_ygxx.index(2, f.ADODS_ygxx.fieldIndex("姓名")));
        // Both 张顾问 and 赵顾问 contain this text, but the second is hidden as former staff, so one row
        // remains and the old cursor row no longer exists.
        f.Edit1->setText("顾问");
        f.BitBtn1->click();
        ASSERT_EQ(shown(f), QStringList({"张顾问"}));
        ASSERT_TRUE(f.DBGrid1->currentIndex().isValid()) << "no current row on show";
        EXPECT_EQ(f.DBGrid1->currentIndex().row(), 0);
        EXPECT_TRUE(f.DBGrid1->selectionModel()->isRowSelected(0, {}));
        f.SpeedButton2->click();
        // Moved with the keys on a wider list: the row shown is the one edited.
        f.SpeedButton4->click();
        f.DBGrid1->setFocus();
        QTest::keyClick(f.DBGrid1, Qt::Key_Down);
        // Taken before the click, so the name comes from the grid's cursor and not from what the
        // dialog opened.
        const QString shownNow = f.ADODS_ygxx.text(f.DBGrid1->currentIndex().row(), "姓名");
        f.SpeedButton2->click();
        EXPECT_EQ(opened, QStringList({"张顾问", shownNow}));
    });
}

// A refused save leaves the dialog open with the focus on the faulty box, so one handler can go
// through both refusals and then succeed.
TEST_F(StaffWindows, AddingWithRefusals) {
    modal->on("yglrForm", [this](QDialog& d) {
        auto& e = static_cast<TyglrForm&>(d);
        EXPECT_EQ(e.ComboBox1->currentIndex(), -1);
        // The three positions alone: the list's "所有职务" entry is not offered here.
        EXPECT_EQ(e.ComboBox1->count(), 3);
        EXPECT_EQ(e.ComboBox2->currentText(), "正常");
        e.Edit1->setText("  ");
        e.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), "员工姓名不能为空！");
        EXPECT_EQ(msgs->last().icon, Icon::Error);
        EXPECT_EQ(e.focusWidget(), e.Edit1);
        // The spaces must be trimmed on saving; the final query looks for the bare name.
        e.Edit1->setText(" 小周 ");
        e.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), "所任职务不能为空！");
        EXPECT_EQ(e.focusWidget(), e.ComboBox1);
        choose(e.ComboBox1, "健身教练");
        e.Edit2->setText("13900000000");
        e.Edit4->setText("周末班");
        e.BitBtn1->click();
        // The result is whatever the save click set, so a save that was refused would not pass as
        // accepted.
        return d.result();
    });
    withList([](TyuangszForm& f) {
        f.SpeedButton1->click();
        EXPECT_EQ(shown(f), QStringList({"张顾问", "李教练", "王前台", "小周"}));
        EXPECT_EQ(f.ADODS_ygxx.text(f.currentRow(), "姓名"), "小周");
    });
    EXPECT_EQ(msgs->messages().size(), 2u);
    // In SQL a null operand makes the whole || chain null, so one unset column fails this as well
    // as a wrong value.
    EXPECT_EQ(scalar("select [职务]||'/'||[状态]||'/'||[备注] from [员工设置] where [姓名]='小周'").toString(),
              "健身教练/正常/周末班");
}

TEST_F(StaffWindows, EditingToLeftDropsOutAtOnce) {
    modal->on("yglrForm", [](QDialog& d) {
        auto& e = static_cast<TyglrForm&>(d);
        EXPECT_EQ(e.Edit1->text(), "李教练");
        EXPECT_EQ(e.ComboBox1->currentText(), "健身教练");
        choose(e.ComboBox2, "离职");
        e.BitBtn1->click();
        return d.result();
    });
    withList([](TyuangszForm& f) {
        f.Edit1->setText("教练");
        f.BitBtn1->click();
        ASSERT_EQ(shown(f), QStringList({"李教练"}));
        // Emitting the signal runs the connected slot directly, with no need for mouse
        // coordinates.
        emit f.DBGrid1->doubleClicked(f.ADODS_ygxx.index(0, 1));
        EXPECT_TRUE(shown(f).isEmpty());  // the search in force stays
        // Ticking clears the name search too, so the row returns although 教练 is still in the box.
        f.CheckBox1->click();
        EXPECT_TRUE(shown(f).contains("李教练"));
    });
}

// Handlers of one name are used in the order registered. The first entry dialog saves an address
// and leaves the position alone; the second goes through the position list to replace it.
TEST_F(StaffWindows, EditingKeepsADeletedPositionUnlessAnotherIsPicked) {
    addStaff(conn(), "老钱", "器械教练");  // a position no longer in the list
    modal->on("yglrForm", [this](QDialog& d) {
        auto& e = static_cast<TyglrForm&>(d);
        EXPECT_EQ(e.ComboBox1->currentText(), "器械教练");
        e.Edit3->setText("东路5号");
        e.BitBtn1->click();
        // Must hold in the first opening, because the position dialogs later record a refusal on
        // purpose.
        EXPECT_TRUE(msgs->empty()) << msgs->lastText().toStdString();
        return d.result();
    });
    // Second opening: a new position added in the position list and chosen.
    modal->on("yglrForm", [](QDialog& d) {
        auto& e = static_cast<TyglrForm&>(d);
        // Blocks until the position list closes, so the checks below see the refilled box with the
        // picked position.
        e.SpeedButton1->click();
        EXPECT_EQ(e.ComboBox1->currentText(), "私教");
        EXPECT_EQ(e.ComboBox1->findText("器械教练"), -1);  // the list is [职务] again
        e.BitBtn1->click();
        return d.result();
    });
    modal->on("zwlrForm", [this](QDialog& d) {
        auto& z = static_cast<TzwlrForm&>(d);
        EXPECT_EQ(z.ADODS_zw.recordCount(), 3);
        EXPECT_TRUE(z.DBGrid1->isColumnHidden(z.ADODS_zw.fieldIndex("编号")));
        EXPECT_EQ(z.DBGrid1->columnWidth(z.ADODS_zw.fieldIndex("职务名称")), 226);
        z.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), "职务名称不能为空！");
        // The first click met the handler that enters blanks; this one meets the second, which
        // gives a proper name.
        z.BitBtn1->click();
        EXPECT_EQ(z.ADODS_zw.recordCount(), 4);
        EXPECT_EQ(z.ADODS_zw.text(z.currentRow(), "职务名称"), "私教");
        z.BitBtn3->click();
        return d.result();
    });
    modal->on("zwlrsForm", [](QDialog& d) {
        auto& s = static_cast<TzwlrsForm&>(d);
        s.Edit1->setText("  ");
        s.BitBtn1->click();
        return d.result();
    });
    modal->on("zwlrsForm", [](QDialog& d) {
        auto& s = static_cast<TzwlrsForm&>(d);
        EXPECT_TRUE(s.Edit1->text().isEmpty());
        s.Edit1->setText(" 私教 ");
        s.BitBtn1->click();
        return d.result();
    });
    withList([](TyuangszForm& f) {
        const int r = f.ADODS_ygxx.recordCount() - 1;
        ASSERT_EQ(f.ADODS_ygxx.text(r, "姓名"), "老钱");
        f.DBGrid1->setCurrentIndex(f.ADODS_ygxx.index(r, 1));
        f.SpeedButton2->click();
        f.SpeedButton2->click();
    });
    // The address proves the first save and the position the second, so neither edit undid the
    // other.
    EXPECT_EQ(scalar("select [职务]||'/'||[联系地址] from [员工设置] where [姓名]='老钱'").toString(), "私教/东路5号");
}

TEST_F(StaffWindows, DeletingAsksAndPositionsGoWithoutTakingHolders) {
    // Answers are used up in order: Cancel and Ok for the two staff deletions, Ok for the
    // position.
    msgs->answer(ui::Answer::Cancel);
    msgs->answer(ui::Answer::Ok);
    msgs->answer(ui::Answer::Ok);
    modal->on("yglrForm", [](QDialog& d) {
        static_cast<TyglrForm&>(d).SpeedButton1->click();
        return int(QDialog::Rejected);
    });
    modal->on("zwlrForm", [](QDialog& d) {
        auto& z = static_cast<TzwlrForm&>(d);
        z.DBGrid1->setCurrentIndex(z.ADODS_zw.index(0, 1));  // 会籍顾问
        z.BitBtn2->click();
        EXPECT_EQ(z.ADODS_zw.recordCount(), 2);
        z.BitBtn4->click();
        return d.result();
    });
    withList([](TyuangszForm& f) {
        f.SpeedButton3->click();  // 张顾问: Cancel
        EXPECT_EQ(f.ADODS_ygxx.recordCount(), 3);
        f.SpeedButton3->click();  // 张顾问: OK
        EXPECT_EQ(shown(f), QStringList({"李教练", "王前台"}));
        f.SpeedButton1->click();
    });
    for (const auto& m : msgs->messages()) {
        EXPECT_EQ(m.text, "是否要删除当前记录？");
        EXPECT_EQ(m.caption, "删除");
        EXPECT_EQ(m.icon, Icon::Question);
    }
    EXPECT_EQ(msgs->messages().size(), 3u);
    EXPECT_EQ(positionNames(conn()), QStringList({"健身教练", "前台"}));
    // The staff row holds the position as its own text, so deleting 会籍顾问 from the table leaves its
    // holder unchanged.
    EXPECT_EQ(scalar("select [职务] from [员工设置] where [姓名]='赵顾问'").toString(), "会籍顾问");
}

TEST_F(StaffWindows, EmptyListsIgnoreEditAndDelete) {
    withList([](TyuangszForm& f) {
        f.Edit1->setText("无此人");
        f.BitBtn1->click();
        f.SpeedButton2->click();
        f.SpeedButton3->click();
    });
    TzwlrForm z(*session);
    conn().execScript("delete from [职务]");
    modal->on("zwlrForm", [](QDialog& d) {
        auto& zz = static_cast<TzwlrForm&>(d);
        zz.BitBtn2->click();
        zz.BitBtn3->click();
        return d.result();
    });
    // Choosing with no row must not accept the dialog, so the result stays Rejected.
    EXPECT_EQ(z.run(), QDialog::Rejected);
    EXPECT_TRUE(msgs->empty());
    // With no row to work on, edit opened no entry dialog and delete asked nothing.
    EXPECT_EQ(modal->opened(), (std::vector<QString>{"yuangszForm", "zwlrForm"}));
}

TEST_F(StaffWindows, PrintingTheFilteredList) {
    // Markup characters here and the %1 below must print literally: neither read as rich text nor
    // taken as a placeholder by QString::arg.
    addStaff(conn(), "A&B<测试>", "前台");
    conn().execScript("update [员工设置] set [联系电话]='010-1234',[联系地址]='幸福路1号',[备注]='%1 早班' "
                      "where [姓名]='李教练'");
    report::TMorvPreview* preview = nullptr;
    withList([&](TyuangszForm& f) {
        f.SpeedButton5->click();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<report::TMorvPreview*>(w)) preview = p;
    });
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->pageCount(), 1);
    const auto& page = preview->pages()[0];
    // The count is four: the three staff shown at opening plus the one added here, without 赵顾问.
    for (const char* t : {"员工信息列表", "员工姓名", "职务", "联系电话", "联系地址", "状态", "备注", "记录数：4",
                          "李教练", "010-1234", "幸福路1号", "%1 早班", "A&B<测试>"})
        EXPECT_TRUE(page.hasText(t)) << t;
    EXPECT_FALSE(page.hasText("赵顾问"));  // former staff were not on screen
    // Rows in list order, under the header.
    EXPECT_LT(page.rectOf("员工姓名").top(), page.rectOf("张顾问").top());
    EXPECT_LT(page.rectOf("张顾问").top(), page.rectOf("李教练").top());
    EXPECT_LT(page.rectOf("A&B<测试>").top(), page.rectOf("记录数：4").top());
}

TEST_F(StaffWindows, ManyEmployeesRunOverPages) {
    // Padding to three digits gives 员工000 to 员工079; with the four from SetUp that makes 84 rows.
    for (int i = 0; i < 80; ++i) addStaff(conn(), QString("员工%1").arg(i, 3, 10, QChar('0')), "前台");
    db::Dataset ds(conn(), "select * from [员工设置] order by [编号]");
    ds.open();
    TygxxreportForm r(ds);
    r.QRLabel8 = "记录数：84";
    const auto pages = r.document().layout();
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(pages[0].hasText("员工信息列表"));
    EXPECT_FALSE(pages[1].hasText("员工信息列表"));  // the title only on the first page
    EXPECT_TRUE(pages[1].hasText("员工姓名"));        // the headers on every page
    EXPECT_TRUE(pages.back().hasText("员工079"));
    EXPECT_TRUE(pages.back().hasText("记录数：84"));
    // Every added name starts with 员工0, while the title and the header 员工姓名 do not. Exactly 80
    // therefore means no row was lost or printed twice at a page break.
    int rows = 0;
    for (const auto& p : pages)
        for (const auto& t : p.texts())
            if (t.text.startsWith("员工0")) ++rows;
    EXPECT_EQ(rows, 80);
}

} // namespace
} // namespace velmo::test
