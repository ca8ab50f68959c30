#include "platform/cause.h"
#include "platform/ui/modal.h"

#include "platform/db/error.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>

namespace velmo::ui {

namespace { ModalDriver* activeDriver = nullptr; }

int execModal(QDialog& dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) useChineseSizes(*files);
    if (activeDriver) return activeDriver->run(dialog);
    return dialog.exec();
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

ModalDriver::ModalDriver() : previous_(activeDriver) { activeDriver = this; }
ModalDriver::~ModalDriver() { activeDriver = previous_; }

void ModalDriver::on(const QString& objectName, Handler h, bool repeat) {
    handlers_.push_back({objectName, std::move(h), repeat});
}

int ModalDriver::run(QDialog& d) {
    opened_.push_back(d.objectName());
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if (it->name == d.objectName() || it->name == QStringLiteral("*")) {
            Handler h = it->h;
            if (!it->repeat) handlers_.erase(it);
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
