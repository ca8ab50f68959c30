#include "platform/ui/modal.h"

#include "platform/cause.h"
#include "platform/db/error.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

namespace velmo::ui {

namespace { ModalDriver* activeDriver = nullptr; }

namespace {
// A window whose Tab order starts on its tool strip opens in its first box
// (or list) instead: on a tool button typed text goes nowhere and Enter would
// print, add or delete. A focus its preparation chose stays.
void focusFirstBox(QDialog& dialog) {
    if (dialog.focusWidget()) return;
    auto takesTab = [&](QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(&dialog) &&
               w->window() == &dialog;
    };
    QWidget* first = nullptr;
    for (QWidget* w = dialog.nextInFocusChain(); w && w != &dialog; w = w->nextInFocusChain()) {
        if (!takesTab(w)) continue;
        if (!first) {
            first = w;
            if (!qobject_cast<QToolButton*>(w)) return;
        }
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QTabBar*>(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
} // namespace

int execModal(QDialog& dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) useChineseSizes(*files);
    focusFirstBox(dialog);
    const int result = activeDriver ? activeDriver->run(dialog) : dialog.exec();
    // A window kept for the next time opens with the focus in its first box
    // again (or where its preparation puts it), not on the button that closed it.
    if (QWidget* last = dialog.focusWidget()) last->clearFocus();
    return result;
}

int execPrepared(QDialog& dialog, const std::function<void()>& prepare) {
    try {
        prepare();
    } catch (const db::DbError& e) {
        Msg::error(cause::explain(e));
        return QDialog::Rejected;
    }
    return execModal(dialog);
}

namespace { ModalDriver::Reporter& reporter() { static ModalDriver::Reporter r; return r; } }

ModalDriver::Reporter ModalDriver::setReporter(Reporter r) {
    std::swap(reporter(), r);
    return r;
}

ModalDriver::ModalDriver() : previous_(activeDriver) { activeDriver = this; }

ModalDriver::~ModalDriver() {
    activeDriver = previous_;
    if (!reporter()) return;
    for (const QString& name : unused())
        reporter()(QStringLiteral("the scripted dialog %1 never opened").arg(name));
}

void ModalDriver::on(const QString& objectName, Handler h, bool repeat) {
    handlers_.push_back({objectName, std::move(h), repeat});
}

void ModalDriver::expectNotOpened(const QString& objectName) {
    Entry e{objectName, {}, true};
    e.forbidden = true;
    handlers_.push_back(std::move(e));
}

std::vector<QString> ModalDriver::unused() const {
    std::vector<QString> out;
    for (const Entry& e : handlers_)
        if (!e.used && !e.forbidden) out.push_back(e.name);
    return out;
}

int ModalDriver::run(QDialog& d) {
    opened_.push_back(d.objectName());
    for (const Entry& entry : handlers_) {
        if (entry.forbidden && entry.name == d.objectName()) {
            if (reporter()) reporter()(QStringLiteral("the dialog %1 opened, though it must not").arg(entry.name));
            return QDialog::Rejected;
        }
    }
    for (Entry& entry : handlers_) {
        if (entry.forbidden || (entry.used && !entry.repeat)) continue;
        if (entry.name == d.objectName() || entry.name == QStringLiteral("*")) {
            entry.used = true;
            // A copy: the handler may add handlers, which moves the entries.
            Handler h = entry.h;
            d.setResult(QDialog::Rejected);
            const QPointer<QWidget> over = QApplication::activeWindow();
            d.show();
            // A script clicks buttons directly, outside the event delivery that
            // guards the running program: a DbError escaping one of the dialog's
            // handlers ends here as it would there.
            int r;
            try {
                r = h(d);
            } catch (const db::DbError& e) {
                showEscapedDbError(e);
                r = d.result();
            }
            d.hide();
            // As the window system does when a dialog closes: the window it
            // was opened over is active again, so keys reach it.
            if (over && over->isVisible() && !QApplication::activeWindow()) over->activateWindow();
            return r;
        }
    }
    return QDialog::Rejected;
}

} // namespace velmo::ui
