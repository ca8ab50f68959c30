#pragma once
#include "app/splash.h"

#include <QPointer>
#include <QString>
#include <memory>

namespace velmo::data {
class TqelvoDMForm;
}
namespace velmo::access {
class Session;
class TLoginForm;
}
namespace velmo::members {
class ThyxxlrForm;
}
namespace velmo::billing {
class ThyjfForm;
}
namespace velmo::reminders {
class TfsdxForm;
}
namespace velmo::maintenance {
class DailyFileCheck;
}

namespace velmo::app {

class TmainForm;

// The program body: splash, data module, windows, input method, then the
// message loop with the login window showing.
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up up to the message loop. False when the database could not be
    // opened: the engine's text was shown and no window is left open.
    bool start();
    // The message loop; returns the exit code.
    int exec();

    // After the main window's leaving was confirmed: close the connection,
    // take the day's backup, end the program.
    void exitWithBackup();

    data::TqelvoDMForm* dm() const { return dm_.get(); }
    access::Session* session() const { return session_.get(); }
    access::TLoginForm* login() const { return login_.get(); }
    TmainForm* mainForm() const { return main_.get(); }
    TsplashForm* splash() const { return splash_.data(); }

private:
    void afterLogin();
    // Windows of the subsystems, made once, plugged into the main window's entries.
    void plugWindows();
    // Locker and leave windows; the enrolment dialog gets the locker picker.
    void plugLockersAndLeave(members::ThyxxlrForm* enrol);
    void plugRegister(members::ThyxxlrForm* enrol, billing::ThyjfForm* payment, reminders::TfsdxForm* smsWindow);

    QPointer<TsplashForm> splash_;
    std::unique_ptr<data::TqelvoDMForm> dm_;
    std::unique_ptr<access::Session> session_;
    std::unique_ptr<access::TLoginForm> login_;
    std::unique_ptr<TmainForm> main_;
    std::unique_ptr<maintenance::DailyFileCheck> fileCheck_;
};

// Runs the program; the process exit code.
int run();

} // namespace velmo::app
