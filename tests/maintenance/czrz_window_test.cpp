// The operation log window of the running program: opened from 系统维护 by
// the super user only, its filters, and its check of the chain.
#include "access/operators.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/auditlog.h"
#include "maintenance/czrz.h"
#include "platform/db/query.h"
#include "support/fixtures.h"
#include "support/program.h"

#include <QAction>
#include <QTest>

using namespace velmo;
using namespace velmo::test;

namespace {

TEST(OperationLogWindow, TheSuperUserFiltersTheLogAndChecksItsChain) {
    LoggedInProgram p;
    db::Connection& c = p.program().dm()->mainADOC();
    data::logOperation(c, data::logcat::kFee, "M1", "会员充值 100.00 元");
    data::logOperation(c, data::logcat::kVisit, "M2", "会员登记；有效次数：3 → 2");
    data::logOperation(c, data::logcat::kVisit, "M1", "会员登记 50%_");
    const qint64 total = db::Query::scalar(c, "select count(*) from [操作日志]").toLongLong();
    auto* item = p.main().findChild<QAction*>("N18");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "操作日志");

    p.modal.on("czrzForm", [&](QDialog& d) {
        auto& w = static_cast<maintenance::TczrzForm&>(d);
        EXPECT_EQ(w.rows().recordCount(), total);   // today's rows, login included
        w.ComboBox2->setCurrentText("登记");
        QTest::keyClicks(w.Edit1, "50%_");
        w.BitBtn1->click();
        EXPECT_EQ(w.rows().recordCount(), 1);     // the literal text, in category 登记
        w.SpeedButton3->click();
        EXPECT_EQ(p.msgs.lastText(), QStringLiteral("操作日志完整，共%1条记录。").arg(total));

        db::Query::run(c, "update [操作日志] set [内容]='会员登记' where [对象]='M2'");
        const qint64 changed = db::Query::scalar(c, "select [编号] from [操作日志] where [对象]='M2'").toLongLong();
        w.SpeedButton3->click();
        EXPECT_EQ(p.msgs.last().icon, Icon::Warning);
        EXPECT_TRUE(p.msgs.lastText().contains(QStringLiteral("编号 %1 的记录处断开").arg(changed)))
            << p.msgs.lastText().toStdString();
        return int(QDialog::Rejected);
    });
    item->trigger();
    EXPECT_EQ(p.modal.opened(), std::vector<QString>({"czrzForm"}));

    // Anyone else is refused before the window opens.
    ASSERT_EQ(access::addOperator(c, "前台", "1", "1"), access::AddOperator::Added);
    p.program().session()->setOperator("前台");
    p.modal.expectNotOpened("czrzForm");
    item->trigger();
    EXPECT_EQ(p.msgs.last().icon, Icon::Error);
    EXPECT_EQ(p.msgs.lastText(), access::refusalText("操作日志"));
}

} // namespace
