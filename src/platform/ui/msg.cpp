#include "platform/ui/msg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace velmo::ui {

namespace { MsgRecorder* activeRecorder = nullptr; }

MsgRecorder::MsgRecorder() : previous_(activeRecorder) { activeRecorder = this; }
MsgRecorder::~MsgRecorder() { activeRecorder = previous_; }

QStringList MsgRecorder::texts() const {
    QStringList out;
    for (const auto& m : messages_) out << m.text;
    return out;
}

Answer MsgRecorder::record(Icon icon, const QString& caption, const QString& text, Buttons buttons,
                           const QString& details) {
    messages_.push_back({icon, caption, text, buttons, details});
    Answer a;
    if (!answers_.empty()) {
        a = answers_.front();
        answers_.pop_front();
    } else {
        a = (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes : Answer::Ok;
    }
    return a;
}

Answer Msg::show(Icon icon, const QString& caption, const QString& text, Buttons buttons, const QString& details) {
    if (activeRecorder) return activeRecorder->record(icon, caption, text, buttons, details);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    if (!details.isEmpty()) box.setDetailedText(details);
    switch (icon) {
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    // The exclamation mark: the triangle with "!" (the "i" is information).
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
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
