/*
 * Runs the points exchange from the desk button through the basket dialog to the stored rows, then
 * the exchange statistics and their printed report. A handler given to modal->on under a dialog's
 * name plays the user: it receives the dialog when the code under test opens it and returns the
 * dialog's result. Handlers nest, so the one for an inner dialog is set before the click that
 * opens it. Datasets are checked inside the handlers, the stored tables after the dialog has
 * closed.
 */
#include "frontdesk/memberpresenter.h"
#include "maintenance/qtsz.h"
#include "platform/report/render.h"
#include "points/dhsp.h"
#include "points/dhsptj.h"
#include "points/dhsptjreport.h"
#include "platform/ui/grid.h"
#include "support/frontdesk.h"
#include "support/previews.h"

using namespace velmo;
using namespace velmo::test;
using namespace velmo::points;
namespace et = velmo::points::exchange_text;

// Sits in the global namespace because googletest finds it by argument-dependent lookup on
// QString; failed comparisons then print readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Does nothing unless VELMO_SCREENSHOTS names a directory, which must already exist because
// QPixmap::save creates none.
void shoot(QWidget& w, const char* name) {
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS");
    if (!dir.isEmpty()) w.grab().save(dir + '/' + QString::fromUtf8(name) + ".png");
}

class ExchangeWindows : public FrontDeskTest {
protected:
    // The base comes first because the objects below are built from its session, panel and dm. The
    // desk is handed a raw pointer to the window, so the window is made before it.
    void SetUp() override {
        FrontDeskTest::SetUp();
        presenter = std::make_unique<frontdesk::MemberPresenter>(*dm, *panel);
        window = std::make_unique<TdhspForm>(*session);
        desk = std::make_unique<ExchangeDesk>(*session, *panel, window.get());
        addCardType(conn(), "月卡");
        // Later figures derive from this row and the next: 100 points to spend, expiry on
        // 2026-12-31, towels at 30 points with 5 in stock.
        addMember(conn(), "001", {{"会员姓名", "张三"}, {"会员积分", 100}, {"开卡日期", "2026-12-01"},
                                  {"到期日期", "2026-12-31"}});
        insertRow(conn(), "商品信息", {{"商品编号", "P1"}, {"商品名称", "毛巾"}, {"单位", "条"}, {"是否计库存", true},
                                     {"数量", 5.0}, {"是否兑换", true}, {"兑换积分", 30}});
    }
    // Undoes SetUp in reverse: the desk goes before the window it was given, and the base last.
    void TearDown() override {
        desk.reset();
        window.reset();
        presenter.reset();
        FrontDeskTest::TearDown();
    }
    // Selects the product of that name in the goods grid.
    void pick(TdhspForm& w, const QString& name) {
        // Searches the loaded goods rows, so it is called from inside the dialog's handler.
        // Without a match the selection stays as it was; among duplicates the last one wins.
        db::Dataset& g = dm->ADODS_kdhsp;
        for (int r = 0; r < g.recordCount(); ++r)
            if (g.text(r, "商品名称") == name) w.DBGrid1->setCurrentIndex(g.index(r, g.fieldIndex("商品名称")));
    }
    std::unique_ptr<frontdesk::MemberPresenter> presenter;
    std::unique_ptr<TdhspForm> window;
    std::unique_ptr<ExchangeDesk> desk;
};

TEST_F(ExchangeWindows, GoodsAndMembershipDaysInOneBasket) {
    desk->BitBtn11Click();
    EXPECT_EQ(msgs->lastText(), et::kNoMember);
    presenter->showMember("001");
    msgs->clear();
    modal->on("dhspForm", [&](QDialog& d) {
        auto& w = static_cast<TdhspForm&>(d);
        EXPECT_EQ(w.Label7->text(), "100分");
        shoot(w, "dhsp");
        // Two towels: 60 points; then one more than what is left is refused.
        pick(w, "毛巾");
        modal->on("zjdhspForm", [&](QDialog& e) {
            auto& f = static_cast<TzjdhspForm&>(e);
            EXPECT_EQ(f.Edit1->text(), "1");
            EXPECT_EQ(f.Edit2->text(), "30");
            // 4 × 30 = 120 is more than the 100 points held. The refusal leaves the dialog open,
            // so the same handler can go on typing.
            f.Edit1->setText("4");
            EXPECT_EQ(f.Edit2->text(), "120");
            f.BitBtn1->click();
            EXPECT_EQ(msgs->lastText(), et::kOverAvailable);
            // Twenty digits do not fit a 64-bit integer, so the points box has to go empty.
            f.Edit1->setText("99999999999999999999");
            EXPECT_EQ(f.Edit2->text(), "");   // never a wrapped figure
            f.Edit1->setText("2");
            shoot(f, "zjdhsp");
            f.BitBtn1->click();
            return f.result();
        });
        w.BitBtn1->click();
        EXPECT_EQ(w.Label7->text(), "40分");
        // 40 points of membership: 12 days at 100 for 30.
        pick(w, et::kMembershipName);
        modal->on("jfdhhjForm", [&](QDialog& e) {
            auto& f = static_cast<TjfdhhjForm&>(e);
            EXPECT_EQ(f.Label2->text(), "40分");
            EXPECT_EQ(f.Label4->text(), "使用100积分可换30天会籍");
            EXPECT_EQ(f.Label7->text(), "会籍增加0天，截止日期到2026-12-31");
            f.Edit1->setText("41");
            f.BitBtn1->click();
            EXPECT_EQ(msgs->lastText(), et::kOverAvailable);
            // 40 × 30 / 100 = 12 days, and 2026-12-31 plus 12 days is 2027-01-12.
            f.Edit1->setText("40");
            EXPECT_EQ(f.Label7->text(), "会籍增加12天，截止日期到2027-01-12");
            shoot(f, "jfdhhj");
            f.BitBtn1->click();
            return f.result();
        });
        w.BitBtn1->click();
        // Goods and membership days draw on the same remainder: 100 - 60 - 40 = 0.
        EXPECT_EQ(w.Label7->text(), "0分");
        EXPECT_EQ(dm->ADODS_tmpdhsp.recordCount(), 2);
        // The rows 增加 and 删除 take are shown as current: the first product
        // found by a search, a basket line.
        w.Edit1->setText("毛");
        EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);
        w.Edit1->clear();
        EXPECT_TRUE(w.DBGrid2->currentIndex().isValid());
        w.BitBtn3->click();
        return w.result();
    });
    desk->BitBtn11Click();
    EXPECT_EQ(scalar("select [会员积分] from [会员信息]").toInt(), 0);
    EXPECT_EQ(scalar("select [到期日期] from [会员信息]").toString(), "2027-01-12");
    EXPECT_EQ(count("兑换商品"), 2);
    EXPECT_EQ(panel->valueText(31), "0分");
    // The basket is gone and the member's exchange tab shows both records.
    EXPECT_EQ(count("临时兑换商品"), 0);
    EXPECT_EQ(dm->ADOQ_dhsp.recordCount(), 2);

    // Deleting the towel record from the tab: points and stock back.
    for (int r = 0; r < dm->ADOQ_dhsp.recordCount(); ++r)
        if (dm->ADOQ_dhsp.text(r, "商品编号") == "P1")
            panelControl<QTableView>(*panel, "DBGrid5")->setCurrentIndex(dm->ADOQ_dhsp.index(r, 1));
    // The prepared Cancel serves one question: the first click deletes nothing, the second goes
    // through without a new answer.
    msgs->answer(ui::Answer::Cancel);
    desk->BitBtn12Click();
    EXPECT_EQ(count("兑换商品"), 2);
    desk->BitBtn12Click();
    EXPECT_EQ(msgs->last().caption, "删除");
    EXPECT_EQ(count("兑换商品"), 1);
    // The towels' 2 × 30 points return, while the 40 spent on membership days stay spent.
    EXPECT_EQ(scalar("select [会员积分] from [会员信息]").toInt(), 60);
    EXPECT_DOUBLE_EQ(scalar("select [数量] from [商品信息] where [商品编号]='P1'").toDouble(), 5);
}

TEST_F(ExchangeWindows, MembershipNeedsAnOpenedTimedCardAndTheLinkChecksTheRight) {
    // Tries to add membership days and then closes with Rejected, so nothing is exchanged between
    // the two attempts.
    auto tryMembership = [&] {
        modal->on("dhspForm", [&](QDialog& d) {
            auto& w = static_cast<TdhspForm&>(d);
            pick(w, et::kMembershipName);
            w.BitBtn1->click();
            return int(QDialog::Rejected);
        });
        desk->BitBtn11Click();
    };
    db::Query::run(conn(), "update [会员信息] set [开卡日期]=null");
    presenter->showMember("001");
    tryMembership();
    EXPECT_EQ(msgs->lastText(), et::kNotOpened);
    // Now the card is opened but has no expiry date to extend, which gives a different refusal
    // from the missing opening date above.
    db::Query::run(conn(), "update [会员信息] set [开卡日期]='2026-12-01',[到期日期]=null");
    tryMembership();
    EXPECT_EQ(msgs->lastText(), et::kCountCard);

    // The link of the membership dialog opens the settings after the check.
    maintenance::TqtszForm settings(*session);
    bool checked = false;
    // An empty result stands for both a missing right and settings closed without saving; in
    // either case the dialog has no new rate to take over.
    window->membershipForm().setSettingsOpener([&]() -> std::optional<Rate> {
        checked = session->check(QStringLiteral("其它设置"));
        if (!checked) return std::nullopt;
        const auto s = settings.run();
        if (!s) return std::nullopt;
        return Rate{s->exchangePoints, s->exchangeDays};
    });
    modal->on("qtszForm", [&](QDialog& d) {
        auto& f = static_cast<maintenance::TqtszForm&>(d);
        f.Edit1->setText("200");
        f.Edit2->setText("60");
        f.BitBtn1->click();
        return f.result();
    });
    TjfdhhjForm& dialog = window->membershipForm();
    dialog.setRate(Rate{100, 30});
    dialog.Label6Click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialog.Label4->text(), "使用200积分可换60天会籍");
    // This operator lacks the right, so the opener returns nothing and the label must keep 200 for
    // 60.
    session->setOperator("乙");
    msgs->clear();
    dialog.Label6Click();
    EXPECT_EQ(msgs->lastText(), "对不起，您无权进行其它设置！");
    EXPECT_EQ(dialog.Label4->text(), "使用200积分可换60天会籍");
}

TEST_F(ExchangeWindows, StatisticsListsThePeriodAndPrintsItsSums) {
    auto add = [&](const char* card, const char* name, const char* day, int qty, int points) {
        insertRow(conn(), "兑换商品", {{"会员卡号", card}, {"会员姓名", name}, {"会员积分", 500}, {"商品编号", "P1"},
                                     {"商品名称", "毛巾"}, {"兑换日期", day}, {"数量", qty}, {"兑换积分", points}});
    };
    add("001", "张三", "2026-12-20", 1, 30);
    add("002", "李四", "2026-12-20", 2, 60);
    add("001", "张三", "2026-12-19", 3, 90);
    TdhsptjForm w(*session);
    modal->on("dhsptjForm", [&](QDialog& d) {
        // The two rows of 2026-12-20 are listed on opening; the one of the 19th falls outside the
        // period.
        EXPECT_EQ(dm->ADOQ_dhsptj.recordCount(), 2);   // today's only
        // Moving the start back brings in all three rows, and the name then leaves the two of 张三.
        w.DateEdit1->setDate(QDate(2026, 12, 19));
        w.Edit1->setText("张三");
        w.BitBtn1Click();
        EXPECT_EQ(dm->ADOQ_dhsptj.recordCount(), 2);
        shoot(w, "dhsptj");
        const auto doc = TdhsptjreportForm::document(dm->ADOQ_dhsptj, w.fetched());
        const report::PreparedPages pages = doc.layout();
        if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty())
            report::exportPdf(pages, dir + "/dhsptjreport.pdf");
        EXPECT_EQ(pages.size(), 1u);
        // EXPECT_EQ does not stop the handler, and ASSERT cannot be used in a lambda that returns
        // a value, so this guards pages[0].
        if (pages.empty()) return int(QDialog::Rejected);
        const report::PreparedPage& page = pages[0];
        EXPECT_TRUE(page.hasText("统计日期：2026-12-19 至 2026-12-20"));
        EXPECT_TRUE(page.hasText("记录数：2"));
        EXPECT_TRUE(page.hasText("4"));     // 数量 1 + 3
        EXPECT_TRUE(page.hasText("120"));   // 兑换积分 30 + 90
        EXPECT_FALSE(page.hasText("60"));   // 李四's row is filtered out
        EXPECT_TRUE(page.hasText("备    注"));
        return int(QDialog::Rejected);
    });
    w.run();
    EXPECT_FALSE(dm->ADOQ_dhsptj.isOpen());
}

} // namespace
