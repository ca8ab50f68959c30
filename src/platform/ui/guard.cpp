#include "platform/ui/guard.h"

#include "platform/cause.h"
#include "platform/db/error.h"
#include "platform/ui/msg.h"
#include "platform/ui/style.h"

#include <QtDebug>

namespace velmo::ui {

void showDbError(const db::DbError& e) {
    // The statement text has its :name placeholders only, no typed value.
    if (!e.statement().isEmpty())
        qWarning().noquote() << "database error" << e.code() << "in:" << e.statement();
    // The cause in Chinese; the engine's own words, when they are not that
    // sentence already, stay behind "详细信息".
    const QString said = cause::explain(e);
    Msg::show(Icon::Error, kCaption, said, Buttons::Ok, said == e.text() ? QString() : e.text());
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { setStyle(new ProgramStyle()); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        showEscapedDbError(e);
        return false;
    }
}

} // namespace velmo::ui
