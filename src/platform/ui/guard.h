#pragma once
#include <QApplication>

namespace velmo::db {
class DbError;
}

namespace velmo::ui {

// The one place a database failure that escaped a handler ends: the engine's
// text is shown as an error box through Msg (the transaction inside has rolled
// back) and the failed statement goes to the diagnostic output, never to the
// operator. The program then goes on with the next event.
void showEscapedDbError(const db::DbError& e);

// The program's application object: every event, and so every slot and
// handler it reaches, is delivered inside the guard. Handlers therefore carry
// no try/catch of their own just to show a DbError.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace velmo::ui
