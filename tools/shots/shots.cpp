// velmo_shots <folder>: starts the program offscreen on a fresh database in a
// temporary program folder, logs in, and writes PNG pictures of the windows
// into <folder>: the login window, the main window's five pages, a member on
// display with every tab, the quick search, then every window that a menu
// item, tool button or member-panel button opens (each page of a window with
// tabs), plus a few windows in a state worth seeing (a weekly card type, the
// staff editor with its position lists, ticked rights). New windows plugged
// into the main window appear without a change here. Nothing is asserted:
// the pictures are for looking at.
#include "app/mainform.h"
#include "classes/booking.h"
#include "classes/timetable.h"
#include "classes/weekgrid.h"
#include "app/program.h"
#include "access/login.h"
#include "data/settings.h"
#include "platform/clock.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cstdio>

using namespace velmo;

namespace {

class Shots {
public:
    explicit Shots(QString dir) : dir_(std::move(dir)) {}

    void save(QWidget* w, const QString& name) {
        QApplication::processEvents();
        QString file = name;
        if (const int n = ++taken_[name]; n > 1) file += QStringLiteral("_%1").arg(n);
        const QString path = QDir(dir_).filePath(file + ".png");
        if (w->grab().save(path)) ++written_;
        else std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    // A window and, when it has tabs, each of its pages.
    void saveWithPages(QWidget* w, const QString& name) {
        save(w, name);
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            const int keep = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == keep) continue;
                tabs->setCurrentIndex(i);
                save(w, name + "_" + tabs->objectName() + QString::number(i));
            }
            tabs->setCurrentIndex(keep);
        }
    }
    int written() const { return written_; }

private:
    QString dir_;
    QHash<QString, int> taken_;
    int written_ = 0;
};

template <class T = QAbstractButton>
T* child(QWidget& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }

void clickCell(QTableView* grid, int row, const QString& header) {
    if (!grid || !grid->model()) return;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString() != header) continue;
        const QRect r = grid->visualRect(grid->model()->index(row, c));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        return;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmo_shots <folder for the PNG files>\n");
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    Shots shots(dir);

    test::TempHome home;
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0)));
    data::AppSettings::setBackupDir(home.file("qvbak"));
    // Every question is answered "cancel": nothing is deleted, cleaned or left.
    ui::MsgRecorder msgs;
    for (int i = 0; i < 100000; ++i) msgs.answer(ui::Answer::Cancel);
    ui::ModalDriver modal;

    app::Program program;
    if (!program.start()) {
        std::fprintf(stderr, "start failed: %s\n", qPrintable(msgs.lastText()));
        return 1;
    }
    db::Connection& c = program.dm()->mainADOC();
    test::addCardType(c, QStringLiteral("月卡"));
    test::addCardType(c, QStringLiteral("次卡"), {{"有效次数", 20}, {"是否有时间段", true}});
    test::addStaff(c, QStringLiteral("李教练"), QStringLiteral("教练"));
    test::addStaff(c, QStringLiteral("王顾问"), QStringLiteral("会籍顾问"));
    test::addMember(c, "A1", {{"会员姓名", QStringLiteral("张三")}, {"移动电话", "13900001111"},
                              {"健身教练", QStringLiteral("李教练")}, {"会籍顾问", QStringLiteral("王顾问")}});
    test::addMember(c, "B2", {{"会员姓名", QStringLiteral("李四")}, {"会员类型", QStringLiteral("次卡")}});

    // A week of group classes, one of them full, one cancelled, A1 booked in.
    {
        classes::ClassItem spin{0, QStringLiteral("动感单车"), 60, 2, 1};
        classes::ClassItem yoga{0, QStringLiteral("瑜伽"), 90, 15, 1};
        const qint64 spinId = *classes::saveItem(c, spin), yogaId = *classes::saveItem(c, yoga);
        const auto plan = [&](qint64 item, int day, const char* start, const char* room) {
            classes::SessionInput in;
            in.itemId = item;
            in.date = QDate(2026, 12, 20).addDays(day);
            in.start = QString::fromLatin1(start);
            in.coach = QStringLiteral("李教练");
            in.room = QString::fromUtf8(room);
            classes::planSessions(c, in, Clock::now());
            return db::Query::scalar(c, "select max([编号]) from [团课排期]").toLongLong();
        };
        const qint64 full = plan(spinId, 0, "19:00", "单车房");
        plan(yogaId, 1, "09:00", "瑜伽室");
        const qint64 gone = plan(spinId, 2, "19:00", "单车房");
        plan(yogaId, 3, "18:30", "瑜伽室");
        classes::book(c, full, "A1", data::kSuperUser, Clock::now(), false);
        classes::book(c, full, "B2", data::kSuperUser, Clock::now(), false);
        classes::cancelSession(c, gone, Clock::now());
    }

    access::TLoginForm& login = *program.login();
    shots.save(&login, "login");
    login.Edit1->setText(data::kInitialSuperPassword);
    login.BitBtn1->click();

    app::TmainForm& m = *program.mainForm();
    m.showNormal();
    m.resize(1000, 640);
    m.layoutLaunchers();
    for (int page = 0; page < 5; ++page) {
        m.selectPage(page);
        m.layoutLaunchers();
        shots.save(&m, QStringLiteral("main_page%1").arg(page));
    }
    m.selectPage(0);

    // A member on display, through the card box as at the desk.
    frontdesk::MemberPanel* p = m.memberPanel;
    test::cardBox(*p)->setText("A1");
    QTest::keyClick(test::cardBox(*p), Qt::Key_Return);
    shots.save(&m, "main_member");
    auto* tabs = test::panelControl<QTabWidget>(*p, "PageControl2");
    for (int t = 1; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        shots.save(tabs, QStringLiteral("member_tab%1").arg(t));
    }
    tabs->setCurrentIndex(0);
    test::panelControl(*p, "BitBtn1")->click();
    shots.save(&m, "main_quicksearch");
    m.Panel17->BitBtn20->click();

    // Windows in a state worth seeing.
    modal.on("hydjszForm", [&](QDialog& d) {
        shots.save(&d, "hydjszForm");
        child(d, "SpeedButton1")->click();  // a new type
        return int(QDialog::Rejected);
    });
    modal.on("klxszForm", [&](QDialog& d) {
        shots.save(&d, "klxszForm_daily");
        child(d, "CheckBox1")->click();
        child(d, "RadioButton2")->click();
        shots.save(&d, "klxszForm_weekly");
        return int(QDialog::Rejected);
    });
    modal.on("yuangszForm", [&](QDialog& d) {
        shots.save(&d, "yuangszForm");
        if (auto* g = child<QTableView>(d, "DBGrid1"); g && g->model() && g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(0, 1));
        child(d, "SpeedButton2")->click();  // the editor of the first employee
        return int(QDialog::Rejected);
    });
    modal.on("yglrForm", [&](QDialog& d) {
        shots.save(&d, "yglrForm");
        child(d, "SpeedButton1")->click();  // the positions
        return int(QDialog::Rejected);
    });
    modal.on("zwlrForm", [&](QDialog& d) {
        shots.save(&d, "zwlrForm");
        child(d, "BitBtn1")->click();  // a new position
        return int(QDialog::Rejected);
    });
    modal.on("TczszForm", [&](QDialog& d) {
        auto* rights = child<QTableView>(d, "DBGrid2");
        clickCell(rights, 0, QStringLiteral("操作权限"));
        clickCell(rights, 2, QStringLiteral("操作权限"));
        shots.save(&d, "TczszForm");
        return int(QDialog::Rejected);
    });
    modal.on("tkglForm", [&](QDialog& d) {
        child(d, "BitBtn3")->click();   // the next week, with its classes
        auto* grid = d.findChild<classes::WeekGrid*>("WeekGrid1");
        if (grid && !grid->classes().empty()) grid->select(grid->classes().front().id);
        shots.save(&d, "tkglForm");
        child(d, "SpeedButton6")->click();   // the roster of the selected class
        child(d, "SpeedButton1")->click();   // 增加排期
        child(d, "SpeedButton7")->click();   // the week in print
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &d && w->objectName() == QLatin1String("MorvPreview")) {
                w->resize(1000, 760);
                shots.save(w, "tkglForm_timetable");
                w->close();
            }
        return int(QDialog::Rejected);
    });
    // Every other dialog as it opens.
    modal.on("*", [&](QDialog& d) {
        shots.saveWithPages(&d, d.objectName().isEmpty() ? QStringLiteral("dialog") : d.objectName());
        return int(QDialog::Rejected);
    }, true);

    // Every entry of the main window but leaving, the manual and the input method.
    QStringList entries = app::TmainForm::menuEntries();
    for (int n = 3; n <= 34; ++n) entries << QStringLiteral("SpeedButton%1").arg(n);
    for (int n = 2; n <= 21; ++n) entries << QStringLiteral("BitBtn%1").arg(n);
    const QSet<QString> skipped = {"N9", "SpeedButton11", "N1", "N8"};
    for (const QString& e : entries) {
        if (skipped.contains(e) || !m.hasAction(e)) continue;
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before.insert(w);
        m.runEntry(e);
        // Windows that stay open on their own (previews).
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || before.contains(w)) continue;
            shots.saveWithPages(w, w->objectName().isEmpty() ? "window_" + e : w->objectName());
            w->close();
        }
        if (!p->hasMember()) {  // an entry may clear the member: show it again
            test::cardBox(*p)->setText("A1");
            QTest::keyClick(test::cardBox(*p), Qt::Key_Return);
        }
    }

    // Items the program adds to the menus itself (database password, moving to
    // the server, the shift hand-over, the printers).
    for (const char* name : {"N16", "N17", "N45", "N46"})
        if (auto* item = m.findChild<QAction*>(QLatin1String(name))) item->trigger();

    std::printf("%d pictures in %s\n", shots.written(), qPrintable(dir));
    return shots.written() > 0 ? 0 : 1;
}
