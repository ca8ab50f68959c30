#pragma once
#include <QDate>
#include <QFileInfo>
#include <QString>
#include <functional>

namespace velmo::app {

// The calendar date (UTC) a backup file was made: its birth time where the
// file system keeps one, else its last modification.
QDate backupFileDate(const QFileInfo& file);

// Deletes "*.xqb" files of `dir` made more than 30 days before `today` (30
// stays, 31 goes). Other files and sub-folders are never touched.
void pruneOldBackups(const QString& dir, const QDate& today,
                     const std::function<QDate(const QFileInfo&)>& fileDate = backupFileDate);

// The day's copy "qlv" + yymmdd + ".xqb" of the closed database file in
// `dir` (created when absent): keyed with `password`, compared byte for byte
// with the file as it is read (its pages are checked once a day apart, see
// maintenance/filecheck.h), and renamed
// over an earlier copy of the same day in one step, so the day always has a
// good copy. Then the leftovers of interrupted copies and the pruning.
// Failures are not reported: returns false when no copy was made.
bool runExitBackup(const QString& databaseFile, const QString& dir, const QString& password,
                   const QDate& today);

QString backupFileName(const QDate& day);

} // namespace velmo::app
