// 打印机设置: the machine's printers to choose from, their test pages, the
// choices in the settings file and where the program's menu opens it.
#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/settings.h"
#include "maintenance/dyjsz.h"
#include "platform/report/printing.h"
#include "support/fixtures.h"
#include "support/printserver.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace velmo;
using namespace velmo::test;
using maintenance::TdyjszForm;

namespace {

QStringList entries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Through the real print server (scripts/cupstest): both queues listed, a
// test page on each at its own paper, the choices stored and shown again.
TEST(PrintersWindowTest, ChoosesThePrintersPrintsTestPagesAndKeepsTheChoices) {
    if (PrintServer::jobsDir().isEmpty())
        GTEST_SKIP() << "no print server here: this test runs through scripts/cupstest (CTest print:maintenance)";
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    const QString slip = PrintServer::slipQueue(), a4 = PrintServer::a4Queue();
    TdyjszForm w;
    modal.on("dyjszForm", [&](QDialog&) {
        EXPECT_EQ(entries(w.ComboBox1), QStringList({TdyjszForm::kDefaultEntry, a4, slip}));
        EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
        EXPECT_TRUE(w.Label3->text().isEmpty());
        w.ComboBox1->setCurrentIndex(w.ComboBox1->findData(slip));
        w.ComboBox2->setCurrentIndex(w.ComboBox2->findData(a4));
        for (auto [button, queue, width, height] : {std::tuple{w.BitBtn3, slip, 58.0, 80.0},
                                                    std::tuple{w.BitBtn4, a4, 210.0, 297.0}}) {
            const QStringList before = PrintServer::jobs(queue);
            button->click();
            const auto job = PrintServer::nextJob(queue, before);
            EXPECT_TRUE(job);
            if (!job) continue;
            EXPECT_NEAR(job->sizeMm.width(), width, 0.5);
            EXPECT_NEAR(job->sizeMm.height(), height, 0.5);
            EXPECT_TRUE(job->text.contains(QStringLiteral("打印测试页"))) << job->text.toStdString();
            EXPECT_TRUE(job->text.contains(queue)) << job->text.toStdString();
        }
        EXPECT_EQ(msgs.messages().size(), 2u);
        QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
        w.BitBtn1->click();
        return w.result();
    });
    w.run();
    EXPECT_EQ(data::AppSettings::slipPrinter(), slip);
    EXPECT_EQ(data::AppSettings::reportPrinter(), a4);
    EXPECT_TRUE(data::AppSettings::directPrint());

    // Shown again as stored; a stored printer that is gone stays, marked.
    data::AppSettings::setReportPrinter(QStringLiteral("旧打印机"));
    modal.on("dyjszForm", [&](QDialog&) {
        EXPECT_EQ(w.ComboBox1->currentData().toString(), slip);
        EXPECT_EQ(w.ComboBox2->currentText(), QStringLiteral("旧打印机") + TdyjszForm::kMissingMark);
        EXPECT_TRUE(w.Label3->text().contains(QStringLiteral("旧打印机")));
        EXPECT_TRUE(w.CheckBox1->isChecked());
        w.BitBtn2->click();
        return w.result();
    });
    w.run();
    EXPECT_EQ(data::AppSettings::reportPrinter(), QStringLiteral("旧打印机"));
}

// Walked with Enter as a receptionist goes through a dialog: Enter on a test
// page button prints one page and goes on to the next box, so the next Enter
// does not print the page again.
TEST(PrintersWindowTest, EnterWalksThroughTheWindowPrintingEachTestPageOnce) {
    if (PrintServer::jobsDir().isEmpty())
        GTEST_SKIP() << "no print server here: this test runs through scripts/cupstest (CTest print:maintenance)";
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    const QString slip = PrintServer::slipQueue(), a4 = PrintServer::a4Queue();
    TdyjszForm w;
    const QStringList slipBefore = PrintServer::jobs(slip), a4Before = PrintServer::jobs(a4);
    QStringList walked;
    modal.on("dyjszForm", [&](QDialog&) {
        w.ComboBox1->setCurrentIndex(w.ComboBox1->findData(slip));
        w.ComboBox2->setCurrentIndex(w.ComboBox2->findData(a4));
        for (int i = 0; i < 7 && w.isVisible(); ++i) {
            QWidget* at = w.focusWidget();
            if (!at) break;
            walked << at->objectName();
            QTest::keyClick(at, Qt::Key_Return);
        }
        return w.result();
    });
    w.run();
    EXPECT_EQ(walked.join(' ').toStdString(), "ComboBox1 BitBtn3 ComboBox2 BitBtn4 CheckBox1 BitBtn1");
    // One page each (the server may still be writing the last one).
    EXPECT_TRUE(PrintServer::nextJob(slip, slipBefore));
    EXPECT_TRUE(PrintServer::nextJob(a4, a4Before));
    EXPECT_EQ(PrintServer::jobs(slip).size(), slipBefore.size() + 1);
    EXPECT_EQ(PrintServer::jobs(a4).size(), a4Before.size() + 1);
    EXPECT_EQ(data::AppSettings::slipPrinter(), slip);
}

// No printer installed: the window says so, offers only the default and no
// test page, and keeps a stored choice rather than dropping it.
TEST(PrintersWindow, WithoutPrintersSaysSoAndKeepsTheStoredChoice) {
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    NoPrintServer none;
    data::AppSettings::setSlipPrinter(QStringLiteral("小票机"));
    TdyjszForm w;
    modal.on("dyjszForm", [&](QDialog&) {
        EXPECT_EQ(entries(w.ComboBox1),
                  QStringList({TdyjszForm::kDefaultEntry, QStringLiteral("小票机") + TdyjszForm::kMissingMark}));
        EXPECT_EQ(w.ComboBox1->currentIndex(), 1);
        EXPECT_EQ(entries(w.ComboBox2), QStringList{TdyjszForm::kDefaultEntry});
        EXPECT_EQ(w.Label3->text(), report::kNoPrinterText);
        EXPECT_FALSE(w.BitBtn3->isEnabled());
        EXPECT_FALSE(w.BitBtn4->isEnabled());
        w.BitBtn1->click();
        return w.result();
    });
    w.run();
    EXPECT_EQ(modal.opened(), std::vector<QString>{"dyjszForm"});
    EXPECT_EQ(data::AppSettings::slipPrinter(), QStringLiteral("小票机"));
    EXPECT_EQ(data::AppSettings::reportPrinter(), QString());
    EXPECT_FALSE(data::AppSettings::directPrint());
    EXPECT_TRUE(msgs.empty());
}

// The 系统设置 menu opens it, and the program's settings decide the printers.
TEST(PrintersWindow, OpensFromTheSettingsMenuAndTheProgramReadsItsChoices) {
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
    data::AppSettings::setBackupDir(home.file("qvbak"));
    app::Program p;
    ASSERT_TRUE(p.start()) << msgs.lastText().toStdString();
    p.login()->Edit1->setText(data::kInitialSuperPassword);
    p.login()->BitBtn1->click();
    auto* menu = p.mainForm()->menuBar()->findChild<QMenu*>(QStringLiteral("menu系统设置"));
    ASSERT_NE(menu, nullptr);
    auto* item = p.mainForm()->findChild<QAction*>(QStringLiteral("N46"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("打印机设置"));
    EXPECT_TRUE(menu->actions().contains(item));
    modal.on("dyjszForm", [](QDialog& d) { return int(QDialog::Rejected); });
    item->trigger();
    EXPECT_EQ(modal.opened(), std::vector<QString>{"dyjszForm"});

    data::AppSettings::setSlipPrinter(QStringLiteral("小票机"));
    data::AppSettings::setReportPrinter(QStringLiteral("报表机"));
    data::AppSettings::setDirectPrint(true);
    const report::PrintSettings s = report::printSettings();
    EXPECT_EQ(s.slipPrinter, QStringLiteral("小票机"));
    EXPECT_EQ(s.reportPrinter, QStringLiteral("报表机"));
    EXPECT_TRUE(s.directPrint);
}

} // namespace
