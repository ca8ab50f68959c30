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
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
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

// A manager narrowing the log: the period's last day counts to its last
// second, the operator, category and text filters hold together, and the CSV
// written is the list on screen.
TEST(OperationLogWindow, FiltersHoldTogetherOverThePeriodAndTheCsvIsTheList) {
    LoggedInProgram p;
    db::Connection& c = p.program().dm()->mainADOC();
    auto at = [&](const char* when, const QString& op, const QString& cat, const QString& text) {
        Clock::fix(QDateTime::fromString(QString::fromUtf8(when), "yyyy-MM-dd hh:mm:ss"));
        data::logOperation(c, cat, "M1", text, op);
    };
    at("2026-12-10 23:59:59", "甲", data::logcat::kEdit, "卡内余额：10.00 → 5.00");   // before the period
    at("2026-12-11 00:00:00", "甲", data::logcat::kEdit, "卡内余额：9.00 → 1.00");
    at("2026-12-12 08:00:00", "乙", data::logcat::kEdit, "卡内余额：8.00 → 2.00");    // other operator
    at("2026-12-12 09:00:00", "甲", data::logcat::kDelete, "卡内余额：7.00 → 0.00");  // other category
    at("2026-12-12 10:00:00", "甲", data::logcat::kEdit, "有效期：2027-01-01 → 2028-01-01");   // other text
    at("2026-12-12 23:59:59", "甲", data::logcat::kEdit, "卡内余额：6.00 → 3.00");   // the last day's last second
    at("2026-12-13 00:00:00", "甲", data::logcat::kEdit, "卡内余额：5.00 → 4.00");   // after the period
    ASSERT_EQ(access::addOperator(c, "甲", "1", "1"), access::AddOperator::Added);
    ASSERT_EQ(access::addOperator(c, "乙", "1", "1"), access::AddOperator::Added);
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
    const QString csv = p.home.file("log.csv");

    p.modal.on("czrzForm", [&](QDialog& d) {
        auto& w = static_cast<maintenance::TczrzForm&>(d);
        w.DateEdit1->setDate(QDate(2026, 12, 11));
        w.DateEdit2->setDate(QDate(2026, 12, 12));
        w.ComboBox1->setCurrentText("甲");
        w.ComboBox2->setCurrentText("修改");
        w.Edit1->setFocus();
        // Typed as an input method hands it over.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("卡内余额"));
        QApplication::sendEvent(w.Edit1, &typed);
        w.BitBtn1->click();
        QStringList shown;
        for (int r = 0; r < w.rows().recordCount(); ++r) shown << w.rows().text(r, "内容");
        EXPECT_EQ(shown, QStringList({"卡内余额：9.00 → 1.00", "卡内余额：6.00 → 3.00"}));

        p.modal.on("CsvFileDialog", [&](QDialog& f) {
            static_cast<QFileDialog&>(f).selectFile(csv);
            return int(QDialog::Accepted);
        });
        w.SpeedButton2->click();
        return int(QDialog::Rejected);
    });
    p.main().findChild<QAction*>("N18")->trigger();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.msgs.lastText().toStdString();
    const QString written = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(written.contains("卡内余额：9.00 → 1.00")) << written.toStdString();
    EXPECT_TRUE(written.contains("卡内余额：6.00 → 3.00"));
    for (const char* left : {"10.00 → 5.00", "8.00 → 2.00", "7.00 → 0.00", "有效期", "5.00 → 4.00"})
        EXPECT_FALSE(written.contains(QString::fromUtf8(left))) << left;

    // An operator deleted since is no longer in the list, but the log keeps the name: typed, it narrows the list.
    access::deleteOperator(c, "乙");
    p.modal.on("czrzForm", [&](QDialog& d) {
        auto& w = static_cast<maintenance::TczrzForm&>(d);
        EXPECT_EQ(w.ComboBox1->findText("乙"), -1);
        w.DateEdit1->setDate(QDate(2026, 12, 11));
        w.DateEdit2->setDate(QDate(2026, 12, 12));
        w.ComboBox1->setFocus();
        w.ComboBox1->lineEdit()->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("乙"));
        QApplication::sendEvent(w.ComboBox1->lineEdit(), &typed);
        w.BitBtn1->click();
        EXPECT_EQ(w.rows().recordCount(), 1);
        if (w.rows().recordCount() == 1) {
            EXPECT_EQ(w.rows().text(0, "内容"), "卡内余额：8.00 → 2.00");
        }
        return int(QDialog::Rejected);
    });
    p.main().findChild<QAction*>("N18")->trigger();
}

} // namespace
