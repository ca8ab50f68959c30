#pragma once
#include "platform/db/connection.h"
#include "platform/db/dbcopy.h"

#include <QString>
#include <memory>

namespace velmo::db {
class DbError;
}
namespace velmo::data {
class TqelvoDMForm;
}

namespace velmo::app {

// The program's font: 12 px as the windows were laid out for, Latin letters
// and digits in a narrow face so a "yyyy-MM-dd hh:mm:ss" fits a 120 px grid
// column and a date 80 px, Chinese in the first CJK face installed.
void chooseProgramFont();

// Qt's own texts (print and file dialogs, the text boxes' context menu) in
// Chinese. Loaded once; a missing translation leaves them in English.
void installQtTranslations();

// Dates, month names and sizes in Qt's own dialogs in Chinese (China),
// whatever the machine's locale. Called before the application object exists,
// it also makes Qt's view of the system locale Chinese (on Unix).
void useChineseLocale();

// What the operator reads when start-up fails: a Chinese sentence saying what
// failed, then the engine's own text, then what to check. Never the password.
QString databaseFailureText(const db::DbError& e, bool creating, bool emptyPassword);
// The same for the database on the server: where it was looked for (never
// the password) and the cause in Chinese.
QString serverFailureText(const db::DbError& e, const db::ServerParams& where);
QString startFailureText(const QString& what, const QString& detail);

// The first part of every start: the settings file, then the database it names
// (on the server, or the file, created at the first start). `error` is left
// empty on success and holds the operator's text on failure (nothing opened then).
struct OpenedStore {
    std::unique_ptr<data::TqelvoDMForm> dm;
    QString error;
};
OpenedStore openStore(const db::Progress& upgrading = {});

} // namespace velmo::app
