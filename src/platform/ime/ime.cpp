/*
 * Switches the system input method to one remembered name whenever a registered field gets the
 * focus. One shared event filter serves all the fields and reads the name at each focus, so
 * apply() also affects fields registered earlier. On Linux the work goes to the ibus command;
 * elsewhere switching and listing do nothing.
 */
#include "platform/ime/ime.h"

#include <QEvent>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace velmo::ime {

namespace {
QString& preferred() {
    static QString name;
    return name;
}

class FocusSwitcher : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && !preferred().isEmpty()) switchTo(preferred());
        return QObject::eventFilter(o, e);
    }
};

FocusSwitcher* switcher() {
    static FocusSwitcher* s = new FocusSwitcher();
    return s;
}

QString ibusPath() { return QStandardPaths::findExecutable(QStringLiteral("ibus")); }
} // namespace

void apply(const QString& name) { preferred() = name.trimmed(); }
QString current() { return preferred(); }

void target(QWidget* field) {
    // Qt moves a filter that is installed again instead of adding it twice, so a field registered
    // twice still switches once per focus.
    if (field) field->installEventFilter(switcher());
}

void targets(QWidget* window, const QStringList& objectNames) {
    for (const QString& n : objectNames)
        for (QWidget* w : window->findChildren<QWidget*>(n)) target(w);
}

bool switchTo(const QString& name) {
    if (name.isEmpty()) return false;
#if defined(Q_OS_LINUX)
    const QString ibus = ibusPath();
    if (ibus.isEmpty()) return false;
    // The name is one argument; no shell sees it.
    return QProcess::startDetached(ibus, {QStringLiteral("engine"), name});
#else
    return false;
#endif
}

QStringList available() {
#if defined(Q_OS_LINUX)
    const QString ibus = ibusPath();
    if (ibus.isEmpty()) return {};
    QProcess p;
    p.start(ibus, {QStringLiteral("list-engine"), QStringLiteral("--name-only")});
    // Blocks the caller for up to three seconds; a process that failed to start also ends here.
    if (!p.waitForFinished(3000)) { p.kill(); return {}; }
    QStringList out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (!line.trimmed().isEmpty()) out << line.trimmed();
    return out;
#else
    return {};
#endif
}

} // namespace velmo::ime
