#pragma once
#include "platform/icon.h"

#include <QString>
#include <deque>
#include <vector>

namespace velmo::ui {

// Defined beside the logic results, which carry it without a widget header.
using Icon = velmo::Icon;
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

inline const QString kCaption = QStringLiteral("提示信息");

// Every message box of the program. Error marks missing input and refused
// rights, Warning business refusals, Exclamation success.
class Msg {
public:
    // `details`, when given, is the box's "详细信息" part (the engine's own
    // words of a failure, for whoever looks after the desk).
    static Answer show(Icon icon, const QString& caption, const QString& text, Buttons buttons = Buttons::Ok,
                       const QString& details = QString());
    static void error(const QString& text, const QString& caption = kCaption) { show(Icon::Error, caption, text); }
    static void warning(const QString& text, const QString& caption = kCaption) { show(Icon::Warning, caption, text); }
    static void exclamation(const QString& text, const QString& caption = kCaption) { show(Icon::Exclamation, caption, text); }
    static void info(const QString& text, const QString& caption = kCaption) { show(Icon::Information, caption, text); }
    // True when the operator answered OK or Yes.
    static bool confirm(const QString& text, const QString& caption = kCaption,
                        Buttons buttons = Buttons::OkCancel, Icon icon = Icon::Question) {
        Answer a = show(icon, caption, text, buttons);
        return a == Answer::Ok || a == Answer::Yes;
    }
};

// While alive, a message with 确定 alone is a notice: shown without taking the
// focus and without waiting for 确定, so the keys that follow (the next swipe
// of an unattended desk) still reach the window below. The next notice, or
// closeNotice(), closes it. Questions still wait for their answer.
class NoticeScope {
public:
    NoticeScope();
    ~NoticeScope();
    NoticeScope(const NoticeScope&) = delete;
    NoticeScope& operator=(const NoticeScope&) = delete;
};
// Closes the notice on show, if any.
void closeNotice();
// True while a notice is on show.
bool noticeShown();

// A message box under the usual caption: what the program gives the logic
// that must tell the operator something (velmo::ShowMessage).
inline void showMessage(Icon icon, const QString& text) { Msg::show(icon, kCaption, text); }

struct RecordedMsg {
    Icon icon;
    QString caption;
    QString text;
    Buttons buttons;
    QString details;
    bool notice;  // shown as a notice (NoticeScope): nothing waited for it
};

// While alive, message boxes are recorded instead of shown; questions take
// scripted answers in order (OK / Yes when the script is empty).
class MsgRecorder {
public:
    MsgRecorder();
    ~MsgRecorder();
    MsgRecorder(const MsgRecorder&) = delete;
    MsgRecorder& operator=(const MsgRecorder&) = delete;

    void answer(Answer a) { answers_.push_back(a); }
    const std::vector<RecordedMsg>& messages() const { return messages_; }
    bool empty() const { return messages_.empty(); }
    const RecordedMsg& last() const { return messages_.back(); }
    QString lastText() const { return messages_.empty() ? QString() : messages_.back().text; }
    QStringList texts() const;
    void clear() { messages_.clear(); }

    Answer record(Icon icon, const QString& caption, const QString& text, Buttons buttons,
                  const QString& details = QString(), bool notice = false);

private:
    std::vector<RecordedMsg> messages_;
    std::deque<Answer> answers_;
    MsgRecorder* previous_;
};

} // namespace velmo::ui
