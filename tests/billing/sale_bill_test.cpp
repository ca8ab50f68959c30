// The sale bill as laid out for its slip printer.
#include "billing/jzdreport.h"
#include "billing/sale.h"
#include "platform/money.h"
#include "platform/quantity.h"
#include "platform/report/document.h"

#include <gtest/gtest.h>

using namespace velmo;
using namespace velmo::billing;

namespace {

// A name longer than its column wraps onto a second line of its row and the
// bill grows by it; no text of the bill is cut.
TEST(SaleBill, LongItemNameWrapsAndTheBillGrows) {
    TjzdreportForm::Fill f;
    f.clubName = "健身俱乐部";
    f.memberName = "张三";
    f.card = "001";
    f.balance = "100.00元";
    int no = 0;
    for (const char* name : {"矿泉水", "功能饮料（大瓶装）", "毛巾"}) {
        SaleLine l;
        l.no = ++no;
        l.name = QString::fromUtf8(name);
        l.quantity = Quantity::whole(10);
        l.amount = Money::fromCents(12345);
        f.lines.push_back(l);
    }
    const auto pages = TjzdreportForm::build(f).layout();
    ASSERT_EQ(pages.size(), 1u);
    const QRectF water = pages[0].rectOf("矿泉水");
    const QRectF drink = pages[0].rectOf("功能饮料（大瓶装）");
    const QRectF towel = pages[0].rectOf("毛巾");
    EXPECT_DOUBLE_EQ(water.height(), 6.0);
    EXPECT_GT(drink.height(), 6.0);
    EXPECT_NEAR(towel.top(), drink.bottom(), 1e-6);
    EXPECT_NEAR(pages[0].size().height(), 68 + 6 + drink.height() + 6, 1e-6);
    // Every text drawn whole: a wrapping one within its height, the others on one line.
    for (const report::Item& it : pages[0].items()) {
        if (it.kind != report::Item::Kind::Text || it.text.isEmpty()) continue;
        const double need = report::wrappedTextHeight(it.text, it.font, it.rect.width() - 2 * it.padding);
        if (it.wrap) {
            EXPECT_LE(need, it.rect.height() + 1e-6) << it.text.toStdString();
        } else {
            EXPECT_LE(need, report::wrappedTextHeight("国", it.font, 100) + 1e-6) << it.text.toStdString();
        }
        EXPECT_LE(it.rect.bottom(), pages[0].size().height() - 5 + 1e-6) << it.text.toStdString();
    }
}

} // namespace
