#include "app/program.h"

#include "access/login.h"
#include "access/session.h"
#include "app/exitbackup.h"
#include "app/mainform.h"
#include "app/splash.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "platform/clock.h"
#include "platform/ime/ime.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPointer>

namespace velmo::app {

namespace {
void chooseFont() {
    // Chinese text needs a CJK face; take the first one installed.
    for (const char* family : {"Microsoft YaHei", "SimSun", "WenQuanYi Zen Hei", "Noto Sans CJK SC"}) {
        if (QFontDatabase::hasFamily(QString::fromUtf8(family))) {
            QFont f(QString::fromUtf8(family));
            f.setPointSize(10);
            QApplication::setFont(f);
            return;
        }
    }
}
} // namespace

int run() {
    QApplication::setApplicationName(QStringLiteral("Velmo健身房管理系统"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmo健身房管理系统"));
    QApplication::setQuitOnLastWindowClosed(false);
    chooseFont();

    QPointer<TsplashForm> splash = new TsplashForm();
    splash->show();
    splash->repaint();
    qApp->processEvents();

    std::unique_ptr<data::TqelvoDMForm> dm;
    try {
        dm = data::TqelvoDMForm::open(data::AppPaths::databaseFile(), data::AppSettings::databasePassword());
    } catch (const db::DbError& e) {
        delete splash;
        ui::Msg::error(e.text());
        return 1;
    }

    access::Session session(*dm);
    access::TLoginForm login(session);
    TmainForm mainForm(session);

    ime::apply(data::AppSettings::inputMethod());

    QObject::connect(&login, &access::TLoginForm::loggedIn, [&] {
        if (splash) { splash->hide(); splash->deleteLater(); }
        mainForm.afterLogin();
    });
    QObject::connect(&login, &access::TLoginForm::closeRequested, [&] {
        dm->closeConnection();
        qApp->quit();
    });
    QObject::connect(&mainForm, &TmainForm::exitRequested, [&] {
        dm->closeConnection();
        runExitBackup(dm->databasePath(), data::AppSettings::backupDir(),
                      data::AppSettings::databasePassword(), Clock::today());
        qApp->quit();
    });

    login.show();
    return qApp->exec();
}

} // namespace velmo::app
