#pragma once
// The shifts at each desk: one begins when an operator logs in or takes over
// ("换班登录") at a desk and ends at that desk's next shift change or exit.
// Each is a row of [交班记录] naming its desk (several desks work on one club
// at once); its end writes the totals the hand-over statement showed. Rows of
// shifts recorded before desks were told apart have no desk: any desk ends
// such a shift still open, as it did then.
#include "platform/money.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace velmo::db { class Connection; }

namespace velmo::shift {

struct Shift {
    qint64 id = 0;
    QString operatorName;
    QString desk;      // where it was worked; empty on older rows
    QDateTime start;
    QDateTime end;     // invalid while the shift is open
    // [费用支出] and [购买私教] keep only the day of a row, too coarse to tell
    // two shifts of one day apart; their keys place them: a row of the shift
    // has a key after `…After` and up to `…UpTo` (no upper bound while open).
    qint64 expensesAfter = 0, expensesUpTo = 0;
    qint64 coachingAfter = 0, coachingUpTo = 0;
    // The cash due that the statement showed at the end (closed shifts only):
    // rows corrected afterwards make today's figure differ from it.
    std::optional<Money> handedOverCash;

    bool isOpen() const { return !end.isValid(); }
    // Where the statement stops: the end, or `now` while the shift is open.
    QDateTime shownEnd(const QDateTime& now) const { return isOpen() ? now : end; }
    // Seconds from start to shownEnd; 0, never negative, when the clock was
    // set back below the start.
    qint64 lengthSeconds(const QDateTime& now) const;
};

// "8小时05分" (a shift of several days counts all its hours).
QString lengthText(qint64 seconds);

// Begins a shift for `operatorName` at `desk` at Clock::now(). The desk's
// shift still open (the one handed over, or one the program left open when it
// did not exit normally) ends first: one desk hands over one drawer. Other
// desks' shifts go on.
Shift beginShift(db::Connection& c, const QString& operatorName, const QString& desk);
// The program exits: the desk's open shifts end at Clock::now() with their
// totals, and the exit is logged.
void endOpenShifts(db::Connection& c, const QString& desk);
// After a restore: the restored file's open shifts (of every desk, as the
// backup caught them) end now, and the operator at `desk` begins one, as a
// login does.
Shift restartShiftsAfterRestore(db::Connection& c, const QString& operatorName, const QString& desk);

// The desk's open shift (the newest when several are open); none before a login.
std::optional<Shift> currentShift(db::Connection& c, const QString& desk);
std::optional<Shift> findShift(db::Connection& c, qint64 id);
// Newest first, at most `limit`.
std::vector<Shift> recentShifts(db::Connection& c, int limit = 1000);

} // namespace velmo::shift
