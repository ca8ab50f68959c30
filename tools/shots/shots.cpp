// velmo_shots <folder>: starts the program offscreen on a fresh database in a
// temporary program folder, logs in, and writes PNG pictures of the windows
// into <folder>: the login window, the main window's five pages, a member on
// display with every tab, the quick search, then every window that a menu
// item, tool button or member-panel button opens (each page of a window with
// tabs), plus a few windows in a state worth seeing (a weekly card type, the
// staff editor with its position lists, ticked rights). New windows plugged
// into the main window appear without a change here. Nothing is asserted:
// the pictures are for looking at.
//
// velmo_shots <folder> --map <file.md> also writes the map of the windows it
// opened (doc/windows.md): file, class, title, how it is opened and the
// logic units its file includes, taken from the sources and the WINDOWS
// declarations in CMakeLists.txt.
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
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <map>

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

// The windows as they opened: which class, under which title, from where.
class WindowMap {
public:
    // What the main window's entry `e` is to a person: a menu path, a tool
    // button or a button of the member panel.
    void setEntry(const QString& how) { entry_ = how; }
    void opened(QWidget& w) {
        const QString cls = QString::fromLatin1(w.metaObject()->className()).section(QStringLiteral("::"), -1);
        Seen& s = seen_[cls];
        s.title = w.windowTitle();
        const QString how = stack_.empty() ? entry_ : QStringLiteral("from ") + stack_.back();
        if (!how.isEmpty() && !s.how.contains(how)) s.how << how;
    }
    void enter(QWidget& w) { stack_.push_back(w.windowTitle().isEmpty() ? w.objectName() : w.windowTitle()); }
    void leave() {
        if (!stack_.empty()) stack_.pop_back();
    }

    bool write(const QString& path, const QString& sources) const;

private:
    struct Seen { QString title; QStringList how; };
    std::map<QString, Seen> seen_;
    std::vector<QString> stack_;
    QString entry_;
};

// "folder/unit" of every header declaring a class, by class name.
std::map<QString, QString> classFiles(const QString& src) {
    std::map<QString, QString> out;
    static const QRegularExpression decl(QStringLiteral("^class\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public"),
                                         QRegularExpression::MultilineOption);
    QDirIterator it(src, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString rel = QDir(src).relativeFilePath(path).chopped(2);
        auto m = decl.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) out.emplace(m.next().captured(1), rel);
    }
    return out;
}

// The window units of each folder, as its line in CMakeLists.txt declares them.
std::map<QString, QStringList> declaredWindows(const QString& root) {
    std::map<QString, QStringList> out;
    QFile f(root + QStringLiteral("/CMakeLists.txt"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    static const QRegularExpression line(QStringLiteral("velmo_subsystem\\((\\w+)([^)]*)\\)"));
    auto m = line.globalMatch(QString::fromUtf8(f.readAll()));
    while (m.hasNext()) {
        const auto hit = m.next();
        const QString args = hit.captured(2);
        const int at = args.indexOf(QStringLiteral("WINDOWS"));
        out[hit.captured(1)] = at < 0 ? QStringList() : args.mid(at + 7).simplified().split(' ', Qt::SkipEmptyParts);
    }
    return out;
}

bool WindowMap::write(const QString& path, const QString& root) const {
    const QString src = root + QStringLiteral("/src");
    const auto files = classFiles(src);
    const auto windows = declaredWindows(root);
    static const QRegularExpression include(QStringLiteral("#include \"(\\w+)/(\\w+)\\.h\""));
    // Logic units a window's files include: a unit its folder's line does not
    // declare a window; the shared records (data/) and the session left out.
    auto logicOf = [&](const QString& unit) {
        QStringList out;
        for (const char* ext : {".cpp", ".h"}) {
            QFile f(src + '/' + unit + QString::fromLatin1(ext));
            if (!f.open(QIODevice::ReadOnly)) continue;
            auto m = include.globalMatch(QString::fromUtf8(f.readAll()));
            while (m.hasNext()) {
                const auto hit = m.next();
                const QString folder = hit.captured(1), stem = hit.captured(2);
                const auto w = windows.find(folder);
                if (w == windows.end() || folder == QLatin1String("data") || w->second.contains(stem)) continue;
                const QString name = folder + '/' + stem;
                if (name != QLatin1String("access/session") && name != unit && !out.contains(name)) out << name;
            }
        }
        return out;
    };
    std::map<QString, QStringList> rows;   // by file, so a folder's windows stand together
    for (const auto& [cls, s] : seen_) {
        const auto f = files.find(cls);
        const QString unit = f == files.end() ? QStringLiteral("?") : f->second;
        rows[unit + ' ' + cls] = {unit, cls, s.title, s.how.join(QStringLiteral("; ")), logicOf(unit).join(QStringLiteral(", "))};
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QString text = QStringLiteral(
        "# The windows of the program\n\n"
        "Written by `make windows-map` (tools/shots): every window the program's menus, launcher buttons and "
        "member-panel buttons open, and the windows those open. *Logic* lists the logic units the window's "
        "files include (its folder's line in CMakeLists.txt declares the windows; every other unit is logic).\n\n"
        "| File | Class | Title | Opened by | Logic |\n|---|---|---|---|---|\n");
    for (const auto& [key, r] : rows) {
        QStringList cells = r;
        for (QString& c : cells) c.replace('|', QStringLiteral("\\|"));
        const QString file = QFile::exists(src + '/' + r[0] + QStringLiteral(".cpp")) ? r[0] + QStringLiteral(".cpp")
                                                                                      : r[0] + QStringLiteral(".h");
        text += QStringLiteral("| src/%1 | %2 | %3 | %4 | %5 |\n").arg(file, cells[1], cells[2], cells[3], cells[4]);
    }
    out.write(text.toUtf8());
    return true;
}

// Watches windows show and hide: a window shown while another (a dialog run
// modally) is on show was opened from that one.
class Watcher : public QObject {
public:
    Watcher(WindowMap& map, QSet<QWidget*> ignored) : map_(map), ignored_(std::move(ignored)) {}
    void ignore(QWidget* w) { ignored_.insert(w); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!o->isWidgetType() || (e->type() != QEvent::Show && e->type() != QEvent::Hide)) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || ignored_.contains(w) || qobject_cast<QMenu*>(w)) return false;
        const Qt::WindowType kind = w->windowType();
        if (kind == Qt::Popup || kind == Qt::ToolTip || kind == Qt::SplashScreen) return false;
        if (e->type() == QEvent::Show && !open_.contains(w)) {
            map_.opened(*w);
            map_.enter(*w);
            open_ << w;
        } else if (e->type() == QEvent::Hide && open_.contains(w)) {
            open_.removeOne(w);
            map_.leave();
        }
        return false;
    }

private:
    WindowMap& map_;
    QSet<QWidget*> ignored_;
    QList<QWidget*> open_;
};

// How a person reaches the main window's entry `e`.
QString entryHow(app::TmainForm& m, QWidget* panel, const QString& e) {
    if (auto* a = m.findChild<QAction*>(e)) {
        QString path = a->text();
        for (QObject* o : a->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o)) {
                path = menu->title() + QStringLiteral(" › ") + path;
                break;
            }
        return QStringLiteral("menu ") + path;
    }
    if (auto* b = m.findChild<QAbstractButton*>(e)) {
        const QString text = b->text().simplified();
        return (panel && panel->isAncestorOf(b) ? QStringLiteral("panel button ") : QStringLiteral("launcher "))
               + (text.isEmpty() ? e : text);
    }
    return e;
}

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
    const bool mapping = argc == 4 && QByteArray(argv[2]) == "--map";
    if (argc != 2 && !mapping) {
        std::fprintf(stderr, "usage: velmo_shots <folder for the PNG files> [--map <windows.md>]\n");
        return 2;
    }
    WindowMap map;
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
    // A1 rents a locker, is on leave from tomorrow and holds a coaching package, so the
    // panel's locker, leave and lesson entries open their windows too.
    test::insertRow(c, "衣柜设置", {{"衣柜编号", "A01"}, {"衣柜名称", QStringLiteral("A01衣柜")}, {"押金", 5000},
                                   {"状态", QStringLiteral("已租")}, {"会员卡号", "A1"}, {"会员姓名", QStringLiteral("张三")},
                                   {"会员类型", QStringLiteral("月卡")}, {"到期日期", "2027-01-19"}, {"临时出租", false},
                                   {"出租编号", 0}});
    test::insertRow(c, "衣柜设置", {{"衣柜编号", "A02"}, {"衣柜名称", QStringLiteral("A02衣柜")}, {"押金", 5000},
                                   {"状态", QStringLiteral("可用")}, {"临时出租", false}, {"出租编号", 0}});
    db::Query::run(c, "update [会员信息] set [衣柜编号]='A01' where [会员卡号]='A1'");
    test::insertRow(c, "会员请假", {{"会员卡号", "A1"}, {"会员姓名", QStringLiteral("张三")}, {"请假日期", "2026-12-20"},
                                   {"开始日期", "2026-12-21"}, {"结束日期", "2026-12-25"}, {"请假天数", 5}});
    test::insertRow(c, "购买私教", {{"购买日期", "2026-12-01 10:00:00"}, {"会员卡号", "A1"}, {"会员姓名", QStringLiteral("张三")},
                                   {"教练姓名", QStringLiteral("李教练")}, {"项目名称", QStringLiteral("减脂")}, {"单价", 20000},
                                   {"数量", 10}, {"剩余数量", 8}, {"总金额", 200000}, {"有效日期", "2027-06-01"},
                                   {"状态", QStringLiteral("正常")}, {"实收金额", 200000}, {"付款方式", QStringLiteral("现金")}});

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

    Watcher watcher(map, {&m, program.login()});
    if (mapping) qApp->installEventFilter(&watcher);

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
        child(d, "SpeedButton5")->click();   // the class items
        child(d, "SpeedButton7")->click();   // the week in print
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &d && w->objectName() == QLatin1String("MorvPreview")) {
                w->resize(1000, 760);
                shots.save(w, "tkglForm_timetable");
                w->close();
            }
        return int(QDialog::Rejected);
    });
    // Every other dialog as it opens; once for each kind of window, the buttons that open
    // further windows (adding, editing, item lists, pickers) are pressed too, two levels deep.
    // Buttons that finish, write or print are left alone; every question is answered "cancel".
    QSet<QString> explored;
    int depth = 0;
    const QSet<QString> finishing = {"退出", "取消", "关闭", "确定", "保存", "删除", "打印", "导出", "查询", "预约",
                                     "签到", "取消预约", "取消课程", "上一周", "下一周", "本周", "开始", "备份", "恢复",
                                     "压缩", "清理", "开始清理", "开始整理", "发送", "登录", "注销", "收费确定", "确认"};
    modal.on("*", [&](QDialog& d) {
        const QString name = d.objectName().isEmpty() ? QStringLiteral("dialog") : d.objectName();
        shots.saveWithPages(&d, name);
        if (depth >= 2 || explored.contains(name)) return int(QDialog::Rejected);
        explored.insert(name);
        ++depth;
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
            const QString text = b->text().remove('&').trimmed();
            if (text.isEmpty() || finishing.contains(text) || !b->isEnabled() || !b->isVisibleTo(&d)) continue;
            if (qobject_cast<QCheckBox*>(b) || b->isCheckable()) continue;
            b->click();
            for (QWidget* w : QApplication::topLevelWidgets())   // previews it left open
                if (w->isVisible() && w != &d && w->objectName() == QLatin1String("MorvPreview")) w->close();
        }
        --depth;
        return int(QDialog::Rejected);
    }, true);

    // Every entry of the main window but leaving, the manual and the input method.
    QStringList entries = app::TmainForm::menuEntries();
    for (int n = 3; n <= 34; ++n) entries << QStringLiteral("SpeedButton%1").arg(n);
    for (int n = 2; n <= 21; ++n) entries << QStringLiteral("BitBtn%1").arg(n);
    for (int n = 40; n <= 44; ++n) entries << QStringLiteral("N%1").arg(n);   // the panel's pop-up menus
    const QSet<QString> skipped = {"N9", "SpeedButton11", "N1", "N8"};
    for (const QString& e : entries) {
        if (skipped.contains(e) || !m.hasAction(e)) continue;
        map.setEntry(entryHow(m, p, e));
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
    for (const char* name : {"N16", "N17", "N18", "N45", "N46"})
        if (auto* item = m.findChild<QAction*>(QLatin1String(name))) {
            map.setEntry(entryHow(m, p, QString::fromLatin1(name)));
            item->trigger();
        }
    if (mapping) {
        qApp->removeEventFilter(&watcher);
        const QString file = QString::fromLocal8Bit(argv[3]);
        if (!map.write(file, QStringLiteral(VELMO_SOURCE_DIR))) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
        std::printf("window map in %s\n", qPrintable(file));
    }

    std::printf("%d pictures in %s\n", shots.written(), qPrintable(dir));
    return shots.written() > 0 ? 0 : 1;
}
