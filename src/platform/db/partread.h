#pragma once
// A long list read in parts at once, each part on a read-only connection of
// its own to the embedded file, the rows joined in part order.
#include "platform/dayrange.h"
#include "platform/db/dataset.h"

#include <functional>
#include <vector>

namespace velmo::db {

// One part: a statement with every parameter it takes. The parts of a list
// give the same columns, and their rows, one part after the other, are the
// list's rows in its order.
struct Part {
    QString sql;
    QVariantMap params;
};

// Runs `work` once per reader, n readers at once, each on a thread of its own
// with its part's number (0 to n-1), every reader holding the file before any
// work begins, so all see one state of it (see readParts). False, with no work
// done, when a reader cannot get the file at once. A DbError of any part is
// raised once all are done.
bool onReaders(Connection& file, int n, const std::function<void(Connection& reader, int part)>& work,
               const std::function<void()>& afterLock = {});

// Called on part i's own thread once its rows are read, with its columns and
// rows, before the rows are joined: work over every row of a list (a sum) done
// in parts as the rows are read.
using EachPart = std::function<void(int part, const QStringList& fields, const RowStore& rows)>;

// Reads every part at once, part i on reader i of `file` (Connection::readers),
// and appends the rows to `rows` in part order; `fields` gets the columns.
// Every part sees the file as it was at one moment: each reader begins its read
// transaction and takes the file's shared lock before any part is read. The
// file keeps a rollback journal, whose writer must wait for every reader to
// end before it commits, so nothing is committed between the parts' reads.
// False, with nothing read, when a reader cannot get the file at once
// (another program is writing to it). `afterLock` is a test seam, called once
// every reader holds the file and before the parts are read.
bool readParts(Connection& file, const std::vector<Part>& parts, QStringList& fields, RowStore& rows,
               const std::function<void()>& afterLock = {}, const EachPart& eachPart = {});

// Opens `d` on its rows read in `parts` when it reads the embedded file and
// there is more than one part; otherwise, or when the file is busy, on its own
// statement and parameters as they are set. True when it was read in parts
// (and `eachPart` saw every part).
bool openInParts(Dataset& d, const std::vector<Part>& parts, const EachPart& eachPart = {});

// How many parts a long list is read in on this machine (1: not in parts).
int partCount();
// Sets partCount() for measuring the one statement beside the parts (0: the machine's own).
void setPartCount(int n);

// `range` cut into up to `n` periods of whole days, in day order (the newest
// first with `newestFirst`), each as long as the others to a day.
std::vector<DayRange> splitDays(const DayRange& range, int n, bool newestFirst);

// A statement of one period (`>= :rq1`, `< :rq2`) ordered by its date, as
// parts of whole days: the days of a part are read together, so rows of the
// same time never fall into two parts.
std::vector<Part> partsByDays(const QString& sql, const DayRange& range, int n, bool newestFirst);

} // namespace velmo::db
