/*
 * Times the program's own windows and queries beside bare SQLite reads on the same connection. For
 * the register and the top-up year it first checks that window and bare statement deliver the same
 * rows, by count and an order-dependent hash, then times both in alternation. Each of these two is
 * measured with every row read, with rows arriving through the event loop, and with just the first
 * rows shown. Datasets fetch in the background, so counts and hashes are meaningful only after
 * readRest or waitFetched. Mismatches go to stderr and do not stop the run.
 */
#include "bench/measure.h"
#include "bench/register.h"

#include "access/session.h"
#include "billing/hycz.h"
#include "data/member.h"
#include "data/qelvoDM.h"
#include "members/advquery.h"
#include "members/hyxx.h"
#include "members/hyxxreport.h"
#include "members/register.h"
#include "platform/report/mypreview.h"
#include "platform/ui/csv.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

// The register's own statement, read bare for the floor.
const QString& kRegisterSql = data::memberListSql();

// The rows of `sql` over `range` bare, each row's day-time, card and amount
// folded into `keys` in order, for comparing with the rows a window fetched.
uint64_t rowKey(QByteArrayView at, QByteArrayView card, int64_t amount) {
    // Multiplication binds before xor, so each hash is scaled first and the three parts are then
    // mixed. Qt seeds qHash per process, so these keys can be compared within one run but not
    // stored for a later one.
    return qHash(at) * 1000003u ^ qHash(card) * 31u ^ uint64_t(amount);
}

int bareRows(sqlite3* db, const QString& sql, const DayRange& range, uint64_t& keys) {
    sqlite3_stmt* st = prepareBare(db, sql, periodBinds(range));
    const int cols = sqlite3_column_count(st);
    int at = 0, card = 0, amount = 0;
    // The columns are found by name, so the statement may list them in any order; a name that is
    // not found leaves its index at 0.
    for (int c = 0; c < cols; ++c) {
        const char* name = sqlite3_column_name(st, c);
        if (qstrcmp(name, "充值日期") == 0) at = c;
        if (qstrcmp(name, "会员卡号") == 0) card = c;
        if (qstrcmp(name, "实际存入金额") == 0) amount = c;
    }
    int n = 0;
    int64_t sink = 0;
    keys = 0;
    // The view points into SQLite's own memory and is valid just until the next step or finalize,
    // so it is hashed at once and never kept.
    auto textOf = [&](int c) {
        return QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        sink += touchRow(st, cols);
        // Multiplying by 31 before adding makes the result depend on row order: keys 2 then 5 give
        // 2 * 31 + 5 = 67, while 5 then 2 give 157. benchTopUpYear folds the window's rows in the
        // same way, and both must stay alike.
        keys = keys * 31 + rowKey(textOf(at), textOf(card), sqlite3_column_int64(st, amount));
        ++n;
    }
    sqlite3_finalize(st);
    (void)sink;
    return n;
}

// Every row of the register bare: the cards folded into `cards` in order,
// the active members counted into `active`.
int bareRegister(sqlite3* db, uint64_t& cards, int& active) {
    sqlite3_stmt* st = prepareBare(db, kRegisterSql);
    const int cols = sqlite3_column_count(st);
    int state = -1;
    for (int c = 0; c < cols; ++c)
        if (qstrcmp(sqlite3_column_name(st, c), "会员状态") == 0) state = c;
    // Encoded once before the loop, so each row's state is compared as UTF-8 bytes without
    // building a QString.
    const QByteArray usable = QStringLiteral("可用").toUtf8();
    int n = 0;
    cards = 0;
    active = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // The card is taken from column 0 by position, so the register statement has to keep it
        // first. benchRegister relies on the same position when it picks a card to change.
        cards = cards * 31 + qHash(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                  sqlite3_column_bytes(st, 0)));
        if (QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, state)),
                           sqlite3_column_bytes(st, state)) == usable)
            ++active;
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

} // namespace

void bareFirstRows(sqlite3* db, const QString& sql, const DayRange* range, int rows) {
    int64_t keys = 0;
    // A null range means the statement has no period to bind.
    bareRead(db, sql, range ? periodBinds(*range) : Binds{}, rows, keys);
}

void waitFetched(db::Dataset& ds) {
    // With no read under way there may be no further fetched signal, and the loop below would then
    // never quit.
    if (!ds.reading()) return;
    QEventLoop loop;
    QObject::connect(&ds, &db::Dataset::fetched, &loop, &QEventLoop::quit);
    loop.exec();
}

double arrivalMs(const std::function<void()>& handler, db::Dataset& ds) {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        handler();
        waitFetched(ds);
        // Painting is handled inside the timed span, so the figure covers the rows reaching the
        // screen and not just the dataset.
        QApplication::processEvents();
        t.push_back(msSince(timer));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void benchRegister(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    // The window's open on the active members, every row read and the grid
    // painted once: the complete list, as a report or export reads it.
    access::Session session(dm, ui::showMessage);
    members::ThyxxForm w(session, nullptr);
    w.show();
    // This is the window's own dataset: recordCount gives the rows passing its current filter,
    // totalCount all the rows fetched so far.
    db::Dataset& shown = w.ADODS_hyxx;
    auto open = [&] {
        w.openList();
        shown.readRest();
        QApplication::processEvents();
    };
    auto floor = [&] {
        int64_t keys = 0;
        return bareRead(c.handle(), kRegisterSql, nullptr, keys);
    };
    // An untimed open fills the dataset for the comparison below, which needs every row in.
    open();
    uint64_t bareCards = 0;
    int active = 0;
    const int rows = bareRegister(c.handle(), bareCards, active);
    uint64_t ourCards = 0;
    int ourActive = 0;
    {
        // Every row fetched, cancelled members too, compared with the bare statement.
        w.CheckBox1->click();
        // This fold must match the one in bareRegister, start value, factor and row order
        // included, or equal lists would compare as different.
        for (int r = 0; r < shown.recordCount(); ++r) ourCards = ourCards * 31 + qHash(shown.text(r, "会员卡号").toUtf8());
        // The second click brings back the active members, so the recordCount read next can be
        // held against the bare count of active ones.
        w.CheckBox1->click();
        ourActive = shown.recordCount();
    }
    if (shown.totalCount() != rows || ourCards != bareCards || ourActive != active)
        std::fprintf(stderr, "register: the window holds %d rows (%d shown), the bare statement %d (%d active)%s\n",
                     shown.totalCount(), ourActive, rows, active, ourCards == bareCards ? "" : ", other cards");
    std::fprintf(stderr, "register: %d members, %d active\n", rows, active);
    std::vector<double> a, b;
    // The window's times go into a and the bare statement's into b.
    alternate(11, open, floor, a, b);
    report("register", a, b);
    std::fprintf(stderr, "register: every row arriving through the event loop into the shown grid: %.1f ms\n",
                 arrivalMs([&] { w.openList(); }, shown));

    // Until the list answers: the open returns with its first rows in the grid.
    w.openList();
    // Read before the list completes, this is the size of the first batch. The bare side is
    // limited to the same number, so both sides are timed to an equal count of rows.
    const int first = shown.totalCount();
    waitFetched(shown);
    std::fprintf(stderr, "register_shown: %d rows read at open\n", first);
    std::vector<double> sa, sb;
    alternate(11, [&] { w.openList(); }, [&] { bareFirstRows(c.handle(), kRegisterSql, nullptr, first); }, sa, sb);
    // The timed opens return before the list is complete, so the remaining rows are read here
    // before the window closes.
    shown.readRest();
    report("register_shown", sa, sb);
    w.close();

    // The active members, as the register lists them, for the criteria below.
    db::Dataset list(c, kRegisterSql);
    list.open();
    const int st = list.fieldIndex(QStringLiteral("会员状态"));
    // The column index is looked up once and captured by value, which spares a search by name for
    // every row.
    list.setFilter([st](const db::Dataset&, const db::Dataset::Row& r) {
        return r.value(st).toString() == QStringLiteral("可用");
    });

    // Every criterion ticked, taken from a member who meets them all (the
    // list is the one fetched above), so the result is never empty.
    int model = -1;
    for (int r = 0; r < list.recordCount() && model < 0; ++r)
        if (list.boolean(r, QStringLiteral("次数有效")) && !list.text(r, QStringLiteral("健身教练")).isEmpty() &&
            !list.text(r, QStringLiteral("会籍顾问")).isEmpty() && !list.value(r, QStringLiteral("到期日期")).isNull() &&
            !list.value(r, QStringLiteral("开卡日期")).isNull() && list.text(r, QStringLiteral("会员生日")) != "00-00")
            model = r;
    if (model < 0) throw db::DbError(QStringLiteral("advquery: no member to take the criteria from"));
    // The model is a row number in the filtered list, so every criterion has to be read before the
    // timing loop clears the filter and the numbers shift.
    auto of = [&](const char* field) { return list.text(model, QString::fromUtf8(field)); };
    members::AdvancedCriteria k;
    // Partial texts are used where a fragment can be given: a card ending in 00123 yields 123.
    k.card = of("会员卡号").right(3);
    k.name = of("会员姓名").left(1);
    k.type = of("会员类型");
    k.state = of("会员状态");
    k.mobile = of("移动电话").left(3);
    k.phone = of("固定电话");
    k.joined = {true, QDate(2000, 1, 1), QDate(2026, 12, 31)};
    // Opening has just a start date and expiry just an end date, so one-sided periods are
    // exercised beside the closed one above.
    k.opened = {true, QDate(2000, 1, 1), QDate()};
    k.expires = {true, QDate(), QDate(2099, 12, 31)};
    k.birthdayOn = true;
    k.fromMonth = 1; k.fromDay = 1; k.toMonth = 12; k.toDay = 31;
    k.gender = of("性别");
    k.coach = of("健身教练");
    k.locker = of("衣柜编号");
    k.consultant = of("会籍顾问");
    k.goal = of("健身需求");
    k.remainingAtMost = 1000000;
    std::vector<double> q, none;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer t;
        t.start();
        // Clearing is part of the timed work, and the filter is built anew on each pass, so a run
        // costs the same whatever the previous one left.
        list.clearFilter();
        list.setFilter(members::advancedFilter(list, k));
        q.push_back(msSince(t));
    }
    std::fprintf(stderr, "advquery: %d of %d members meet all sixteen criteria\n", list.recordCount(), list.totalCount());
    // There is no bare counterpart, so an empty vector is passed for the second side.
    report("advquery", q, none);

    // One card change, rolled back after each run.
    const QString card = list.totalCount() ? list.row(0).value(0).toString() : QString();
    std::vector<double> cc, bare;
    auto change = [&] {
        // The outer transaction is never committed, so it rolls back when the lambda ends. That
        // lets every run change the same card to the same new number, and the rollback is part of
        // the measured time.
        db::Transaction outer(c);
        members::changeCard(c, card, QStringLiteral("BENCH-NEW"));
    };
    auto changeBare = [&] {
        db::Transaction outer(c);
        const QVariantMap p{{"newhykh", QStringLiteral("BENCH-NEW")}, {"oldhykh", card}};
        // The bare side updates the history tables and then the two added here. Table names cannot
        // be bound as parameters, so they are put into the text, while both card numbers are
        // bound.
        QStringList tables = members::cardHistoryTables();
        tables << QStringLiteral("衣柜设置") << QStringLiteral("会员信息");
        for (const QString& t : tables)
            db::Query::run(c, "update [" + t + "] set [会员卡号]=:newhykh where [会员卡号]=:oldhykh", p);
    };
    // One untimed change comes first, so the first timed pair does not carry the first-use cost.
    change();
    alternate(11, change, changeBare, cc, bare);
    report("cardchange", cc, bare);
    list.close();
}

void benchTopUpYear(data::TqelvoDMForm& dm) {
    access::Session session(dm, ui::showMessage);
    billing::ThyczForm w(session);
    const QDate from(2026, 1, 1), to(2026, 12, 31);
    w.DateEdit1->setDate(from);
    w.DateEdit2->setDate(to);
    w.show();
    // The click as the operator makes it: fetch, lay out the grid, every
    // row in, painted.
    auto ours = [&] {
        w.BitBtn1Click();
        w.ADOQ_hycz.readRest();
        QApplication::processEvents();
    };
    const DayRange range(from, to);
    uint64_t keys = 0;
    // The bare side takes its statement from the window's dataset, so ours has to run before
    // floor. The keys are reset and filled again on each call.
    auto floor = [&] { return bareRows(dm.mainADOC().handle(), w.ADOQ_hycz.sql(), range, keys); };
    ours();
    const int rows = floor();
    uint64_t shownKeys = 0;
    // A reference, not a snapshot: it sees whatever the latest click fetched, which at this point
    // is the complete list from the call above.
    const db::Dataset& shown = w.ADOQ_hycz;
    for (int r = 0; r < shown.recordCount(); ++r)
        shownKeys = shownKeys * 31 + rowKey(shown.text(r, "充值日期").toUtf8(), shown.text(r, "会员卡号").toUtf8(),
                                            shown.integer(r, "实际存入金额"));
    if (w.ADOQ_hycz.recordCount() != rows || shownKeys != keys)
        std::fprintf(stderr, "topupyear: the window lists %d payments, the bare statement %d (%s)\n",
                     w.ADOQ_hycz.recordCount(), rows, shownKeys == keys ? "same keys" : "other keys");
    std::fprintf(stderr, "topupyear: %d payments in %s\n", rows, qPrintable(range.caption()));
    std::vector<double> a, b;
    alternate(11, ours, floor, a, b);
    report("topupyear", a, b);
    std::fprintf(stderr, "topupyear: every row arriving through the event loop into the shown grid: %.1f ms\n",
                 arrivalMs([&] { w.BitBtn1Click(); }, w.ADOQ_hycz));

    // Until the click returns with the first rows in the grid.
    w.BitBtn1Click();
    // As with the register, the first batch's size sets the row limit for the bare read.
    const int first = w.ADOQ_hycz.totalCount();
    waitFetched(w.ADOQ_hycz);
    std::fprintf(stderr, "topupyear_shown: %d rows read at the click\n", first);
    std::vector<double> sa, sb;
    alternate(11, [&] { w.BitBtn1Click(); },
              [&] { bareFirstRows(dm.mainADOC().handle(), w.ADOQ_hycz.sql(), &range, first); }, sa, sb);
    w.ADOQ_hycz.readRest();
    report("topupyear_shown", sa, sb);
    w.close();
}

void benchRegisterWindow(data::TqelvoDMForm& dm, const QString& scratch, bool exportCsv, bool preview) {
    access::Session session(dm, ui::showMessage);
    session.setOperator(QStringLiteral("超级用户"));
    members::ThyxxForm w(session, nullptr);
    ui::ModalDriver modal;
    // The driver runs this handler for the dialog of that name once w.run() has opened it, so all
    // the measuring happens while the window is shown modally. An exception thrown in here skips
    // the remaining measurements.
    modal.on("hyxxForm", [&](QDialog&) {
        w.CheckBox1->click();   // every member, cancelled ones too
        w.ADODS_hyxx.readRest();   // the list complete, as the export and the report found it before
        std::fprintf(stderr, "register window: %d members listed\n", w.ADODS_hyxx.recordCount());
        if (exportCsv) {
            QDir().mkpath(scratch);
            const QString path = scratch + QStringLiteral("/members.csv");
            std::vector<double> t, none;
            // All five runs write the same path, so the size printed afterwards is that of the
            // last one.
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer timer;
                timer.start();
                QString why;
                if (!ui::writeCsv(*w.DBGrid1, path, {}, &why))
                    throw db::DbError(QStringLiteral("export failed: ") + why);
                t.push_back(msSince(timer));
            }
            std::fprintf(stderr, "export: %lld bytes\n", static_cast<long long>(QFileInfo(path).size()));
            QFile::remove(path);
            report("export", t, none);
        }
        if (preview) {
            std::vector<double> first, total;
            int pages = 0;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer timer;
                timer.start();
                report::TMorvPreview* p = members::ThyxxreportForm::preview(w.ADODS_hyxx);
                QApplication::processEvents();   // the first page painted
                first.push_back(msSince(timer));
                // A report already complete will not signal prepared again, so the loop is entered
                // only while pages are still being laid out.
                if (p->preparing()) {
                    QEventLoop loop;
                    QObject::connect(p, &report::TMorvPreview::prepared, &loop, &QEventLoop::quit);
                    loop.exec();
                }
                // The timer was not restarted, so the total includes the time to the first page.
                total.push_back(msSince(timer));
                pages = p->pageCount();
                p->close();
                // processEvents leaves deferred deletions pending, so they are delivered here; a
                // preview that deletes itself on closing is then gone before the next run starts.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            // The two lists are sorted separately, so the two medians may come from different
            // runs.
            std::sort(first.begin(), first.end());
            std::sort(total.begin(), total.end());
            std::printf("BENCH registerreport first_page_ms=%.1f total_ms=%.1f pages=%d\n", first[first.size() / 2],
                        total[total.size() / 2], pages);
            std::fflush(stdout);
        }
        // This result ends the modal window, and w.run() below then returns.
        return int(QDialog::Rejected);
    });
    w.run();
}

} // namespace velmo::bench
