// The group-class windows in the running program, driven by keys and clicks:
// planning a class, its roster and cancellation in 团课管理, booking and
// cancelling from the member panel, the check-in that offers the class, and
// the entries that open the windows.
#include "app/mainform.h"
#include "classes/booking.h"
#include "classes/classreports.h"
#include "classes/timetable.h"
#include "classes/tkgl.h"
#include "classes/tkmd.h"
#include "classes/tktj.h"
#include "classes/weekgrid.h"
#include "frontdesk/memberpanel.h"
#include "support/fits.h"
#include "support/fixtures.h"
#include "support/frontdesk.h"
#include "support/program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace velmo::test {
namespace {

using namespace classes;

// Every test starts with its own logged-in program and database rows, so one test's bookings can't
// reach another. A handler given to p->modal.on must be registered before the key or click that
// opens its window, and what it returns becomes that dialog's result. A handler for a window
// opened from inside another is therefore registered within the outer handler.
class ClassWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The program comes first because conn() reaches the database through p.
        p = std::make_unique<LoggedInProgram>();
        db::Connection& c = conn();
        addCardType(c, "月卡");
        addStaff(c, "王教练", "教练");
        addMember(c, "A1", {{"会员姓名", "张三"}});
        ClassItem spin;
        spin.name = "动感单车";
        // With a single place, one booking is enough to fill the class, which is what the 1/1 and
        // full() checks rely on.
        spin.places = 1;
        // The id is kept in the fixture because plan() needs it for each class it adds.
        item = *saveItem(c, spin);
    }
    db::Connection& conn() { return p->program().dm()->mainADOC(); }
    app::TmainForm& m() { return p->main(); }
    QVariant scalar(const QString& sql) { return db::Query::scalar(conn(), sql); }
    // Adds one class of the fixture's item and returns its number. The number is read back as the
    // highest 编号 in the table, so it is right only while newer classes get higher numbers and
    // nothing else is adding classes.
    qint64 plan(const QDate& day, const QString& start) {
        SessionInput in;
        in.itemId = item;
        in.date = day;
        in.start = start;
        in.coach = "王教练";
        // EXPECT_TRUE is used because the ASSERT macros leave with a plain return, which a
        // function returning a value does not allow. After a failure the method goes on and
        // returns whatever number is highest.
        EXPECT_TRUE(planSessions(conn(), in, Clock::now()));
        return scalar("select max([编号]) from [团课排期]").toLongLong();
    }
    // Types the card number and presses Enter as the desk would, so the panel loads the member
    // through its own key handling and not through a direct call.
    void showMember(const QString& card) {
        QLineEdit* box = cardBox(*m().memberPanel);
        box->setFocus();
        QTest::keyClicks(box, card);
        QTest::keyClick(box, Qt::Key_Return);
    }
    std::unique_ptr<LoggedInProgram> p;
    // Id of the class item saved in SetUp; 0 until then.
    qint64 item = 0;
};

TEST_F(ClassWindows, APlannedClassShowsInTheWeekItsRosterListsTheBookingAndCancellingReleasesIt) {
    // Expectations inside a handler that is not run are skipped silently. These flags start false
    // and are set in the handlers, so a window that did not open fails the test.
    bool planned = false, rosterSeen = false;
    p->modal.on("tkglForm", [&](QDialog& d) {
        auto& w = static_cast<TtkglForm&>(d);
        EXPECT_EQ(w.WeekGrid1->monday(), QDate(2026, 12, 14));   // the week of 2026-12-20, a Sunday
        w.BitBtn3->click();                                       // 下一周
        EXPECT_EQ(w.WeekGrid1->monday(), QDate(2026, 12, 21));
        // This has to be in place before SpeedButton1 is clicked, because that click opens the
        // planning form and runs the handler before it returns.
        p->modal.on("tkpqForm", [&](QDialog& f) {
            auto* start = f.findChild<QLineEdit*>("Edit1");
            start->setFocus();
            QTest::keyClicks(start, "19:00");
            auto* date = f.findChild<QDateEdit*>("DateEdit1");
            date->setDate(QDate(2026, 12, 22));
            QTest::mouseClick(f.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
            // The form's own result tells whether it accepted the input. Returning it unchanged
            // lets the timetable react as it would to a real user.
            planned = f.result() == QDialog::Accepted;
            return f.result();
        });
        w.SpeedButton1->click();   // 增加排期
        EXPECT_TRUE(planned) << p->msgs.lastText().toStdString();
        // An ASSERT macro cannot be used in a lambda that returns int, so the failure is recorded
        // and the handler leaves by hand. Going on would call front() on an empty list.
        if (w.WeekGrid1->classes().size() != 1u) {
            ADD_FAILURE() << "the planned class is not in the week";
            return int(QDialog::Rejected);
        }
        // A copy, so the id and times stay usable after the grid loads its classes again below.
        const ClassSession s = w.WeekGrid1->classes().front();
        // No end time was typed: it follows from the item's length, here 19:00 plus one hour.
        EXPECT_EQ(s.end, "20:00");
        EXPECT_EQ(s.coach, "王教练");
        // Someone books the one place; the grid shows it full after a reload.
        EXPECT_TRUE(book(conn(), s.id, "A1", "前台", Clock::now(), false));
        // The booking was made directly in the database, behind the window's back. Leaving the
        // week of the 21st and coming back with BitBtn3 makes the grid read it.
        w.BitBtn1->click();
        w.BitBtn3->click();
        const QRect r = w.WeekGrid1->rectOf(s.id);
        EXPECT_FALSE(r.isEmpty());
        EXPECT_TRUE(w.WeekGrid1->classes().front().full());
        // The click goes to the centre of the rectangle the grid itself reports, so drawing and
        // hit testing must agree for the class to be selected.
        QTest::mouseClick(w.WeekGrid1, Qt::LeftButton, {}, r.center());
        EXPECT_EQ(w.WeekGrid1->selectedId(), s.id);
        p->modal.on("tkmdForm", [&](QDialog& r) {
            auto& roster = static_cast<TtkmdForm&>(r);
            EXPECT_EQ(roster.ADOQ_tkmd.recordCount(), 1);
            EXPECT_EQ(roster.ADOQ_tkmd.text(0, "会员姓名"), "张三");
            EXPECT_TRUE(roster.Label1->text().contains("已约1/1"));
            rosterSeen = true;
            return int(QDialog::Rejected);
        });
        QTest::keyClick(w.WeekGrid1, Qt::Key_Return);   // Enter on a class opens its roster
        EXPECT_TRUE(rosterSeen);
        // The answer to the confirmation is queued before the click, since the question is asked
        // while click() is still running.
        p->msgs.answer(ui::Answer::Ok);
        w.SpeedButton3->click();   // 取消课程
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N48"));
    // The database holds one class and one booking here, so the queries need no condition.
    EXPECT_EQ(scalar("select [状态] from [团课排期]").toString(), words::kClassCancelled);
    EXPECT_EQ(scalar("select [状态] from [团课预约]").toString(), words::kCancelled);
    EXPECT_EQ(p->msgs.lastText(), "课程已取消，1位会员的预约一并取消。");
}

// Checks which week the grid turns to after planning: the week of the single class, or the week of
// a series' first class. The series then reports its number of classes.
TEST_F(ClassWindows, AClassPlannedForAnotherWeekIsShownThereAndASeriesSaysHowManyClassesItMade) {
    p->modal.on("tkglForm", [&](QDialog& d) {
        auto& w = static_cast<TtkglForm&>(d);
        // Registers a fresh handler for the planning form and then opens it, so each call fills in
        // one form. The day and the series flag are captured by value, as they belong to this
        // call.
        const auto planBy = [&](const char* day, bool series) {
            p->modal.on("tkpqForm", [&, day, series](QDialog& f) {
                auto* start = f.findChild<QLineEdit*>("Edit1");
                start->setFocus();
                QTest::keyClicks(start, "19:00");
                auto* date = f.findChild<QDateEdit*>("DateEdit1");
                date->setDate(QDate::fromString(QString::fromUtf8(day), "yyyy-MM-dd"));
                if (series) {
                    f.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
                    // CheckBox1 switches the form to a series, and CheckBox2 to CheckBox8 stand
                    // for the weekdays from Monday on. Each one is set explicitly, so the outcome
                    // does not depend on what the form ticked by itself.
                    for (int i = 2; i <= 8; ++i)   // Mondays only
                        f.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(i))->setChecked(i == 2);
                    f.findChild<QDateEdit*>("DateEdit2")->setDate(QDate(2027, 1, 18));
                }
                QTest::mouseClick(f.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
                return f.result();
            });
            w.SpeedButton1->click();   // 增加排期
        };
        planBy("2026-12-29", false);   // a Tuesday, the week after next
        EXPECT_EQ(w.WeekGrid1->monday(), QDate(2026, 12, 28));
        EXPECT_EQ(w.WeekGrid1->classes().size(), 1u) << p->msgs.texts().join('|').toStdString();
        // The size check above only records a failure, so front() needs its own guard against an
        // empty week.
        if (!w.WeekGrid1->classes().empty()) {
            EXPECT_EQ(w.WeekGrid1->selectedId(), w.WeekGrid1->classes().front().id);
        }
        planBy("2027-01-04", true);    // Mondays to 2027-01-18
        EXPECT_EQ(w.WeekGrid1->monday(), QDate(2027, 1, 4));
        // Both ends of the period count: the Mondays are 2027-01-04, 01-11 and 01-18, which makes
        // three classes.
        EXPECT_EQ(p->msgs.lastText(), "已增加3节课。");
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N48"));
}

// A class moved to another week by 修改 is shown there, still chosen, as a
// newly planned one is.
TEST_F(ClassWindows, AClassMovedToAnotherWeekIsShownThereStillChosen) {
    const qint64 s = plan(QDate(2026, 12, 22), "19:00");
    p->modal.on("tkglForm", [&](QDialog& d) {
        auto& w = static_cast<TtkglForm&>(d);
        w.BitBtn3->click();   // 下一周
        // The class has to be selected first, because 修改 works on the selected one.
        QTest::mouseClick(w.WeekGrid1, Qt::LeftButton, {}, w.WeekGrid1->rectOf(s).center());
        p->modal.on("tkpqForm", [&](QDialog& f) {
            auto* date = f.findChild<QDateEdit*>("DateEdit1");
            date->setFocus();
            // The date is typed into the focused field instead of set by code, so the editor's
            // keyboard handling is covered as well.
            QTest::keyClicks(date, "2026-12-29");
            QTest::mouseClick(f.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
            return f.result();
        });
        w.SpeedButton2->click();   // 修改
        EXPECT_EQ(w.WeekGrid1->monday(), QDate(2026, 12, 28)) << p->msgs.texts().join('|').toStdString();
        // The id is the same as before the move: the class was changed in place and not replaced
        // by a new one.
        EXPECT_EQ(w.WeekGrid1->selectedId(), s);
        EXPECT_TRUE(w.SpeedButton6->isEnabled());   // 名单 acts on it
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N48"));
    EXPECT_EQ(scalar("select [上课日期] from [团课排期]").toString(), "2026-12-29");
}

TEST_F(ClassWindows, AShortClassShowsItsCoachRoomAndPlacesWithinItsBlock) {
    // The test measures text in pixels, so the font has to be set before the window is built.
    useProgramFont();
    ClassItem shortOne;
    shortOne.name = "搏击操";
    // At 45 minutes the block is lower than that of an hour's class, which leaves less height for
    // the same details.
    shortOne.minutes = 45;
    shortOne.places = 2;
    SessionInput in;
    in.itemId = *saveItem(conn(), shortOne);
    in.date = QDate(2026, 12, 22);
    in.start = "19:00";
    in.room = "一号厅";
    in.coach = "王教练";
    ASSERT_TRUE(planSessions(conn(), in, Clock::now()));
    bool seen = false;
    p->modal.on("tkglForm", [&](QDialog& d) {
        auto& w = static_cast<TtkglForm&>(d);
        w.BitBtn3->click();   // 下一周
        if (w.WeekGrid1->classes().size() != 1u) {
            ADD_FAILURE() << "the class is not in the week";
            return int(QDialog::Rejected);
        }
        const qint64 id = w.WeekGrid1->classes().front().id;
        const QStringList lines = w.WeekGrid1->drawnLines(id);
        const QRect r = w.WeekGrid1->rectOf(id);
        const QFontMetrics fm(w.WeekGrid1->font());
        // Measures the lines the grid says it draws, joined by line breaks, in the grid's own
        // font. No word-wrap flag is given, so each line counts as one row of text, and the total
        // must leave four pixels of the block's height free.
        EXPECT_LE(fm.boundingRect(QRect(0, 0, r.width(), 10000), Qt::AlignLeft | Qt::AlignTop, lines.join('\n')).height(),
                  r.height() - 4)
            << lines.join('|').toStdString() << " in " << r.height() << " px";
        const QString text = lines.join('\n');
        EXPECT_TRUE(text.contains("0/2")) << text.toStdString();
        EXPECT_TRUE(text.contains("王教练 · 一号厅")) << text.toStdString();
        seen = true;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N48"));
    EXPECT_TRUE(seen);
}

TEST_F(ClassWindows, AClassChosenWithTheArrowKeysIsScrolledIntoSight) {
    // The two classes lie far apart in the day, so the later one can't be in view when the week
    // opens at the earlier one.
    const qint64 early = plan(QDate(2026, 12, 21), "08:00");
    const qint64 late = plan(QDate(2026, 12, 22), "21:00");
    bool seen = false;
    p->modal.on("tkglForm", [&](QDialog& d) {
        auto& w = static_cast<TtkglForm&>(d);
        w.BitBtn3->click();   // 下一周: it opens at its first class, 08:00
        auto* bar = w.ScrollBox1->verticalScrollBar();
        const int shown = w.ScrollBox1->viewport()->height();
        // Checks the starting condition. The visible part of the grid ends at the scroll position
        // plus the viewport's height, and the late class must reach below that, or the scrolling
        // checked further down would prove nothing.
        EXPECT_GT(w.WeekGrid1->rectOf(late).bottom(), bar->value() + shown) << "21:00 starts out of sight";
        w.WeekGrid1->setFocus();
        // With nothing selected, the first Down picks the earliest class of the week; the next one
        // moves on to the following class.
        QTest::keyClick(w.WeekGrid1, Qt::Key_Down);
        EXPECT_EQ(w.WeekGrid1->selectedId(), early);
        QTest::keyClick(w.WeekGrid1, Qt::Key_Down);
        EXPECT_EQ(w.WeekGrid1->selectedId(), late);
        const QRect r = w.WeekGrid1->rectOf(late);
        // The day captions cover the top 40 pixels of the visible part, so being inside the
        // viewport is not enough. With the scroll bar at 500, a block starting at 530 would be
        // partly hidden, and one starting at 540 would be clear.
        EXPECT_GE(r.top(), bar->value() + 40) << "below the day captions";
        EXPECT_LE(r.bottom(), bar->value() + shown);
        // Going up tests the opposite edge: the early class must come out below the captions and
        // not just touch the top of the viewport.
        QTest::keyClick(w.WeekGrid1, Qt::Key_Up);
        EXPECT_GE(w.WeekGrid1->rectOf(early).top(), bar->value() + 40) << "and back up";
        seen = true;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N48"));
    EXPECT_TRUE(seen);
}

TEST_F(ClassWindows, TheMemberPanelBooksAClassThroughThePickerAndCancelsIt) {
    const qint64 s = plan(QDate(2026, 12, 21), "19:00");
    showMember("A1");
    auto* tabs = panelControl<QTabWidget>(*m().memberPanel, "PageControl2");
    // The bookings tab is reached as the last one, and the caption check below catches a tab added
    // after it.
    tabs->setCurrentIndex(tabs->count() - 1);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "团课预约记录");
    auto* grid = panelControl<QTableView>(*m().memberPanel, "DBGrid9");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 0);

    bool picked = false;
    p->modal.on("tkyyForm", [&](QDialog& d) {
        auto* list = d.findChild<QTableView*>("DBGrid1");
        EXPECT_EQ(list->model()->rowCount(), 1);
        // Column 7 holds the state text. The item has one place and nobody has booked, hence one
        // free.
        EXPECT_EQ(list->model()->index(0, 7).data().toString(), "有空位1个");
        // Home makes sure the cursor stands on a row before Enter is pressed.
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Return);   // Enter books the class under the cursor
        picked = true;
        // Returns what Enter made of the dialog and not a fixed code, so the booking goes through
        // only if the picker accepted it.
        return d.result();
    });
    QTest::mouseClick(panelControl<QPushButton>(*m().memberPanel, "BitBtn20"), Qt::LeftButton);
    ASSERT_TRUE(picked);
    EXPECT_EQ(p->msgs.lastText(), booking_text::kBooked);
    // The same grid pointer is used as before the booking, so the panel must have refreshed its
    // list by itself.
    ASSERT_EQ(grid->model()->rowCount(), 1) << "the list follows the booking";
    EXPECT_EQ(scalar("select [状态] from [团课预约]").toString(), words::kBooked);

    grid->setCurrentIndex(grid->model()->index(0, 1));
    p->msgs.answer(ui::Answer::Ok);
    QTest::mouseClick(panelControl<QPushButton>(*m().memberPanel, "BitBtn21"), Qt::LeftButton);
    EXPECT_EQ(p->msgs.lastText(), "预约已取消！");
    EXPECT_EQ(scalar("select [状态] from [团课预约]").toString(), words::kCancelled);
    // The cancelled booking stays in the table with a new state, so the places taken must be
    // counted without it.
    EXPECT_EQ(placesTaken(conn(), s), 0);
}

// 取消预约 takes the booking shown as current: the first (nearest) one as the
// tab opens, the one reached with the arrow keys after that.
TEST_F(ClassWindows, TheBookingsTabCancelsTheBookingShownAsCurrent) {
    const qint64 first = plan(QDate(2026, 12, 21), "19:00");
    const qint64 second = plan(QDate(2026, 12, 22), "19:00");
    // Both are booked before the member is shown, so the tab has two rows from its first reading.
    for (qint64 s : {first, second}) ASSERT_TRUE(book(conn(), s, "A1", "前台", Clock::now(), false));
    showMember("A1");
    auto* tabs = panelControl<QTabWidget>(*m().memberPanel, "PageControl2");
    tabs->setCurrentIndex(tabs->count() - 1);
    auto* grid = panelControl<QTableView>(*m().memberPanel, "DBGrid9");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(0, {})) << "no booking shows as current";

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    // Stops the test here if the cursor did not move, since the cancellation below would then hit
    // the other booking.
    ASSERT_TRUE(grid->selectionModel()->isRowSelected(1, {}));
    p->msgs.answer(ui::Answer::Ok);
    QTest::mouseClick(panelControl<QPushButton>(*m().memberPanel, "BitBtn21"), Qt::LeftButton);
    EXPECT_EQ(p->msgs.lastText(), "预约已取消！");
    // Checking both classes shows that the second booking was released and the first left alone.
    EXPECT_EQ(placesTaken(conn(), first), 1);
    EXPECT_EQ(placesTaken(conn(), second), 0);
    // The list read again after the cancellation shows its first row as current.
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(0, {}));
}

// 修改 of a class moves it in the bookings tab of the member on display at
// once, as 取消课程 does.
TEST_F(ClassWindows, TheBookingsTabFollowsAClassMovedByTheTimetable) {
    const qint64 s = plan(QDate(2026, 12, 21), "19:00");
    ASSERT_TRUE(book(conn(), s, "A1", "前台", Clock::now(), false));
    showMember("A1");
    auto* tabs = panelControl<QTabWidget>(*m().memberPanel, "PageControl2");
    tabs->setCurrentIndex(tabs->count() - 1);
    auto* grid = panelControl<QTableView>(*m().memberPanel, "DBGrid9");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Reads a field of the first row by its column name. It asks the model on each call, so the
    // same helper gives the values before and after the move.
    const auto shown = [grid](const char* field) {
        auto* ds = static_cast<db::Dataset*>(grid->model());
        return ds->text(0, QString::fromUtf8(field)).toStdString();
    };
    EXPECT_EQ(shown("开始时间"), "19:00");
    p->modal.on("tkglForm", [&](QDialog& d) {
        auto& w = static_cast<TtkglForm&>(d);
        w.BitBtn3->click();   // 下一周
        w.WeekGrid1->select(s);
        p->modal.on("tkpqForm", [&](QDialog& f) {
            auto* start = f.findChild<QLineEdit*>("Edit1");
            // Selecting the old time lets the typed one replace it instead of being added to it.
            start->selectAll();
            QTest::keyClicks(start, "18:00");
            // With the end time emptied, the class gets its end from the new start: 18:00 gives
            // 19:00, as checked below.
            f.findChild<QLineEdit*>("Edit2")->clear();
            QTest::mouseClick(f.findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
            return f.result();
        });
        w.SpeedButton2->click();   // 修改
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N48"));
    ASSERT_EQ(scalar("select [开始时间] from [团课排期]").toString(), "18:00") << p->msgs.texts().join('|').toStdString();
    EXPECT_EQ(shown("开始时间"), "18:00");
    EXPECT_EQ(shown("结束时间"), "19:00");
}

// Eleven columns are wider than the panel: a booking checked in to shows its
// state and times whole, and the scroll bar brings the last column into view.
TEST_F(ClassWindows, TheBookingsTabShowsItsCellsWholeAndReachesItsLastColumnSideways) {
    const qint64 s = plan(QDate(2026, 12, 20), "10:15");
    ASSERT_TRUE(book(conn(), s, "A1", "前台", Clock::now(), false));
    // Writes the check-in straight to the table, before the member is shown, so the panel reads a
    // state and a full time with seconds without a check-in being run.
    db::Query::run(conn(), "update [团课预约] set [状态]='已签到', [签到时间]='2026-12-20 10:05:59'");
    // A fixed window size keeps the panel narrower than its columns, whatever size the program
    // opened with.
    m().showNormal();
    m().resize(1000, 640);
    showMember("A1");
    auto* tabs = panelControl<QTabWidget>(*m().memberPanel, "PageControl2");
    tabs->setCurrentIndex(tabs->count() - 1);
    // Lets pending layout and resize events run, since the cell widths are measured next.
    QCoreApplication::processEvents();
    auto* grid = panelControl<QTableView>(*m().memberPanel, "DBGrid9");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // The helper lists the cells whose text is cut. Comparing the joined list with an empty string
    // makes a failure print them.
    EXPECT_EQ(cutGridCells(*grid).join('|').toStdString(), "");
    QScrollBar* bar = grid->horizontalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QHeaderView* h = grid->horizontalHeader();
    // Finds the last column that is not hidden, as hidden ones take no room and would spoil the
    // measurement.
    int last = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) last = c;
    // Position and size add up to the column's right edge in viewport coordinates, which must lie
    // inside the viewport once the bar is at its end.
    EXPECT_LE(h->sectionViewportPosition(last) + h->sectionSize(last), grid->viewport()->width());
    // The picture is saved only when the environment variable names a folder, so a normal run
    // writes nothing.
    if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOTS"); !dir.isEmpty()) m().grab().save(dir + "/classes_tab.png");
}

// The picker names the member's own booking by its state: a class checked in
// to before its start is 已签到, not still 已预约.
TEST_F(ClassWindows, ThePickerShowsTheMembersOwnBookingByItsState) {
    const qint64 s = plan(QDate(2026, 12, 20), "10:15");   // today, in a quarter of an hour
    ASSERT_TRUE(book(conn(), s, "A1", "前台", Clock::now(), false));
    showMember("A1");
    const struct {
        const char* state;
        const char* shown;
    } cases[] = {{"已预约", "本人已预约"}, {"候补", "本人候补中"}, {"已签到", "本人已签到"}, {"缺席", "本人缺席"}};
    // Each pass rewrites the state of the one booking and opens the picker anew, so the text comes
    // from a fresh reading.
    for (const auto& c : cases) {
        db::Query::run(conn(), QStringLiteral("update [团课预约] set [状态]='%1'").arg(QString::fromUtf8(c.state)));
        // Declared inside the loop so that it starts empty each time. A picker that did not open
        // then fails the comparison instead of passing on the previous text.
        QString shown;
        p->modal.on("tkyyForm", [&](QDialog& d) {
            shown = d.findChild<QTableView*>("DBGrid1")->model()->index(0, 7).data().toString();
            // Closes the picker without choosing, so the booking stays as the pass set it.
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(panelControl<QPushButton>(*m().memberPanel, "BitBtn20"), Qt::LeftButton);
        EXPECT_EQ(shown.toStdString(), c.shown);
    }
}

TEST_F(ClassWindows, TheCheckInConfirmationOffersTheBookedClassAndChecksInToIt) {
    const qint64 s = plan(QDate(2026, 12, 20), "10:15");   // today, in a quarter of an hour
    const auto b = book(conn(), s, "A1", "前台", Clock::now(), false);
    ASSERT_TRUE(b);
    showMember("A1");
    bool offered = false;
    p->modal.on("ThydjForm", [&](QDialog& d) {
        auto* tick = d.findChild<QCheckBox*>("CheckBox1");
        // isHidden() looks at the box's own flag, so the result does not depend on whether the
        // dialog around it is on screen. The box must also be ticked beforehand and name the class
        // with its times.
        offered = !tick->isHidden() && tick->isChecked() && tick->text().contains("动感单车 10:15-11:15");
        // 1 is QDialog::Accepted, so the check-in is confirmed with the box left as it was
        // offered.
        return 1;
    });
    QTest::mouseClick(panelControl<QPushButton>(*m().memberPanel, "BitBtn5"), Qt::LeftButton);
    EXPECT_TRUE(offered);
    EXPECT_EQ(scalar("select [状态] from [团课预约]").toString(), words::kAttended) << p->msgs.texts().join('|').toStdString();
    // One confirmation does both: it marks the booking as attended and enters a single visit.
    EXPECT_EQ(scalar("select count(*) from [会员登记]").toInt(), 1);
}

TEST_F(ClassWindows, ThePrintedRosterShowsWholeBookingAndCheckInTimes) {
    const qint64 s = plan(QDate(2026, 12, 20), "10:15");
    ASSERT_TRUE(book(conn(), s, "A1", "前台", Clock::now(), false));
    db::Query::run(conn(), "update [团课预约] set [状态]='已签到', [签到时间]='2026-12-20 10:05:59'");
    db::Dataset roster(conn(), rosterSql());
    // The roster query is limited to one class by this parameter, which has to be set before
    // open().
    roster.setParam("bh", s);
    roster.open();
    ASSERT_EQ(roster.recordCount(), 1);
    // layout() turns the report into pages without a printer, so the texts and their room can be
    // checked directly.
    const report::PreparedPages pages = rosterReport(*sessionById(conn(), s), roster, Clock::nowText()).layout();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(cutPageTexts(pages.front()).join('|').toStdString(), "");
    EXPECT_TRUE(pages.front().hasText("2026-12-20 10:05:59"));
}

TEST_F(ClassWindows, TheRosterExportsItsMembersToAFileThatNamesTheClass) {
    const qint64 s = plan(QDate(2026, 12, 22), "19:00");
    ASSERT_TRUE(book(conn(), s, "A1", "前台", Clock::now(), false));
    // The folder and the exported file are removed when this object goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath("md.csv");
    p->modal.on("tkglForm", [&](QDialog& d) {
        auto& w = static_cast<TtkglForm&>(d);
        w.BitBtn3->click();   // 下一周
        w.WeekGrid1->select(s);
        p->modal.on("tkmdForm", [&](QDialog& r) {
            // Three windows are nested here: timetable, roster and file dialog. Each handler is
            // registered while the window that opens the next one is running.
            p->modal.on("CsvFileDialog", [&](QDialog& f) {
                static_cast<QFileDialog&>(f).selectFile(path);
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(static_cast<TtkmdForm&>(r).SpeedButton5, Qt::LeftButton);   // 导出
            return int(QDialog::Rejected);
        });
        QTest::keyClick(w.WeekGrid1, Qt::Key_Return);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N48"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p->msgs.texts().join('|').toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    // The class details must stand in consecutive lines ended by CR LF, so one string covers both
    // their order and the line ends.
    EXPECT_TRUE(text.contains("课程,动感单车\r\n时间,2026-12-22 19:00-20:00\r\n教练,王教练")) << text.toStdString();
    EXPECT_TRUE(text.contains("A1,张三")) << text.toStdString();
}

// A booking cancelled at another desk since the roster was read: 签到 says so
// and the roster shows the bookings as they are now.
TEST_F(ClassWindows, TheRosterSaysABookingWasCancelledMeanwhileAndReadsItselfAgain) {
    const qint64 s = plan(QDate(2026, 12, 20), "10:15");   // today, in a quarter of an hour
    ASSERT_TRUE(book(conn(), s, "A1", "前台", Clock::now(), false));
    // Starts at -1 so that a roster that did not open can't be taken for an empty one.
    int rowsAfter = -1;
    p->modal.on("tkglForm", [&](QDialog& d) {
        auto& w = static_cast<TtkglForm&>(d);
        w.WeekGrid1->select(s);
        p->modal.on("tkmdForm", [&](QDialog& r) {
            auto& roster = static_cast<TtkmdForm&>(r);
            // The roster has already been read at this point, so it still lists the booking when
            // 签到 is clicked.
            db::Query::run(conn(), "update [团课预约] set [状态]='已取消'");   // at the other desk
            QTest::mouseClick(roster.SpeedButton1, Qt::LeftButton);         // 签到
            // Read while the roster form is open, as its dataset belongs to the form.
            rowsAfter = roster.ADOQ_tkmd.recordCount();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(w.WeekGrid1, Qt::Key_Return);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N48"));
    EXPECT_EQ(p->msgs.lastText(), "只有“已预约”的会员可以签到（该会员为“已取消”）！");
    EXPECT_EQ(rowsAfter, 0);
    // The refused check-in must not leave a visit behind.
    EXPECT_EQ(scalar("select count(*) from [会员登记]").toInt(), 0);
}

TEST_F(ClassWindows, TheStatisticsExportNamesItsPeriodAndWhatItCounts) {
    const qint64 s = plan(QDate(2026, 12, 22), "19:00");
    ASSERT_TRUE(book(conn(), s, "A1", "前台", Clock::now(), false));
    QTemporaryDir dir;
    const QString path = dir.filePath("tj.csv");
    p->modal.on("tktjForm", [&](QDialog& d) {
        auto& w = static_cast<TtktjForm&>(d);
        // The grouping is changed before BitBtn1 is clicked, so the figures are read again by
        // coach before the export.
        w.ComboBox1->setCurrentIndex(1);   // 按教练
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        p->modal.on("CsvFileDialog", [&](QDialog& f) {
            static_cast<QFileDialog&>(f).selectFile(path);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);   // 导出
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N49"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p->msgs.texts().join('|').toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    // No dates are entered, so the period is the form's own: the whole of December 2026, which
    // takes in the class on the 22nd although the clock stands at the 20th.
    EXPECT_TRUE(text.contains("团课统计\r\n统计日期,2026-12-01 至 2026-12-31\r\n统计方式,按教练\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("王教练,1,1,1,0,0")) << text.toStdString();
}

// A class that ended since the login (the desk ran all day, 团课管理 never
// opened) counts its member who did not come as a no-show.
TEST_F(ClassWindows, TheStatisticsCountANoShowOfAClassEndedSinceTheLogin) {
    const qint64 s = plan(QDate(2026, 12, 20), "10:15");
    ASSERT_TRUE(book(conn(), s, "A1", "前台", Clock::now(), false));
    // Moves the clock to noon, past the class's end at 11:15, after the login and the booking.
    // Nothing but opening the statistics can then notice that the class is over.
    Clock::fix(QDateTime(QDate(2026, 12, 20), QTime(12, 0)));
    QString row;
    p->modal.on("tktjForm", [&](QDialog& d) {
        auto& w = static_cast<TtktjForm&>(d);
        // Joins all columns of the first row, each followed by a comma, so one comparison covers
        // the whole row and a failure prints it.
        for (int c = 0; c < w.ADOQ_tktj.columnCount(); ++c) row += w.ADOQ_tktj.index(0, c).data().toString() + ',';
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m().runEntry("N49"));
    EXPECT_EQ(row.toStdString(), "动感单车,1,1,1,0,1,100,");
    // The no-show is also written to the booking itself and not just counted in the figures.
    EXPECT_EQ(scalar("select [状态] from [团课预约]").toString(), words::kNoShow);
}

TEST_F(ClassWindows, MenusAndLaunchersOpenTheWindowsAndTheRightsGuardThem) {
    // Each entry pairs a menu item and a launcher button with the window both must open and the
    // message shown to a user without the right.
    const std::vector<GuardedEntry> entries = {
        {"N48", "SpeedButton17", "tkglForm", "对不起，您无权进行团课管理操作！"},
        {"N49", "SpeedButton34", "tktjForm", "对不起，您无权进行团课管理操作！"},
    };
    expectEntriesOpen(*p, entries);
}

} // namespace
} // namespace velmo::test

namespace velmo::test {
namespace {

using namespace classes;

// Builds the report from classes filled in by hand, so it needs neither the database nor a running
// program.
TEST(ClassReports, TheWeekTimetablePutsEachClassUnderItsDayInARowOfItsStartingTime) {
    ClassSession a;
    a.id = 1;
    a.itemName = "动感单车";
    a.date = QDate(2026, 12, 21);
    a.start = "19:00";
    a.end = "20:00";
    a.coach = "王教练";
    a.room = "单车房";
    a.capacity = 20;
    a.booked = 20;
    a.waiting = 2;
    a.state = words::kClassOn;
    // Starts as a copy, so the coach, the room and the 20 places carry over and only what differs
    // is set below.
    ClassSession b = a;
    b.id = 2;
    b.itemName = "瑜伽";
    b.date = QDate(2026, 12, 27);
    b.start = "09:00";
    b.end = "10:30";
    b.booked = 3;
    b.waiting = 0;
    b.state = words::kClassCancelled;
    // The evening class is passed first, so the morning class can stand above it only if the
    // report sorts its rows by starting time.
    const report::ReportDocument doc = weekTimetable(QDate(2026, 12, 21), {a, b}, "2026-12-20 10:00:00");
    const report::PreparedPages pages = doc.layout();
    // Stops the test unless there is exactly one page, since front() below needs it.
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages.front();
    EXPECT_GT(page.size().width(), page.size().height()) << "A4 landscape";
    EXPECT_TRUE(page.hasText("日期：2026-12-21 至 2026-12-27"));
    EXPECT_TRUE(page.hasText("动感单车\n19:00-20:00\n王教练 · 单车房\n20/20 候补2"));
    // A cancelled class shows its state where the other shows its places, so the 3 bookings of 20
    // do not appear.
    EXPECT_TRUE(page.hasText("瑜伽\n09:00-10:30\n王教练 · 单车房\n已取消"));
    // 09:00 comes first; Sunday's class lies right of Monday's.
    const QRectF yoga = page.rectOf("瑜伽\n09:00-10:30\n王教练 · 单车房\n已取消");
    const QRectF spin = page.rectOf("动感单车\n19:00-20:00\n王教练 · 单车房\n20/20 候补2");
    EXPECT_LT(yoga.top(), spin.top());
    EXPECT_GT(yoga.left(), spin.left());
    EXPECT_TRUE(page.hasText("周日 12-27"));
}

} // namespace
} // namespace velmo::test
