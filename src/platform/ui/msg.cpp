/*
 * Turns a request for a message into one of three outcomes. With a notice scope alive, an OK-only
 * message becomes a modeless box and the caller gets Ok at once. Otherwise an active recorder
 * stores the message and supplies the answer without a window, and with neither in place a modal
 * box runs until the operator closes it. Scope count, recorder and current notice are plain
 * file-level state, so these calls belong on the GUI thread.
 */
#include "platform/ui/msg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace velmo::ui {

namespace {
// The innermost recorder; each one restores its predecessor on destruction, so recorders must end
// in reverse order of creation.
MsgRecorder* activeRecorder = nullptr;
// A count rather than a flag, so ending an inner scope leaves the outer one in force.
int noticeScopes = 0;
// The box deletes itself once closed, and the QPointer then turns null instead of dangling.
QPointer<QMessageBox> notice;

void setIcon(QMessageBox& box, Icon icon) {
    switch (icon) {
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    // The exclamation mark: the triangle with "!" (the "i" is information).
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
}

// Shown over the window that has the focus, which keeps it.
void showNotice(Icon icon, const QString& caption, const QString& text, const QString& details) {
    closeNotice();
    // Read before the new box exists, so it names the operator's own window. Without a focused
    // widget the active window serves only as parent and no focus is put back.
    QWidget* focus = QApplication::focusWidget();
    QWidget* over = focus ? focus->window() : QApplication::activeWindow();
    auto* box = new QMessageBox(over);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(caption);
    box->setText(text);
    if (!details.isEmpty()) box->setDetailedText(details);
    setIcon(*box, icon);
    box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole)->setFocusPolicy(Qt::NoFocus);
    notice = box;
    box->show();
    // The window below keeps the keys.
    if (focus && over) {
        over->activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
}
} // namespace

NoticeScope::NoticeScope() { ++noticeScopes; }
NoticeScope::~NoticeScope() { --noticeScopes; }

void closeNotice() {
    if (notice) notice->close();
    // Closing only schedules the deletion, so the pointer is dropped here and later calls see no
    // notice even before the box is gone.
    notice.clear();
}

bool noticeShown() { return notice && notice->isVisible(); }

MsgRecorder::MsgRecorder() : previous_(activeRecorder) { activeRecorder = this; }
MsgRecorder::~MsgRecorder() { activeRecorder = previous_; }

QStringList MsgRecorder::texts() const {
    QStringList out;
    for (const auto& m : messages_) out << m.text;
    return out;
}

Answer MsgRecorder::record(Icon icon, const QString& caption, const QString& text, Buttons buttons,
                           const QString& details, bool notice) {
    messages_.push_back({icon, caption, text, buttons, details, notice});
    Answer a;
    // A recorded message takes the next scripted answer whatever its buttons, notices included:
    // with a single No queued, an information box before a question uses it up and the question
    // gets Yes.
    if (!answers_.empty()) {
        a = answers_.front();
        answers_.pop_front();
    } else {
        a = (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes : Answer::Ok;
    }
    return a;
}

Answer Msg::show(Icon icon, const QString& caption, const QString& text, Buttons buttons, const QString& details) {
    if (noticeScopes > 0 && buttons == Buttons::Ok) {
        // Shown for real under a recorder too: it waits for nothing, and tests see where the keys go.
        if (activeRecorder) activeRecorder->record(icon, caption, text, buttons, details, true);
        showNotice(icon, caption, text, details);
        return Answer::Ok;
    }
    if (activeRecorder) return activeRecorder->record(icon, caption, text, buttons, details);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    if (!details.isEmpty()) box.setDetailedText(details);
    setIcon(box, icon);
    QPushButton *ok = nullptr, *cancel = nullptr, *yes = nullptr, *no = nullptr;
    switch (buttons) {
    case Buttons::Ok: ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole); break;
    case Buttons::OkCancel:
        ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    case Buttons::YesNo:
        yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        break;
    case Buttons::YesNoCancel:
        yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    }
    // Esc and the title bar's close button count as declining: Cancel where the box has it,
    // otherwise No.
    if (cancel) box.setEscapeButton(cancel);
    else if (no) box.setEscapeButton(no);
    box.exec();
    QAbstractButton* b = box.clickedButton();
    if (b == ok) return Answer::Ok;
    if (b == yes) return Answer::Yes;
    if (b == no) return Answer::No;
    if (!b && buttons == Buttons::Ok) return Answer::Ok;
    return Answer::Cancel;
}

} // namespace velmo::ui
