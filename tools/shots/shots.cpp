// velmo_shots <folder>: starts the program offscreen on a fresh database in a
// temporary program folder, logs in, and writes PNG pictures of the windows
// into <folder>: the login window, the main window's five pages, a member on
// display with every tab, the quick search, then every window that a menu
// item, tool button or member-panel button opens and the windows those open
// (each page of a window with tabs), plus a few windows in a state worth
// seeing (a weekly card type, the staff editor with its position lists,
// ticked rights). New windows plugged into the main window, or opened by a
// button of a window, appear without a change here; one that needs a row
// chosen, a right-click or a member in some state gets a scripted step below
// and the sample data it needs. The pictures are for looking at; the run
// fails when a scripted step found no window to work in.
//
// velmo_shots <folder> --map <file.md> also writes the map of the windows it
// opened (doc/windows.md): file, class, title, how it is opened and the
// logic units its file includes, taken from the sources and the WINDOWS
// declarations in CMakeLists.txt. A window class of src/ that never opened
// fails that run too: every window must open from the program's own menus,
// launchers and buttons (the ctest windows_map runs it).
#include "app/mainform.h"
#include "classes/booking.h"
#include "classes/timetable.h"
#include "classes/weekgrid.h"
#include "app/program.h"
#include "app/splash.h"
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
#include <QFileDialog>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <map>

using namespace velmo;

namespace {

// The sample member's card password, typed wherever the program asks for it.
const QString kCardPassword = QStringLiteral("1234");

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

// The windows as they opened: which class, under which titles, from where.
class WindowMap {
public:
    // What the main window's entry `e` is to a person: a menu path, a tool
    // button or a button of the member panel.
    void setEntry(const QString& how) { entry_ = how; }
    // What a person does in the window on top to open the next one (a
    // button's text, a menu item); empty: the window opens it by itself.
    void via(const QString& what) {
        if (!stack_.empty()) stack_.back().via = what;
    }
    // A window the program shows by itself as it starts.
    void atStart(QWidget& w, const QString& how) { note(w, how); }
    void opened(QWidget& w) {
        QString how = entry_;
        if (!stack_.empty()) {
            how = QStringLiteral("from ") + stack_.back().title;
            if (!stack_.back().via.isEmpty()) how += QStringLiteral(" › ") + stack_.back().via;
        }
        note(w, how);
    }
    void enter(QWidget& w) { stack_.push_back({w.windowTitle().isEmpty() ? w.objectName() : w.windowTitle(), {}}); }
    void leave() {
        if (!stack_.empty()) stack_.pop_back();
    }

    // Writes the map; false (and the reason on stderr) when a window class of
    // the sources never opened or the file cannot be written.
    bool write(const QString& path, const QString& sources) const;

private:
    struct Seen { QStringList titles, how; };
    struct Frame { QString title, via; };
    void note(QWidget& w, const QString& how) {
        // Qt's own file dialog: listed by title, apart from the program's classes.
        Seen& s = qobject_cast<QFileDialog*>(&w)
                      ? files_[w.windowTitle()]
                      : seen_[QString::fromLatin1(w.metaObject()->className()).section(QStringLiteral("::"), -1)];
        if (!w.windowTitle().isEmpty() && !s.titles.contains(w.windowTitle())) s.titles << w.windowTitle();
        if (!how.isEmpty() && !s.how.contains(how)) s.how << how;
    }
    std::map<QString, Seen> seen_, files_;
    std::vector<Frame> stack_;
    QString entry_;
};

struct SourceClass { QString unit, base; };

// Every class of the sources ("folder/unit" of its header, its first base),
// by class name.
std::map<QString, SourceClass> sourceClasses(const QString& src) {
    std::map<QString, SourceClass> out;
    static const QRegularExpression decl(
        QStringLiteral("^class\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(?:\\w+::)*(\\w+)"),
        QRegularExpression::MultilineOption);
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString rel = QDir(src).relativeFilePath(path).section('.', 0, 0);
        auto m = decl.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) {
            const auto hit = m.next();
            // A header's declaration wins over a .cpp's (the unit to show is the header's).
            auto [at, added] = out.emplace(hit.captured(1), SourceClass{rel, hit.captured(2)});
            if (!added && path.endsWith(QLatin1String(".h"))) at->second = {rel, hit.captured(2)};
        }
    }
    return out;
}

// The program's windows: its T… classes that are widgets (through their bases
// in the sources), and any other dialog or main window that no class extends
// (a shared base such as PathDialog never opens by itself). Widgets named
// otherwise are parts of windows (the member panel, the week grid).
QStringList windowClasses(const std::map<QString, SourceClass>& classes) {
    QSet<QString> extended;
    for (const auto& [name, c] : classes) extended.insert(c.base);
    auto qtBase = [&](QString base) {
        for (int hops = 0; hops < 10; ++hops) {
            const auto up = classes.find(base);
            if (up == classes.end()) break;
            base = up->second.base;
        }
        return base;
    };
    QStringList out;
    for (const auto& [name, c] : classes) {
        const QString base = qtBase(c.base);
        const bool dialog = base == QLatin1String("QDialog") || base == QLatin1String("QMainWindow");
        const bool named = name.size() > 1 && name[0] == 'T' && name[1].isLetter();
        if ((named && (dialog || base == QLatin1String("QWidget"))) || (dialog && !extended.contains(name))) out << name;
    }
    return out;
}

// Window classes the program does not open from a menu, launcher or button,
// each with the reason. Every other window class must open in the run.
const std::map<QString, QString> kNotOpenedByHand = {};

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
    const auto classes = sourceClasses(src);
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
    auto cell = [](QString t) { return t.replace('|', QStringLiteral("\\|")); };
    std::map<QString, QString> rows;   // by file, so a folder's windows stand together
    for (const auto& [cls, s] : seen_) {
        const auto f = classes.find(cls);
        const QString unit = f == classes.end() ? QStringLiteral("?") : f->second.unit;
        const QString file = unit + (QFile::exists(src + '/' + unit + QStringLiteral(".cpp")) ? QStringLiteral(".cpp")
                                                                                              : QStringLiteral(".h"));
        rows[unit + ' ' + cls] = QStringLiteral("| src/%1 | %2 | %3 | %4 | %5 |\n")
                                     .arg(file, cls, cell(s.titles.join(QStringLiteral(" / "))),
                                          cell(s.how.join(QStringLiteral("; "))), logicOf(unit).join(QStringLiteral(", ")));
    }
    QString text = QStringLiteral(
        "# The windows of the program\n\n"
        "Written by `make windows-map` (tools/shots), which starts the program on a little sample data and opens "
        "every window as a person would: from the menus, the launcher buttons, the member panel's buttons and "
        "pop-up menus, and from the buttons, list rows and right-click menus inside the windows. *Opened by* says "
        "how: `at start`; `menu 会员管理 › 会员管理` or `menu bar › 设置输入法`; `launcher 日常支出` (a button on "
        "a page of the main window); `panel button 增加消费 on 会员消费记录` (a button on a tab of the member "
        "panel) or `panel … button by 健身教练 › 选择教练` (one of its pop-up menus); or `from <the window's "
        "title> › <what is clicked there>`. A window that changes its title (one per member or per task) lists "
        "each title it showed. *Logic* lists the logic units the window's files include (its folder's line in "
        "CMakeLists.txt declares the windows; every other unit is logic). The run fails when a window class of "
        "src/ never opened.\n\n"
        "| File | Class | Title | Opened by | Logic |\n|---|---|---|---|---|\n");
    for (const auto& [key, row] : rows) text += row;
    text += QStringLiteral(
        "\n## File dialogs\n\n"
        "Qt's own file dialog (QFileDialog), run through `ui::execModal` (src/platform/ui/modal.cpp), which gives "
        "its size column the program's Chinese units (src/platform/ui/filedialog.cpp).\n\n"
        "| Title | Opened by |\n|---|---|\n");
    for (const auto& [title, s] : files_)
        text += QStringLiteral("| %1 | %2 |\n").arg(cell(title), cell(s.how.join(QStringLiteral("; "))));
    if (!kNotOpenedByHand.empty()) {
        text += QStringLiteral("\n## Windows no menu or button opens\n\n| Class | Why |\n|---|---|\n");
        for (const auto& [cls, why] : kNotOpenedByHand) text += QStringLiteral("| %1 | %2 |\n").arg(cls, cell(why));
    }

    bool complete = true;
    for (const QString& cls : windowClasses(classes)) {
        const bool seen = seen_.count(cls) > 0, excused = kNotOpenedByHand.count(cls) > 0;
        if (seen == excused) {
            complete = false;
            std::fprintf(stderr, seen ? "%s opened, though the map lists it as not opened from the program\n"
                                      : "%s never opened: no menu, launcher or button of the run reaches it\n",
                         qPrintable(classes.at(cls).unit + QStringLiteral(" ") + cls));
        }
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    out.write(text.toUtf8());
    return complete;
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

// What a person clicks to pop up the member panel's menus.
const QHash<QString, QString> kPanelPopups = {
    {QStringLiteral("PopupMenu1"), QStringLiteral("panel … button by 衣柜编号")},
    {QStringLiteral("PopupMenu2"), QStringLiteral("right-click on the panel's 会员来访记录")},
    {QStringLiteral("PopupMenu3"), QStringLiteral("panel … button by 健身教练")},
};

// How a person reaches the main window's entry `e`.
QString entryHow(app::TmainForm& m, QWidget* panel, const QString& e) {
    if (auto* a = m.findChild<QAction*>(e)) {
        // A menu of the menu bar, a pop-up of the member panel, or the bar itself.
        for (QObject* o : a->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o); menu && !menu->title().isEmpty())
                return QStringLiteral("menu ") + menu->title() + QStringLiteral(" › ") + a->text();
        for (QObject* o : a->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o); menu && kPanelPopups.contains(menu->objectName()))
                return kPanelPopups.value(menu->objectName()) + QStringLiteral(" › ") + a->text();
        return QStringLiteral("menu bar › ") + a->text();
    }
    if (auto* b = m.findChild<QAbstractButton*>(e)) {
        const QString text = b->text().simplified().isEmpty() ? e : b->text().simplified();
        if (!panel || !panel->isAncestorOf(b)) return QStringLiteral("launcher ") + text;
        // A button on one of the panel's tabs is named with its tab (two say 增加消费).
        for (QTabWidget* tabs : panel->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(b))
                    return QStringLiteral("panel button %1 on %2").arg(text, tabs->tabText(i));
        return QStringLiteral("panel button ") + text;
    }
    return e;
}

// The control `name` of the window `w` itself, not of a dialog it owns.
template <class T = QAbstractButton>
T* child(QWidget& w, const char* name) {
    for (T* c : w.findChildren<T*>(QString::fromLatin1(name)))
        if (c->window() == w.window()) return c;
    return nullptr;
}

int column(QTableView* grid, const QString& header) {
    for (int c = 0; grid && grid->model() && c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == header) return c;
    return -1;
}

void clickAt(QTableView* grid, const QModelIndex& at) {
    grid->scrollTo(at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
}

void clickCell(QTableView* grid, int row, const QString& header) {
    if (const int c = column(grid, header); c >= 0) clickAt(grid, grid->model()->index(row, c));
}

// Clicks the row of `grid` whose `header` column reads `value`.
void clickRow(QTableView* grid, const QString& header, const QString& value) {
    const int c = column(grid, header);
    for (int r = 0; c >= 0 && r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, c).data().toString() == value) return clickAt(grid, grid->model()->index(r, c));
}

// As a person does before pressing a button that works on "the chosen row":
// the first row of each list that has rows and none chosen.
void chooseFirstRows(QWidget& w) {
    for (QTableView* grid : w.findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(&w) || !grid->model() || grid->model()->rowCount() == 0) continue;
        if (grid->currentIndex().isValid()) continue;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) {
                clickAt(grid, grid->model()->index(0, c));
                break;
            }
    }
}

// Chooses the item `text` of the menu on show, if one is.
void chooseFromPopup(const QString& text) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().remove('&') == text && a->isEnabled()) chosen = a;
    menu->close();
    if (chosen) chosen->trigger();
}

// Right-clicks `target` at `at` and chooses the item `text` of the menu that
// pops up (nothing when none does).
void rightClick(QWidget* target, QPoint at, const QString& text) {
    if (!target) return;
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &click);
    chooseFromPopup(text);
}

// Right-clicks the row of `grid` whose `header` column reads `value`.
void rightClickRow(QTableView* grid, const QString& header, const QString& value, const QString& text) {
    const int c = column(grid, header);
    for (int r = 0; c >= 0 && r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, c).data().toString() == value) {
            const QModelIndex at = grid->model()->index(r, c);
            clickAt(grid, at);
            return rightClick(grid->viewport(), grid->visualRect(at).center(), text);
        }
}

// A step a person takes in a window to open another one from it; `what` is how
// the map words it (empty: a preparation that opens nothing by itself).
struct Step {
    QString what;
    std::function<void(QDialog&)> run;
};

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
    // An input method chosen earlier, so its dialog has a name to offer on a
    // desktop that lists none.
    data::AppSettings::setInputMethod(QStringLiteral("pinyin"));
    // A backup made before the database password was changed, for the restore
    // window's question for the old password.
    const QString oldBackup = home.file(QStringLiteral("old/before-password-change.xqb"));
    test::copyFreshDatabase(oldBackup, QStringLiteral("旧的数据库密码"));
    // A member's photo.
    const QString photo = home.file(QStringLiteral("photo-A1.png"));
    {
        QImage img(180, 220, QImage::Format_RGB32);
        img.fill(QColor(225, 232, 240));
        QPainter paint(&img);
        paint.setRenderHint(QPainter::Antialiasing);
        paint.setPen(Qt::NoPen);
        paint.setBrush(QColor(120, 135, 150));
        paint.drawEllipse(QPoint(90, 80), 38, 44);
        paint.drawEllipse(QRect(25, 140, 130, 140));
        paint.end();
        img.save(photo);
    }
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
    // A1 has an open card with points, money on it, a card password and a photo.
    test::addMember(c, "A1", {{"会员姓名", QStringLiteral("张三")}, {"移动电话", "13900001111"},
                              {"健身教练", QStringLiteral("李教练")}, {"会籍顾问", QStringLiteral("王顾问")},
                              {"开卡日期", "2026-12-01"}, {"到期日期", "2027-01-01"}, {"会员积分", 800},
                              {"卡内余额", 50000}, {"会员密码", kCardPassword}, {"会员照片", photo}});
    test::addMember(c, "B2", {{"会员姓名", QStringLiteral("李四")}, {"会员类型", QStringLiteral("次卡")}});
    // C3's card has expired: paying for it again asks how to count the new period.
    test::addMember(c, "C3", {{"会员姓名", QStringLiteral("王五")}, {"开卡日期", "2026-10-01"}, {"到期日期", "2026-11-01"}});
    // Goods in stock, one of them also for points, in a category of their own.
    const qint64 towels = test::insertRow(c, "商品类别", {{"类别名称", QStringLiteral("用品")}, {"父结点", 0}});
    test::insertRow(c, "商品信息", {{"商品编号", "T1"}, {"商品名称", QStringLiteral("毛巾")}, {"商品类别", QStringLiteral("用品")},
                                   {"单位", QStringLiteral("条")}, {"是否计库存", true}, {"预设进价", 500}, {"预售单价", 1000},
                                   {"数量", 20.0}, {"销售总数", 0.0}, {"是否兑换", true}, {"兑换积分", 100},
                                   {"人工服务", false}, {"父结点", towels}});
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

    // The windows the program shows by itself as it starts.
    if (app::TsplashForm* splash = program.splash()) {
        shots.save(splash, "splash");
        map.atStart(*splash, QStringLiteral("at start, while the program opens its database"));
    }
    access::TLoginForm& login = *program.login();
    shots.save(&login, "login");
    map.atStart(login, QStringLiteral("at start, after the splash"));
    login.Edit1->setText(data::kInitialSuperPassword);
    login.BitBtn1->click();

    app::TmainForm& m = *program.mainForm();
    map.atStart(m, QStringLiteral("at start, after the login"));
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

    // Steps scripted for a window, taken (and used up) the next time it opens
    // within the depth explored: what a person does there to open a window a
    // plain click on a button does not.
    std::map<QString, std::vector<Step>> steps;
    QSet<QString> explored;
    int depth = 0;
    const auto press = [&](QAbstractButton* b) {
        // A button without words ("…") is named by its tooltip.
        QString what = b->text().remove('&').trimmed();
        if (!what.contains(QRegularExpression(QStringLiteral("\\w"))) && !b->toolTip().isEmpty())
            what += QStringLiteral(" (") + b->toolTip() + ')';
        map.via(what);
        b->click();
        map.via({});
    };
    const auto closePreviews = [&](QDialog& d) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &d && w->objectName() == QLatin1String("MorvPreview")) w->close();
    };
    // Once for each kind of window, the buttons that open further windows (adding, editing, item
    // lists, pickers) are pressed too, two levels deep, with the first row of each list chosen.
    // Buttons that finish, write or print are left alone; every question is answered "cancel".
    const QSet<QString> finishing = {"退出", "取消", "关闭", "确定", "保存", "删除", "打印", "导出", "查询", "预约",
                                     "签到", "取消预约", "取消课程", "上一周", "下一周", "本周", "开始", "备份", "恢复",
                                     "压缩", "清理", "开始清理", "开始整理", "发送", "登录", "注销", "收费确定", "确认",
                                     "退柜"};
    const auto explore = [&](QDialog& d) {
        const QString name = d.objectName().isEmpty() ? QStringLiteral("dialog") : d.objectName();
        if (depth >= 2) return;
        ++depth;
        if (auto it = steps.find(name); it != steps.end()) {
            const std::vector<Step> todo = std::move(it->second);
            steps.erase(it);
            for (const Step& step : todo) {
                map.via(step.what);
                step.run(d);
                map.via({});
                closePreviews(d);
            }
        }
        if (!explored.contains(name)) {
            explored.insert(name);
            chooseFirstRows(d);
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
                const QString text = b->text().remove('&').trimmed();
                if (text.isEmpty() || finishing.contains(text) || !b->isEnabled() || !b->isVisibleTo(&d)) continue;
                if (qobject_cast<QCheckBox*>(b) || b->isCheckable()) continue;
                press(b);
                closePreviews(d);
            }
        }
        --depth;
    };

    // Windows in a state worth seeing.
    modal.on("hydjszForm", [&](QDialog& d) {
        shots.save(&d, "hydjszForm");
        press(child(d, "SpeedButton1"));  // a new type
        explore(d);
        return int(QDialog::Rejected);
    });
    modal.on("klxszForm", [&](QDialog& d) {
        shots.save(&d, "klxszForm_daily");
        child(d, "CheckBox1")->click();
        child(d, "RadioButton2")->click();
        shots.save(&d, "klxszForm_weekly");
        explore(d);
        return int(QDialog::Rejected);
    });
    modal.on("yuangszForm", [&](QDialog& d) {
        shots.save(&d, "yuangszForm");
        if (auto* g = child<QTableView>(d, "DBGrid1"); g && g->model() && g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(0, 1));
        press(child(d, "SpeedButton2"));  // the editor of the first employee
        explore(d);
        return int(QDialog::Rejected);
    });
    modal.on("yglrForm", [&](QDialog& d) {
        shots.save(&d, "yglrForm");
        press(child(d, "SpeedButton1"));  // the positions
        explore(d);
        return int(QDialog::Rejected);
    });
    modal.on("zwlrForm", [&](QDialog& d) {
        shots.save(&d, "zwlrForm");
        press(child(d, "BitBtn1"));  // a new position
        explore(d);
        return int(QDialog::Rejected);
    });
    modal.on("TczszForm", [&](QDialog& d) {
        auto* rights = child<QTableView>(d, "DBGrid2");
        clickCell(rights, 0, QStringLiteral("操作权限"));
        clickCell(rights, 2, QStringLiteral("操作权限"));
        shots.save(&d, "TczszForm");
        explore(d);
        return int(QDialog::Rejected);
    });
    modal.on("tkglForm", [&](QDialog& d) {
        child(d, "BitBtn3")->click();   // the next week, with its classes
        auto* grid = d.findChild<classes::WeekGrid*>("WeekGrid1");
        if (grid && !grid->classes().empty()) grid->select(grid->classes().front().id);
        shots.save(&d, "tkglForm");
        press(child(d, "SpeedButton6"));   // the roster of the selected class
        press(child(d, "SpeedButton1"));   // 增加排期
        press(child(d, "SpeedButton5"));   // the class items
        press(child(d, "SpeedButton7"));   // the week in print
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &d && w->objectName() == QLatin1String("MorvPreview")) {
                w->resize(1000, 760);
                shots.save(w, "tkglForm_timetable");
                w->close();
            }
        explore(d);
        return int(QDialog::Rejected);
    });
    // The card password, typed wherever it is asked for.
    modal.on("srmmForm", [&](QDialog& d) {
        shots.save(&d, "srmmForm");
        QTest::keyClicks(child<QLineEdit>(d, "Edit1"), kCardPassword);
        child(d, "BitBtn1")->click();
        return d.result();
    }, true);
    // Every other dialog as it opens.
    modal.on("*", [&](QDialog& d) {
        shots.saveWithPages(&d, d.objectName().isEmpty() ? QStringLiteral("dialog") : d.objectName());
        explore(d);
        return int(QDialog::Rejected);
    }, true);

    // What a person does first in these windows to open the ones inside.
    steps["ygglForm"] = {
        {QStringLiteral("衣柜出租"), [](QDialog& d) {   // on a free locker
            clickRow(child<QTableView>(d, "DBGrid1"), QStringLiteral("衣柜编号"), QStringLiteral("A02"));
            child(d, "SpeedButton1")->click();
        }},
        {QString(), [](QDialog& d) {   // the rented one, for 衣柜续费 and 会员退柜
            clickRow(child<QTableView>(d, "DBGrid1"), QStringLiteral("衣柜编号"), QStringLiteral("A01"));
        }},
    };
    steps["spxxForm"] = {{QString(), [](QDialog& d) {   // the category tree's top, for 添加类别
        auto* tree = child<QTreeWidget>(d, "TreeView1");
        if (tree && tree->topLevelItemCount() > 0)
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    }}};
    for (const char* item : {"会员注销", "会员换卡", "调整其它信息"})
        steps["hyxxForm"].push_back({QStringLiteral("right-click on a member › ") + QString::fromUtf8(item), [item](QDialog& d) {
            rightClickRow(child<QTableView>(d, "DBGrid1"), QStringLiteral("会员卡号"), QStringLiteral("A1"), QString::fromUtf8(item));
        }});
    // 积分换会籍 asks for points, any other good for a quantity.
    for (const char* good : {"积分换会籍", "毛巾"})
        steps["dhspForm"].push_back({QStringLiteral("增加 (%1 chosen)").arg(QString::fromUtf8(good)), [good](QDialog& d) {
            clickRow(child<QTableView>(d, "DBGrid1"), QStringLiteral("商品名称"), QString::fromUtf8(good));
            child(d, "BitBtn1")->click();
        }});
    steps["hyxfForm"] = {
        {QString(), [](QDialog& d) {   // a towel in the basket (for 修改): its number and Enter, Enter on the quantity
            QTest::keyClicks(child<QLineEdit>(d, "Edit1"), QStringLiteral("T1"));
            QTest::keyClick(child<QLineEdit>(d, "Edit1"), Qt::Key_Return);
            QTest::keyClick(child<QLineEdit>(d, "Edit3"), Qt::Key_Return);
        }},
        {QStringLiteral("现金 › 收费确定"), [](QDialog& d) {
            child(d, "RadioButton2")->click();
            child(d, "BitBtn4")->click();
        }},
        {QStringLiteral("联合结帐 › 收费确定"), [](QDialog& d) {
            child(d, "RadioButton4")->click();
            child(d, "BitBtn4")->click();
        }},
    };
    steps["TrestoreForm"] = {{QStringLiteral("恢复 (a backup made under an earlier database password)"), [&](QDialog& d) {
        auto* path = child<QLineEdit>(d, "Edit1");
        path->setFocus();
        path->selectAll();
        QTest::keyClicks(path, oldBackup);
        child(d, "BitBtn1")->click();
    }}};

    // Every entry of the main window but leaving and the manual.
    QStringList entries = app::TmainForm::menuEntries();
    for (int n = 3; n <= 34; ++n) entries << QStringLiteral("SpeedButton%1").arg(n);
    for (int n = 2; n <= 21; ++n) entries << QStringLiteral("BitBtn%1").arg(n);
    for (int n = 40; n <= 44; ++n) entries << QStringLiteral("N%1").arg(n);   // the panel's pop-up menus
    const QSet<QString> skipped = {"N9", "SpeedButton11", "N1"};
    const auto showMember = [&](const char* card) {
        test::cardBox(*p)->setText(QString::fromLatin1(card));
        QTest::keyClick(test::cardBox(*p), Qt::Key_Return);
    };
    for (const QString& e : entries) {
        if (skipped.contains(e) || !m.hasAction(e)) continue;
        map.setEntry(entryHow(m, p, e));
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before.insert(w);
        // The panel's pop-ups, through what pops them up.
        if (e == QLatin1String("N40") || e == QLatin1String("N41") || e == QLatin1String("N43")
            || e == QLatin1String("N44")) {
            const char* dots = e == QLatin1String("N43") || e == QLatin1String("N44") ? "SpeedButton1" : "SpeedButton2";
            test::panelControl<QAbstractButton>(*p, dots)->click();
            chooseFromPopup(m.findChild<QAction*>(e)->text());
        } else if (e == QLatin1String("N42")) {
            auto* visits = test::panelControl<QTableView>(*p, "DBGrid1");
            rightClick(visits->viewport(), visits->viewport()->rect().center(), m.findChild<QAction*>(e)->text());
        } else {
            m.runEntry(e);
        }
        // Windows that stay open on their own (previews).
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || before.contains(w)) continue;
            shots.saveWithPages(w, w->objectName().isEmpty() ? "window_" + e : w->objectName());
            w->close();
        }
        if (!p->hasMember()) showMember("A1");   // an entry may clear the member: show it again
    }

    // Windows that open for a member in a particular state: the photo enlarged
    // from the member's editor, the question how to count a renewal of a card
    // that has expired.
    steps["ThyxxlrForm"].push_back({QStringLiteral("right-click on the photo › 放大照片"),
                                    [](QDialog& d) {
        auto* photo = child<QWidget>(d, "Image1");
        rightClick(photo, photo->rect().center(), QStringLiteral("放大照片"));
    }});
    map.setEntry(entryHow(m, p, QStringLiteral("BitBtn3")));
    m.runEntry(QStringLiteral("BitBtn3"));
    showMember("C3");
    steps["ThyjfForm"].push_back({QStringLiteral("保存 (a card that has expired)"),
                                  [](QDialog& d) { child(d, "BitBtn1")->click(); }});
    map.setEntry(entryHow(m, p, QStringLiteral("BitBtn7")));
    m.runEntry(QStringLiteral("BitBtn7"));
    showMember("A1");

    // Items the program adds to the menus itself (database password, moving to
    // the server, the shift hand-over, the printers).
    for (const char* name : {"N16", "N17", "N18", "N45", "N46"})
        if (auto* item = m.findChild<QAction*>(QLatin1String(name))) {
            map.setEntry(entryHow(m, p, QString::fromLatin1(name)));
            item->trigger();
        }
    bool ok = true;
    for (const auto& [name, left] : steps)
        for (const Step& step : left) {
            std::fprintf(stderr, "the step \"%s\" for %s never ran: the window did not open\n",
                         qPrintable(step.what), qPrintable(name));
            ok = false;
        }
    if (mapping) {
        qApp->removeEventFilter(&watcher);
        const QString file = QString::fromLocal8Bit(argv[3]);
        if (!map.write(file, QStringLiteral(VELMO_SOURCE_DIR))) ok = false;
        std::printf("window map in %s\n", qPrintable(file));
    }

    std::printf("%d pictures in %s\n", shots.written(), qPrintable(dir));
    return ok && shots.written() > 0 ? 0 : 1;
}
