#include "access/login.h"
#include "app/mainform.h"
#include "app/program.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "platform/db/dbcopy.h"
#include "platform/ui/grid.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <sys/stat.h>

using namespace velmo;
using namespace velmo::test;

// Declared in Qt's namespace so that GoogleTest finds it by argument lookup and prints a failed
// QString comparison as readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

// Replaces the settings file as a whole. The text is written as UTF-8 without newline translation,
// so a "\r\n" in a test reaches the file unchanged. A failed ASSERT here leaves only this helper;
// the calling test goes on.
void writeIni(const QString& text) {
    QFile f(data::AppPaths::iniFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Gives each test its own home directory, a clock fixed at 2026-12-20 10:00 and recorders for
// messages and dialogs. TearDown releases the clock, so the fixed time does not leak into other
// tests.
class Startup : public ::testing::Test {
protected:
    void SetUp() override { Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0))); }
    void TearDown() override { Clock::release(); }
    static bool anyWindowVisible() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) return true;
        return false;
    }

    // Declared first and so destroyed last: the home outlives the two recorders below.
    TempHome home;
    ui::MsgRecorder msgs;
    ui::ModalDriver modal;
};

// The settings file's raw values key the database: a first start with a
// password holding "," ";" "#" and quotes creates the file with exactly it.
TEST_F(Startup, PasswordIsTheRawTextOfTheSettingsLine) {
    const QString pw = QStringLiteral("ab,cd;x#z'q\"");
    // The section and key are in another letter case than in the other tests, with blanks around
    // the value and a comment line above. Only the outer blanks may be dropped; the comma,
    // semicolon, hash and quotes belong to the password.
    writeIni("; desk settings\r\n[QELVO]\r\ndbpassword = " + pw + "  \r\n");
    app::Program p;
    ASSERT_TRUE(p.start()) << msgs.lastText().toStdString();
    EXPECT_TRUE(msgs.empty());
    // The program lets go of the file before the test opens it by itself.
    p.dm()->closeConnection();
    // An empty probe result means the password opened the database. The second probe shows that
    // the key was not cut at the comma to "ab".
    EXPECT_TRUE(db::probeDatabase(home.databaseFile(), pw).isEmpty());
    EXPECT_FALSE(db::probeDatabase(home.databaseFile(), "ab").isEmpty());
}

TEST_F(Startup, FailuresSayWhatFailedInChineseThenTheEngineText) {
    struct Case {
        const char* name;
        bool database;        // a database keyed with the default password exists
        QString ini;          // contents of velmo.INI; empty: no file
        QString expected;     // the whole message, or its start when `prefix`
        bool prefix;
    };
    const QString hint = QStringLiteral("请检查 velmo.INI 中的数据库密码 DbPassword。");
    const std::vector<Case> cases = {
        {"empty password", true, "[qelvo]\nDbPassword=\n",
         QStringLiteral("无法打开数据库文件 data/qlv.xqd：数据库密码为空。") + hint, false},
        {"empty password, first start", false, "[qelvo]\nDbPassword=  \n",
         QStringLiteral("无法创建数据库文件 data/qlv.xqd：数据库密码为空。") + hint, false},
        {"wrong password", true, "[qelvo]\nDbPassword=wrong,pw\n",
         QStringLiteral("无法打开数据库文件 data/qlv.xqd：不是本系统的数据库文件，或数据库密码不对。") + hint, false},
        {"data folder is a file", false, QString(),
         QStringLiteral("无法创建数据库文件 data/qlv.xqd：无法创建数据目录："), true},
        {"settings file unreadable", true, QString(), QStringLiteral("无法读取设置文件 "), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome h;
        msgs.clear();
        if (c.database) copyFreshDatabase(h.databaseFile(), data::AppSettings::defaultDatabasePassword());
        if (!c.ini.isEmpty()) writeIni(c.ini);
        if (QByteArray(c.name) == "data folder is a file") {
            QFile f(h.file("data"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        if (QByteArray(c.name) == "settings file unreadable") QDir().mkpath(data::AppPaths::iniFile());

        app::Program p;
        EXPECT_FALSE(p.start());
        ASSERT_EQ(msgs.messages().size(), 1u);
        EXPECT_EQ(msgs.last().icon, ui::Icon::Error);
        const QString text = msgs.lastText();
        if (c.prefix) {
            EXPECT_TRUE(text.startsWith(c.expected)) << text.toStdString();
        }
        else EXPECT_EQ(text, c.expected) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("not an error")));
        EXPECT_FALSE(text.contains(QStringLiteral("wrong,pw")));
        EXPECT_FALSE(text.contains(data::AppSettings::defaultDatabasePassword()));
        EXPECT_EQ(p.login(), nullptr);
        EXPECT_FALSE(anyWindowVisible());
        // Nothing was created with an empty key.
        if (!c.database && c.ini.contains("DbPassword")) {
            EXPECT_FALSE(QFile::exists(h.databaseFile()));
        }
    }
}

// A mistyped backend must not start an empty club of its own: the start stops
// before any database is opened and names the key and the value it found.
TEST_F(Startup, AnUnusableBackendSettingStopsTheStartNamingKeyAndValue) {
    struct Case {
        const char* ini;
        const char* named;   // what the message must quote
    };
    const std::vector<Case> cases = {
        {"[qelvo]\nDb=postgres\n", "Db=postgres"},
        {"[qelvo]\nDb=sqlite\nPgHost=db1\n", "Db=sqlite"},
        {"[qelvo]\nDb=postgresql\nPgDatabase=club\n", "PgHost"},
        {"[qelvo]\nDb=postgresql\nPgHost=db1\nPgPort=54x2\n", "PgPort=54x2"},
        {"[qelvo]\nDb=PostgreSQL\nPgHost=db1\nPgPort=70000\n", "PgPort=70000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        TempHome h;
        msgs.clear();
        writeIni(QString::fromUtf8(c.ini));
        app::Program p;
        EXPECT_FALSE(p.start());
        ASSERT_EQ(msgs.messages().size(), 1u);
        EXPECT_EQ(msgs.last().icon, ui::Icon::Error);
        EXPECT_TRUE(msgs.lastText().contains(QString::fromUtf8(c.named))) << msgs.lastText().toStdString();
        EXPECT_TRUE(msgs.lastText().contains(QStringLiteral("velmo.INI")));
        EXPECT_FALSE(QFile::exists(h.databaseFile()));
        EXPECT_EQ(p.login(), nullptr);
    }
    // The known words for the file still open it.
    for (const char* ini : {"[qelvo]\nDb=file\n", "[qelvo]\nDb=\nPgPort=x\n"}) {
        SCOPED_TRACE(ini);
        TempHome h;
        msgs.clear();
        writeIni(QString::fromUtf8(ini));
        app::Program p;
        EXPECT_TRUE(p.start()) << msgs.lastText().toStdString();
        EXPECT_TRUE(QFile::exists(h.databaseFile()));
    }
}

// A desk on a server that does not answer says so in Chinese, of the
// server: no file is used, so none is named, and nothing is created.
TEST_F(Startup, AServerThatDoesNotAnswerIsNamedNotAFile) {
    writeIni("[qelvo]\nDb=postgresql\nPgHost=/nonexistent-velmo-socket\nPgPort=5999\nPgDatabase=club\nDbPassword=s3cret\n");
    app::Program p;
    EXPECT_FALSE(p.start());
    ASSERT_EQ(msgs.messages().size(), 1u);
    const QString text = msgs.lastText();
    EXPECT_EQ(text, QStringLiteral("无法打开数据库服务器 /nonexistent-velmo-socket:5999 上的数据库 club："
                                   "无法连接数据库服务器，请检查网络或联系管理员。"));
    EXPECT_FALSE(text.contains(QStringLiteral("文件")));
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_FALSE(QFile::exists(home.databaseFile()));
}

TEST_F(Startup, PasswordFileOthersCouldReadIsMadeOwnerOnly) {
    writeIni("[qelvo]\nDbPassword=s3cret\n");
    ::chmod(QFile::encodeName(data::AppPaths::iniFile()).constData(), 0644);
    // The file starts as 0644, readable by group and others; start() has to bring it to 0600
    // without a message stopping it.
    app::Program p;
    ASSERT_TRUE(p.start()) << msgs.lastText().toStdString();
    struct stat st {};
    ::stat(QFile::encodeName(data::AppPaths::iniFile()).constData(), &st);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A change of the database password stopped after the re-key: the file
// refuses DbPassword, the pending new password opens it and becomes the one in use.
TEST_F(Startup, APasswordChangeStoppedAfterTheRekeyIsFinished) {
    copyFreshDatabase(home.databaseFile(), "old");
    {
        auto c = db::Connection::open(home.databaseFile(), "old");
        db::rekey(*c, "new");
    }
    writeIni("[qelvo]\nDbPassword=old\nDbPasswordNew=new\n");
    ::chmod(QFile::encodeName(data::AppPaths::iniFile()).constData(), 0644);
    app::Program p;
    ASSERT_TRUE(p.start()) << msgs.lastText().toStdString();
    EXPECT_TRUE(msgs.empty());
    EXPECT_EQ(data::AppSettings::databasePassword(), "new");
    EXPECT_EQ(data::AppSettings::pendingDatabasePassword(), QString());
    struct stat st {};
    ::stat(QFile::encodeName(data::AppPaths::iniFile()).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Startup, QtsOwnTextsAreChinese) {
    app::Program p;
    ASSERT_TRUE(p.start());
    // The text boxes' context menu and the standard buttons of Qt's dialogs.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("撤消(&U)"));
    // Each lookup names one of Qt's own translation contexts. Without a loaded translation,
    // translate() returns the English source text and the comparison fails.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("打印"));
}

// The style draws a cell's text this far inside its text area on each side,
// and elides what does not fit between.
int textMargin(const QWidget* view) { return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1; }

// Grids keep their column widths: the program's font must fit the texts.
TEST_F(Startup, DatesAndPhonesFitTheirGridColumns) {
    app::Program p;
    ASSERT_TRUE(p.start());
    struct Fit {
        QString text;
        int width;
    };
    const std::vector<Fit> fits = {
        {"2025-03-14 10:00:00", 120}, {"2028-08-28 20:48:58", 120},  // date-times
        {"2025-03-14", 80}, {"2028-08-28", 80}, {"2028-08-28", 65},    // dates, the narrowest date column
        {"13800138000", 70},                                            // a mobile number
    };
    QStandardItemModel model(1, static_cast<int>(fits.size()));
    QTableView view;
    for (int i = 0; i < static_cast<int>(fits.size()); ++i) model.setItem(0, i, new QStandardItem(fits[i].text));
    view.setModel(&model);
    ui::setupGrid(&view);
    for (int i = 0; i < static_cast<int>(fits.size()); ++i) view.setColumnWidth(i, fits[i].width);
    view.resize(800, 200);
    view.show();
    const QFontMetrics fm(view.font());
    EXPECT_EQ(view.font().pixelSize(), 12);
    for (int i = 0; i < static_cast<int>(fits.size()); ++i) {
        // The text area the style leaves inside the cell.
        QStyleOptionViewItem o;
        o.initFrom(&view);
        o.rect = view.visualRect(model.index(0, i));
        o.font = view.font();
        o.fontMetrics = fm;
        o.text = fits[i].text;
        o.features = QStyleOptionViewItem::HasDisplay;
        const QRect textRect = view.style()->subElementRect(QStyle::SE_ItemViewItemText, &o, &view);
        EXPECT_LE(fm.horizontalAdvance(fits[i].text), textRect.width() - 2 * textMargin(&view))
            << fits[i].text.toStdString() << " in " << fits[i].width << " px";
    }
    // Chinese still comes out in a Chinese face.
    bool chinese = false;
    for (const QString& family : QApplication::font().families())
        chinese = chinese || QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
    EXPECT_TRUE(chinese) << QApplication::font().families().join(",").toStdString();
}

// The same on the main window as it is shown: its own font must not cover the
// program's narrow one. Every date of every member grid fits its column.
TEST_F(Startup, MainWindowGridsShowWholeDates) {
    app::Program p;
    ASSERT_TRUE(p.start());
    db::Connection& c = p.dm()->mainADOC();
    addCardType(c, "月卡", {{"有效天数", 30}});
    addMember(c, "1001", {{"会员姓名", "王小明"}, {"会员类型", "月卡"}, {"开卡日期", "2026-12-01"},
                          {"到期日期", "2028-08-28"}});
    insertRow(c, "会员充值", {{"充值日期", "2027-01-04 06:26:58"}, {"会员卡号", "1001"}, {"会员姓名", "王小明"}});
    insertRow(c, "会员登记", {{"登记时间", "2028-08-28 20:48:58"}, {"会员卡号", "1001"}, {"会员姓名", "王小明"}});
    p.login()->Edit1->setText(data::kInitialSuperPassword);
    p.login()->BitBtn1->click();
    app::TmainForm& m = *p.mainForm();
    ASSERT_TRUE(m.isVisible());
    QLineEdit* card = m.memberPanel->findChild<QLineEdit*>("Edit1");
    ASSERT_NE(card, nullptr);
    card->setFocus();
    QTest::keyClicks(card, "1001");
    QTest::keyClick(card, Qt::Key_Return);
    const QRegularExpression date("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$");
    int dates = 0;
    for (QTableView* view : m.findChildren<QTableView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!model) continue;
        const QFontMetrics fm(view->font());
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int col = 0; col < model->columnCount(); ++col) {
                const QString text = model->index(r, col).data().toString();
                if (view->isColumnHidden(col) || !date.match(text).hasMatch()) continue;
                ++dates;
                QStyleOptionViewItem o;
                o.initFrom(view);
                o.rect = QRect(0, 0, view->columnWidth(col), view->verticalHeader()->defaultSectionSize());
                o.font = view->font();
                o.fontMetrics = fm;
                o.text = text;
                o.features = QStyleOptionViewItem::HasDisplay;
                const QRect area = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &o, view);
                EXPECT_LE(fm.horizontalAdvance(text), area.width() - 2 * textMargin(view))
                    << view->objectName().toStdString() << ": " << text.toStdString() << " in "
                    << view->columnWidth(col) << " px";
            }
        }
    }
    EXPECT_GE(dates, 2) << "the member's payment and visit are on show";
}

TEST_F(Startup, ManualWithNoProgramToOpenItSaysSo) {
    app::Program p;
    ASSERT_TRUE(p.start());
    // The manual is opened from the main window's menu, so the test logs in first.
    p.login()->Edit1->setText(data::kInitialSuperPassword);
    p.login()->BitBtn1->click();
    QFile manual(data::AppPaths::manualFile());
    // The manual has to exist, so that the message is about the absent program and not about an
    // absent file.
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("<html></html>");
    manual.close();
    // No handler for files is installed: the offscreen desk has no browser.
    msgs.clear();
    p.mainForm()->N1->trigger();
    EXPECT_EQ(msgs.lastText(), QStringLiteral("无法打开操作手册 readme.htm：本机没有可以打开网页文件的程序。"));
}

} // namespace

namespace {

// Pictures in the program's own font for a person to look at; run with
// --gtest_also_run_disabled_tests (files go to $VELMO_SHOTS or /tmp/velmo_shots).
TEST_F(Startup, DISABLED_PicturesInTheProgramFont) {
    const QString dir = qEnvironmentVariable("VELMO_SHOTS", "/tmp/velmo_shots");
    QDir().mkpath(dir);
    app::Program p;
    ASSERT_TRUE(p.start());
    p.login()->Edit1->setText(data::kInitialSuperPassword);
    p.login()->BitBtn1->click();
    app::TmainForm* m = p.mainForm();
    m->showNormal();
    m->resize(1000, 640);
    addMember(p.dm()->mainADOC(), "A1", {{"会员姓名", "张三"}, {"移动电话", "13800138000"}});
    cardBox(*m->memberPanel)->setText("A1");
    // Return in the card box looks the member up, as at the desk, so the picture shows a filled
    // panel.
    QTest::keyClick(cardBox(*m->memberPanel), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(m->grab().save(dir + "/font_main.png"));
}

} // namespace
