// Printing through a real print server (scripts/cupstest starts one with a
// 58 mm roll queue and an A4 queue whose jobs land as files): what each
// printer was asked for is read back from the jobs' final PDFs.
#include "billing/jzdreport.h"
#include "frontdesk/skdjreport.h"
#include "platform/report/mypreview.h"
#include "platform/report/printing.h"
#include "report_support.h"
#include "support/fixtures.h"
#include "support/previews.h"
#include "support/printserver.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTimer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmo;
using namespace velmo::report;
using velmo::test::NoPrintServer;
using velmo::test::PrintedJob;
using velmo::test::PrintServer;

namespace {

class PrintServerTest : public test::DbTest {
protected:
    void SetUp() override {
        if (PrintServer::jobsDir().isEmpty())
            GTEST_SKIP() << "no print server here: these tests run through scripts/cupstest (CTest print:report)";
        DbTest::SetUp();
        slip = PrintServer::slipQueue();
        a4 = PrintServer::a4Queue();
        settings = {slip, a4, false};
        setPrintSettingsSource([this] { return settings; });
    }
    // The real print dialog, accepted as it opened: whatever it shows is
    // what the printer gets.
    void acceptPrintDialog() {
        modal->on("PrintDialog", [this](QDialog& d) {
            dialogPrinter = static_cast<QPrintDialog&>(d).printer()->printerName();
            d.accept();
            return d.result();
        });
    }
    void TearDown() override {
        setPrintSettingsSource({});
        test::closePreviews();
        if (!PrintServer::jobsDir().isEmpty()) DbTest::TearDown();
    }

    frontdesk::TskdjreportForm ticket() {
        frontdesk::RecordedVisit v;
        v.card = "001";
        v.name = "张三";
        v.type = "月卡";
        v.at = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 30));
        v.visits = 12;
        v.operatorName = "小王";
        frontdesk::TskdjreportForm t(*dm);
        t.fill(v);
        return t;
    }
    static ReportDocument bill() {
        billing::TjzdreportForm::Fill f;
        f.clubName = "健身俱乐部";
        f.memberName = "张三";
        f.card = "001";
        f.balance = "100.00元";
        int no = 0;
        for (const char* name : {"矿泉水", "功能饮料（大瓶装）", "毛巾"}) {
            billing::SaleLine l;
            l.no = ++no;
            l.name = QString::fromUtf8(name);
            l.quantity = Quantity::whole(1);
            l.amount = Money::fromCents(500);
            f.lines.push_back(l);
        }
        return billing::TjzdreportForm::build(f);
    }

    // Prints `doc` from its preview's 打印 and returns the job of `queue`.
    std::optional<PrintedJob> printFromPreview(const ReportDocument& doc, const QString& queue) {
        const QStringList before = PrintServer::jobs(queue);
        TMorvPreview* w = TMorvPreview::preview(doc);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        acceptPrintDialog();
        w->ToolButton11->click();
        EXPECT_EQ(dialogPrinter, queue);
        EXPECT_TRUE(msgs->empty()) << msgs->lastText().toStdString();
        w->close();
        return PrintServer::nextJob(queue, before);
    }

    QString slip, a4, dialogPrinter;
    PrintSettings settings;
};

void expectSize(const PrintedJob& job, double w, double h) {
    EXPECT_NEAR(job.sizeMm.width(), w, 0.5) << job.options.toStdString();
    EXPECT_NEAR(job.sizeMm.height(), h, 0.5) << job.options.toStdString();
}

TEST_F(PrintServerTest, SlipsAndReportsPrintOnTheirOwnPrinterAndPaper) {
    // The ticket (58 × 80 mm, a size the roll offers), the bill of three lines,
    // one of them wrapping (58 × (68 + 6 + 6 + a taller row) mm: a custom size),
    // and a list of two A4 pages.
    const ReportDocument bills = bill();
    const double billHeight = bills.layout().front().size().height();
    EXPECT_GT(billHeight, 86.0);

    auto job = printFromPreview(ticket().document(), slip);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->pages, 1);
    expectSize(*job, 58, 80);
    EXPECT_TRUE(job->text.contains(QStringLiteral("张三"))) << job->text.toStdString();

    job = printFromPreview(bills, slip);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->pages, 1);
    expectSize(*job, 58, billHeight);
    for (const char* t : {"矿泉水", "毛巾", "小计:", "15.00"})
        EXPECT_TRUE(job->text.contains(QString::fromUtf8(t))) << t << job->text.toStdString();

    // The locker receipt's roll of 58 × 80.4 mm: not the roll's 58 × 80.
    ReportDocument receipt(PageSetup::roll(58, 80.4, QMarginsF(5, 5, 5, 5)));
    receipt.titleBand().setHeight(10).text(QStringLiteral("衣柜出租单"), {0, 0, 48, 8});
    job = printFromPreview(receipt, slip);
    ASSERT_TRUE(job);
    expectSize(*job, 58, 80.4);

    job = printFromPreview(test::listReport(60), a4);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->pages, 2);
    expectSize(*job, 210, 297);
    EXPECT_TRUE(job->text.contains(QStringLiteral("会员60"))) << job->text.toStdString();

    // Empty settings: the system default printer (the A4 queue here) for both.
    settings = {};
    job = printFromPreview(ticket().document(), a4);
    ASSERT_TRUE(job);
    expectSize(*job, 58, 80);   // asked for its own paper even there
}

// The print dialog's 属性 opens on the document's paper (a custom size where
// the printer lists none), and what it shows is what the printer gets.
TEST_F(PrintServerTest, ThePrintDialogsPageSetupShowsTheDocumentsPaper) {
    const QStringList before = PrintServer::jobs(slip);
    const ReportDocument bills = bill();
    const double height = bills.layout().front().size().height();
    TMorvPreview* w = TMorvPreview::preview(bills);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QString shownSize;
    double shownWidth = 0, shownHeight = 0;
    modal->on("PrintDialog", [&](QDialog& d) {
        d.show();
        auto* properties = d.findChild<QPushButton*>(QStringLiteral("properties"));
        EXPECT_NE(properties, nullptr);
        if (!properties) return int(QDialog::Rejected);
        // 属性 runs a dialog of its own: read it and close it with OK.
        QTimer::singleShot(0, [&] {
            auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!setup || setup == &d) return;
            if (auto* sizes = setup->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
                shownSize = sizes->currentText();
            if (auto* wd = setup->findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"))) shownWidth = wd->value();
            if (auto* ht = setup->findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"))) shownHeight = ht->value();
            setup->accept();
        });
        QTest::mouseClick(properties, Qt::LeftButton);
        d.accept();
        return d.result();
    });
    w->ToolButton11->click();
    EXPECT_FALSE(shownSize.isEmpty());
    EXPECT_NEAR(shownWidth, 58, 0.5);
    EXPECT_NEAR(shownHeight, height, 0.5);
    const auto job = PrintServer::nextJob(slip, before);
    ASSERT_TRUE(job);
    expectSize(*job, 58, height);
}

TEST_F(PrintServerTest, DirectPrintSendsATickedSlipStraightToTheSlipPrinter) {
    settings.directPrint = true;
    QStringList before = PrintServer::jobs(slip);
    ticket().QuickRep1Preview();
    EXPECT_TRUE(test::openPreviews().empty());
    EXPECT_TRUE(modal->opened().empty());
    EXPECT_TRUE(msgs->empty());
    auto job = PrintServer::nextJob(slip, before);
    ASSERT_TRUE(job);
    expectSize(*job, 58, 80);

    // The default stays the preview.
    settings.directPrint = false;
    before = PrintServer::jobs(slip);
    ticket().QuickRep1Preview();
    EXPECT_EQ(test::openPreviews().size(), 1u);
    EXPECT_EQ(PrintServer::jobs(slip), before);
    test::closePreviews();

    // An unattended desk prints it, whatever the desk's own choice.
    ticket().QuickRep1Preview(SlipDesk::Unattended);
    EXPECT_TRUE(test::openPreviews().empty());
    job = PrintServer::nextJob(slip, before);
    ASSERT_TRUE(job);
    expectSize(*job, 58, 80);
}

TEST_F(PrintServerTest, ARefusedJobIsReportedAndADirectSlipStaysOnScreen) {
    ASSERT_TRUE(PrintServer::command("cupsreject", {slip}));
    const QStringList before = PrintServer::jobs(slip);
    TMorvPreview* w = TMorvPreview::preview(ticket().document());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    acceptPrintDialog();
    w->ToolButton11->click();
    ASSERT_EQ(msgs->texts(), QStringList{kPrintFailedText});
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    test::closePreviews();

    msgs->clear();
    settings.directPrint = true;
    ticket().QuickRep1Preview();
    EXPECT_EQ(msgs->texts(), QStringList{kPrintFailedText});
    EXPECT_EQ(test::openPreviews().size(), 1u);
    ASSERT_TRUE(PrintServer::command("cupsaccept", {slip}));
    EXPECT_EQ(PrintServer::jobs(slip), before);
}

TEST_F(PrintServerTest, AServerGoneSinceTheDialogIsReported) {
    TMorvPreview* w = TMorvPreview::preview(test::listReport(3));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    std::unique_ptr<NoPrintServer> gone;
    modal->on("PrintDialog", [&](QDialog& d) {
        d.accept();
        gone = std::make_unique<NoPrintServer>();
        return d.result();
    });
    w->ToolButton11->click();
    gone.reset();
    EXPECT_EQ(msgs->texts(), QStringList{kPrintFailedText});
}

} // namespace
