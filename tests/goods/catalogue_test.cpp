/*
 * Covers the goods catalogue at two levels: first the functions that save, delete and refuse
 * products and categories, then the window that calls them. The first fixture works directly on
 * the database and compares table snapshots to prove that a refusal wrote nothing. The second adds
 * a small category tree with products and drives the form's handlers, answering its dialogs
 * through scripts queued beforehand. Opening stock ties the two together: a new tracked product
 * gets its stock through a purchase movement, so the tests check the product row and the ledger
 * side by side.
 */
#include "goods/catalogue.h"
#include "goods/categorytree.h"
#include "goods/goodsreports.h"
#include "goods/spxx.h"
#include "platform/db/error.h"
#include "platform/quantity.h"
#include "support/faults.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::goods;
namespace txt = velmo::goods::catalogue_text;

namespace {

class CatalogueTest : public DbTest {
protected:
    // A valid new product that does not track stock; each test changes just the fields it is
    // about. The category text and categoryId are independent, so a test that sets only the number
    // still saves the text 饮料. An edit has to set adding to false.
    ProductInput input(const QString& code, const QString& name) {
        ProductInput in;
        in.category = "饮料";
        in.categoryId = 1;
        in.code = code;
        in.name = name;
        in.unit = "瓶";
        in.stockText = "0";
        in.pointsText = "0";
        return in;
    }
    // Takes in the three tables a save or delete here could touch, so equal texts before and after
    // mean that nothing was written.
    QString snapshot() { return test::snapshot(conn(), {"商品信息", "商品进退单", "商品类别"}); }
};

TEST_F(CatalogueTest, TreeIsBuiltInKeyOrderUnderTheFirstNodeOfEachNumber) {
    // Categories are added out of tree order: numbers 1 and 2 are roots, 3 and 4 lie under 1, and
    // 5 lies under 2. The walk is depth first, so 苹果汁/4 comes before 运动, although its number is
    // higher.
    const qint64 a = addCategory(conn(), "饮料", 0);
    const qint64 b = addCategory(conn(), "运动", 0);
    const qint64 a1 = addCategory(conn(), "果汁", a);
    addCategory(conn(), "苹果汁", a1);
    addCategory(conn(), "毛巾", b);
    addCategory(conn(), "孤儿", 999);   // its parent was never made: left out
    QTreeWidget tree;
    QTreeWidgetItem* root = buildCategoryTree(&tree, categories(conn()));
    QStringList order;
    for (QTreeWidgetItem* n : nodesInOrder(&tree)) order << n->text(0) + "/" + QString::number(nodeData(n).number);
    EXPECT_EQ(order.join(","), QStringLiteral("所有类别/0,饮料/%1,果汁/%2,苹果汁/4,运动/%3,毛巾/5")
                                   .arg(a).arg(a1).arg(b));
    EXPECT_EQ(nodeData(root).name, "所有类别");
    // Both 果汁 and 苹果汁 contain the text; the first in tree order wins.
    EXPECT_EQ(findNode(&tree, "汁")->text(0), "果汁");
    // The apostrophe is searched as plain text, and no match gives null.
    EXPECT_EQ(findNode(&tree, "'"), nullptr);
}

TEST_F(CatalogueTest, CategoriesWithChildrenOrProductsAreNotDeleted) {
    const qint64 a = addCategory(conn(), "饮料", 0);
    const qint64 a1 = addCategory(conn(), "果汁", a);
    auto in = input("P1", "橙汁");
    // Puts the product in the child only, so the parent is refused for its sub-category and the
    // child for its product.
    in.categoryId = a1;
    ASSERT_TRUE(saveProduct(conn(), in, "超级用户", Clock::today()));
    EXPECT_EQ(deleteCategory(conn(), a).refusal.text, txt::kHasSubCategories);
    EXPECT_EQ(deleteCategory(conn(), a1).refusal.text, txt::kHasProducts);
    // Clearing goes from the leaf upwards: product, child, then parent, each step removing what
    // blocked the next.
    ASSERT_TRUE(deleteProduct(conn(), "P1"));
    EXPECT_TRUE(deleteCategory(conn(), a1));
    EXPECT_TRUE(deleteCategory(conn(), a));
    EXPECT_EQ(count("商品类别"), 0);
}

TEST_F(CatalogueTest, AnOpeningStockIsOnePurchaseMovementAndEditsNeverWriteTheStock) {
    auto in = input("P1", "能量棒");
    in.stockTracked = true;
    in.stockText = "2.5";
    in.purchasePrice = Money::fromCents(410);
    in.salePrice = Money::fromYuan(8);
    const auto saved = saveProduct(conn(), in, "超级用户", Clock::today());
    ASSERT_TRUE(saved) << saved.refusal.text.toStdString();
    db::Query q(conn(), "select * from [商品进退单]");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("状态说明"), "采购进货");
    EXPECT_EQ(q.text("日期"), "2026-12-20");
    EXPECT_EQ(q.integer("单价"), 410);
    EXPECT_EQ(Quantity::fromStored(q.value("数量")), *Quantity::parse("2.5"));
    // 2.5 at 4.10 is 10.25, stored as 1025 cents. The opening stock is valued at the purchase
    // price, not at the sale price of 8.
    EXPECT_EQ(q.integer("总金额"), 1025);
    // The query has no where clause, so a missing second row proves that there is exactly one
    // movement.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(findProduct(conn(), "P1")->stock, *Quantity::parse("2.5"));

    // A sale meanwhile moves the stock; an edit opened before it must not undo it.
    db::Query::run(conn(), "update [商品信息] set [数量]=1.5 where [商品编号]='P1'");
    // The same input now acts as an edit, with a stock text that has gone stale. The name changes,
    // the stock stays at 1.5 and no second movement appears.
    in.adding = false;
    in.stockText = "2.5";
    in.name = "能量棒（大）";
    ASSERT_TRUE(saveProduct(conn(), in, "超级用户", Clock::today()));
    EXPECT_EQ(findProduct(conn(), "P1")->stock, *Quantity::parse("1.5"));
    EXPECT_EQ(findProduct(conn(), "P1")->name, "能量棒（大）");
    EXPECT_EQ(count("商品进退单"), 1);

    // Not tracked, or tracked with 0: no movement.
    auto svc = input("S1", "按摩");
    svc.stockText = "5";
    ASSERT_TRUE(saveProduct(conn(), svc, "超级用户", Clock::today()));
    EXPECT_TRUE(findProduct(conn(), "S1")->stock.isZero());
    EXPECT_EQ(count("商品进退单"), 1);
}

TEST_F(CatalogueTest, RefusalsNameTheirTextAndBoxAndWriteNothing) {
    ASSERT_TRUE(saveProduct(conn(), input("P1", "水"), "超级用户", Clock::today()));
    const QString before = snapshot();
    struct Case { const char* what; std::function<void(ProductInput&)> change; QString text; ProductField field; };
    // Each case spoils one thing in a valid input, so the refusal can be traced to it; the stock
    // cases also switch tracking on, since an untracked product's stock text is ignored. In
    // "overflow" the quantity 9000000000000 still fits 64 bits as millionths (9 × 10^18), but at
    // 100000000 yuan each the amount would be 9 × 10^22 cents, far past the limit of about 9.2 ×
    // 10^18. The points text has 20 digits, too many for 64 bits.
    const Case cases[] = {
        {"category", [](ProductInput& i) { i.category = "  "; }, txt::kCategoryEmpty, ProductField::Category},
        {"code", [](ProductInput& i) { i.code = " "; }, txt::kCodeEmpty, ProductField::Code},
        {"name", [](ProductInput& i) { i.name = ""; }, txt::kNameEmpty, ProductField::Name},
        {"taken", [](ProductInput& i) { i.code = "P1"; }, txt::kCodeTaken, ProductField::Code},
        {"system name", [](ProductInput& i) { i.name = "积分换会籍"; }, txt::kSystemNameTaken, ProductField::Name},
        {"two points", [](ProductInput& i) { i.stockTracked = true; i.stockText = "1.2.3"; }, txt::kQuantityBad, ProductField::Stock},
        {"lone dot", [](ProductInput& i) { i.stockTracked = true; i.stockText = "."; }, txt::kQuantityBad, ProductField::Stock},
        {"seven decimals", [](ProductInput& i) { i.stockTracked = true; i.stockText = "1.0000001"; }, txt::kQuantityBad, ProductField::Stock},
        {"overflow", [](ProductInput& i) { i.stockTracked = true; i.stockText = "9000000000000"; i.purchasePrice = Money::fromYuan(100000000); },
         txt::kOpeningTooLarge, ProductField::Stock},
        {"points", [](ProductInput& i) { i.exchangeable = true; i.pointsText = "99999999999999999999"; }, txt::kPointsBad, ProductField::Points},
    };
    for (const Case& c : cases) {
        // Built afresh in each round, so that one case's change does not carry over into the next.
        auto in = input("P2", "果汁");
        c.change(in);
        const auto out = saveProduct(conn(), in, "超级用户", Clock::today());
        EXPECT_FALSE(out) << c.what;
        EXPECT_EQ(out.refusal.text, c.text) << c.what;
        EXPECT_EQ(out.refusal.field, c.field) << c.what;
    }
    // One comparison after the loop covers all the cases, since a write by any of them would show.
    EXPECT_EQ(snapshot(), before);
    // The shipped system product can be neither edited nor deleted.
    auto sys = input("JFHHJ", "积分换会籍X");
    sys.adding = false;
    EXPECT_EQ(saveProduct(conn(), sys, "超级用户", Clock::today()).refusal.text, txt::kSystemNoEdit);
    EXPECT_EQ(deleteProduct(conn(), "JFHHJ").refusal.text, txt::kSystemNoDelete);
    EXPECT_EQ(snapshot(), before);
}

// Adds the window over a two-level tree: P2 sits directly in 饮料, P1 in its child 果汁. Together with
// the system product the list starts with three rows.
class CatalogueWindowTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        drinks = addCategory(conn(), "饮料", 0);
        juice = addCategory(conn(), "果汁", drinks);
        // The apostrophe in the name is there for the literal search test.
        auto in = input("P1", "橙汁's");
        in.categoryId = juice;
        ASSERT_TRUE(saveProduct(conn(), in, "超级用户", Clock::today()));
        in = input("P2", "矿泉水");
        in.categoryId = drinks;
        ASSERT_TRUE(saveProduct(conn(), in, "超级用户", Clock::today()));
        // Built and prepared after the rows are saved, so that its tree and list load them.
        form = std::make_unique<TspxxForm>(*session);
        form->prepare();
    }
    // Finds a node by its exact text at the time of the call. Tests look nodes up again after each
    // change instead of keeping pointers, and take null as proof that a node is gone.
    QTreeWidgetItem* node(const QString& name) {
        for (QTreeWidgetItem* n : nodesInOrder(form->TreeView1))
            if (n->text(0) == name) return n;
        return nullptr;
    }
    qint64 drinks = 0, juice = 0;
    std::unique_ptr<TspxxForm> form;
};

TEST_F(CatalogueWindowTest, TreePressesAndSearchesFilterTheListAndSetTheCurrentCategory) {
    EXPECT_EQ(form->ADODS_spxx.recordCount(), 3);   // with the system product
    // A leaf filters the list to its own products, here P1. A parent leaves the list as it was,
    // and the root brings back all three rows.
    form->TreeView1MouseDown(node("果汁"));
    EXPECT_EQ(form->ADODS_spxx.recordCount(), 1);
    form->TreeView1MouseDown(node("饮料"));         // has children: unchanged
    EXPECT_EQ(form->ADODS_spxx.recordCount(), 1);
    form->TreeView1MouseDown(node("所有类别"));
    EXPECT_EQ(form->ADODS_spxx.recordCount(), 3);
    // The tree search filters by any node and makes it the current category.
    form->Edit1->setText(" 饮 ");
    form->Edit1KeyPress();
    EXPECT_EQ(form->currentCategory(), node("饮料"));
    // P1 is missing although its category text is also 饮料: the filter goes by category number and
    // does not take in sub-categories.
    EXPECT_EQ(form->ADODS_spxx.recordCount(), 1);
    EXPECT_EQ(form->ADODS_spxx.text(0, "商品编号"), "P2");
    // A literal search: the apostrophe matches itself.
    form->Edit2->setText("'s");
    form->BitBtn1Click();
    ASSERT_EQ(form->ADODS_spxx.recordCount(), 1);
    EXPECT_EQ(form->ADODS_spxx.text(0, "商品编号"), "P1");
    // The percent sign is no wildcard here; no product contains one, so the list is empty.
    form->Edit2->setText("%");
    form->BitBtn1Click();
    EXPECT_EQ(form->ADODS_spxx.recordCount(), 0);
}

TEST_F(CatalogueWindowTest, CategoryButtonsActOnTheCurrentNode) {
    // The tree search makes 果汁 the current category, and that is the node the next buttons act on.
    form->Edit1->setText("果汁");
    form->Edit1KeyPress();
    // One script covers both attempts: the blank name is refused with a message while the editor
    // stays open, and the second name is accepted.
    modal->on("editlbForm", [this](QDialog&) {
        form->editlbForm->Edit1->setText("  ");
        form->editlbForm->BitBtn1Click();          // refused, stays open
        form->editlbForm->Edit1->setText("鲜榨");
        form->editlbForm->BitBtn1Click();
        return form->editlbForm->result();
    });
    form->BitBtn2Click();
    EXPECT_EQ(msgs->texts(), QStringList{txt::kCategoryNameEmpty});
    ASSERT_NE(node("鲜榨"), nullptr);
    EXPECT_EQ(node("鲜榨")->parent(), node("果汁"));
    // The new row stores its parent by number, so the database is checked as well as the tree.
    EXPECT_EQ(scalar("select [父结点] from [商品类别] where [类别名称]='鲜榨'").toLongLong(), juice);

    // Deleting 果汁: it now has a child.
    msgs->clear();
    // The order of the two texts matters: the operator is asked first, and the check for
    // sub-categories follows the confirmation.
    form->BitBtn4Click();
    EXPECT_EQ(msgs->texts(), (QStringList{txt::kConfirmCategoryDelete, txt::kHasSubCategories}));
    // Deleting the new leaf works and clears the current category.
    form->TreeView1MouseDown(node("鲜榨"));
    form->BitBtn4Click();
    EXPECT_EQ(node("鲜榨"), nullptr);
    EXPECT_EQ(form->currentCategory(), nullptr);
    EXPECT_EQ(count("商品类别"), 2);
    // Rename: the tree at once, products keep their text.
    form->TreeView1MouseDown(node("果汁"));
    modal->on("editlbForm", [this](QDialog&) {
        form->editlbForm->Edit1->setText("果蔬汁");
        form->editlbForm->BitBtn1Click();
        return form->editlbForm->result();
    });
    form->BitBtn3Click();
    EXPECT_NE(node("果蔬汁"), nullptr);
    // P1 was saved with the text 饮料 under the number of 果汁, so a rename that updated products by
    // number would show up here as 果蔬汁.
    EXPECT_EQ(scalar("select [商品类别] from [商品信息] where [商品编号]='P1'").toString(), "饮料");
}

// A category reached with the arrow keys is the one the buttons act on and
// filters the list, as a pressed one does.
TEST_F(CatalogueWindowTest, ACategoryReachedWithTheKeysIsTheCurrentOne) {
    const qint64 snacks = addCategory(conn(), "零食", 0);
    // The category was added behind the form's back, so the tree has to be loaded again.
    form->prepare();
    form->show();
    form->activateWindow();
    QTreeWidget* tree = form->TreeView1;
    // An item in a collapsed branch has no rectangle to click, so the branches are opened and
    // pending events handled first.
    tree->expandAll();
    QCoreApplication::processEvents();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node("果汁")).center());
    EXPECT_EQ(form->currentCategory(), node("果汁"));
    EXPECT_EQ(form->ADODS_spxx.recordCount(), 1);
    QTest::keyClick(tree, Qt::Key_Down);   // 零食, after 饮料's branch
    ASSERT_EQ(tree->currentItem(), node("零食"));
    EXPECT_EQ(form->currentCategory(), node("零食"));
    EXPECT_EQ(form->ADODS_spxx.recordCount(), 0);   // a leaf without products
    // The answer is set before the click, because the confirmation is asked while the click is
    // still being handled.
    msgs->answer(ui::Answer::Ok);
    form->BitBtn4->click();
    EXPECT_EQ(node("零食"), nullptr);
    EXPECT_NE(node("果汁"), nullptr);
    // Checked by number, so this proves that the row of 零食 itself went; the count below proves
    // that the other two stayed.
    EXPECT_EQ(scalar("select count(*) from [商品类别] where [编号]=:b", {{"b", snacks}}).toInt(), 0);
    EXPECT_EQ(count("商品类别"), 2);
    form->hide();
}

TEST_F(CatalogueWindowTest, TheSystemProductIsRefusedAndTheEditorSavesThroughItsPicker) {
    form->Edit2->setText("积分换会籍");
    form->BitBtn1Click();
    // Edit and delete act on the grid's current row, so the system product is selected first.
    form->DBGrid1->setCurrentIndex(form->ADODS_spxx.index(0, 0));
    form->SpeedButton2Click();
    form->SpeedButton3Click();
    EXPECT_EQ(msgs->texts(), (QStringList{txt::kSystemNoEdit, txt::kSystemNoDelete}));
    // The refusal comes before the editor is opened, not when it saves.
    EXPECT_TRUE(modal->opened().empty());

    msgs->clear();
    modal->on("spxxlrForm", [this](QDialog&) {
        TspxxlrForm& e = *form->spxxlrForm;
        // The stock box is disabled until the tick in CheckBox2 further down; setting the text
        // only after that follows the operator's path.
        EXPECT_FALSE(e.Edit4->isEnabled());
        e.SpeedButton2Click();
        // isVisible() is true only when all parents are shown as well, while isHidden() reflects
        // the panel's own state, so the check does not depend on the window being on screen.
        EXPECT_TRUE(e.Panel1->isVisible() || !e.Panel1->isHidden());
        // A category with children is not chosen.
        for (QTreeWidgetItem* n : nodesInOrder(e.TreeView1))
            if (n->text(0) == "饮料") e.TreeView1->setCurrentItem(n);
        e.BitBtn3Click();
        EXPECT_TRUE(e.Edit1->text().isEmpty());
        for (QTreeWidgetItem* n : nodesInOrder(e.TreeView1))
            if (n->text(0) == "果汁") e.TreeView1->setCurrentItem(n);
        e.BitBtn3Click();
        EXPECT_EQ(e.Edit1->text(), "果汁");
        e.Edit2->setText("P9");
        e.Edit3->setText("苹果汁");
        e.CheckBox2->click();
        EXPECT_TRUE(e.Edit4->isEnabled());
        e.Edit4->setText("12");
        e.CurrencyEdit1->setText("1.5");
        e.BitBtn1Click();
        return e.result();
    });
    form->SpeedButton1Click();
    EXPECT_TRUE(msgs->empty()) << msgs->lastText().toStdString();
    const auto p = findProduct(conn(), "P9");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->parent, juice);
    EXPECT_EQ(p->stock, Quantity::whole(12));
    // 12 at 1.50 is 18.00, stored as 1800 cents. The amount proves that quantity and price both
    // reached the opening movement.
    EXPECT_EQ(scalar("select [总金额] from [商品进退单] where [商品编号]='P9'").toLongLong(), 1800);
}

TEST_F(CatalogueWindowTest, ThePrintedListCountsAndSumsTheFilteredRows) {
    db::Query::run(conn(), "update [商品信息] set [数量]=2.5 where [商品编号]='P1'");
    db::Query::run(conn(), "update [商品信息] set [数量]=0.25 where [商品编号]='P2'");
    // The stock was changed directly in the table; the open list has to read it again before it is
    // printed.
    form->ADODS_spxx.reopen();
    // "P" keeps P1 and P2 and drops the system product, so the printed total covers filtered rows
    // only.
    form->Edit2->setText("P");
    form->BitBtn1Click();
    // The record count text is handed in by the caller, but the total is not: 2.75 has to come
    // from the rows, 2.5 + 0.25.
    const auto pages = TspxxreportForm::build(form->ADODS_spxx, "记录数：2").layout();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].hasText("商品信息列表"));
    EXPECT_TRUE(pages[0].hasText("记录数：2"));
    EXPECT_TRUE(pages[0].hasText("数量合计："));
    EXPECT_TRUE(pages[0].hasText("2.75"));
    EXPECT_TRUE(pages[0].hasText("预售单价"));
}

} // namespace
