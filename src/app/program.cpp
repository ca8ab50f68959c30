#include "app/program.h"

#include "access/login.h"
#include "access/relogin.h"
#include "access/session.h"
#include "app/exitbackup.h"
#include "app/mainform.h"
#include "app/splash.h"
#include "app/startup.h"
#include "billing/hycz.h"
#include "classes/booking.h"
#include "classes/memberclasses.h"
#include "classes/tkgl.h"
#include "classes/tktj.h"
#include "billing/hyczjlreport.h"
#include "billing/hyczreport.h"
#include "billing/hyjf.h"
#include "billing/hyth.h"
#include "billing/hyxf.h"
#include "coaching/coachdesk.h"
#include "expenses/rczc.h"
#include "coaching/gmsj.h"
#include "coaching/sjgl.h"
#include "coaching/sjxf.h"
#include "coaching/sjxmgl.h"
#include "coaching/xzjl.h"
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "frontdesk/hydj.h"
#include "frontdesk/memberpresenter.h"
#include "frontdesk/quicksearch.h"
#include "data/settingrows.h"
#include "maintenance/databackup.h"
#include "maintenance/filecheck.h"
#include "maintenance/datarestore.h"
#include "maintenance/czrz.h"
#include "maintenance/sjkmm.h"
#include "maintenance/sjql.h"
#include "maintenance/servermoveform.h"
#include "maintenance/sjys.h"
#include "maintenance/ysgc.h"
#include "goods/jhcx.h"
#include "goods/kccx.h"
#include "goods/spjh.h"
#include "goods/spth.h"
#include "goods/spxx.h"
#include "goods/xfcx.h"
#include "leave/hyqj.h"
#include "leave/leavedesk.h"
#include "lockers/czyg.h"
#include "lockers/lockerdesk.h"
#include "lockers/yggl.h"
#include "lockers/ygsz.h"
#include "members/hydjsz.h"
#include "members/hyxxlr.h"
#include "members/hyxx.h"
#include "members/gjcx.h"
#include "members/hyhk.h"
#include "billing/srmm.h"
#include "platform/cause.h"
#include "platform/ui/guard.h"
#include "reminders/fsdx.h"
#include "reminders/mrtx.h"
#include "reminders/sjtx.h"
#include "reminders/zjtx.h"
#include "maintenance/qtsz.h"
#include "maintenance/srf.h"
#include "maintenance/dyjsz.h"
#include "points/dhsp.h"
#include "points/dhsptj.h"
#include "reports/hylf.h"
#include "reports/hyxftj.h"
#include "reports/yybb.h"
#include "shift/jbdz.h"
#include "shift/shifts.h"
#include "staff/hjgwyj.h"
#include "staff/yuangsz.h"
#include "platform/clock.h"
#include "platform/ime/ime.h"
#include "platform/report/printing.h"
#include "platform/ui/input.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QThread>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QFileInfo>

namespace velmo::app {

Program::Program() = default;

Program::~Program() {
    db::setReconnectNotice({});
    delete splash_.data();
}

bool Program::start() {
    // 1. The application and its title.
    // The name only: a display name would be appended to every window's caption on screen.
    QApplication::setApplicationName(QStringLiteral("Velmo健身房管理系统"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The menu entry and icon of an installed program.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmo")));
    chooseProgramFont();
    installQtTranslations();
    useChineseLocale();
    // Enter presses a focused button in every window, also in those whose
    // buttons were built not to take it.
    ui::enterPressesEveryButton();
    // Which printer takes slips and which reports, read at each print so a
    // change in 打印机设置 applies at once.
    report::setPrintSettingsSource([] {
        return report::PrintSettings{data::AppSettings::slipPrinter(), data::AppSettings::reportPrinter(),
                                     data::AppSettings::directPrint()};
    });

    // 2. The splash, painted at once so it shows while the rest loads.
    splash_ = new TsplashForm();
    splash_->show();
    splash_->repaint();
    qApp->processEvents();

    // 3. The settings file, then the data module and its one connection.
    {
        // A file of an earlier version gets its new indexes now, which on a large
        // file takes a while: the progress window says so and stays painted.
        std::unique_ptr<maintenance::TysgcForm> upgrade;
        auto upgrading = [&upgrade](double done) {
            if (!upgrade) {
                upgrade = std::make_unique<maintenance::TysgcForm>();
                upgrade->start(QStringLiteral("升级数据库"), QStringLiteral("正在升级数据库，请稍候......"));
            }
            upgrade->progress(done);
        };
        OpenedStore opened = openStore(upgrading);
        if (!opened.dm) {
            upgrade.reset();
            delete splash_.data();
            ui::Msg::error(opened.error);
            return false;
        }
        if (upgrade) upgrade->finish();
        dm_ = std::move(opened.dm);
    }

    // 4. Every window once: the login window first, the front desk second
    // (its creation empties the day lists and lays the member grids out).
    // Windows of later subsystems are made here too and plug into the main
    // window's entries with TmainForm::setAction.
    try {
        session_ = std::make_unique<access::Session>(*dm_, ui::showMessage);
        login_ = std::make_unique<access::TLoginForm>(*session_);
        main_ = std::make_unique<TmainForm>(*session_);
        plugWindows();
    } catch (const std::exception& e) {
        main_.reset();
        login_.reset();
        session_.reset();
        dm_.reset();
        delete splash_.data();
        const auto* dbe = dynamic_cast<const db::DbError*>(&e);
        ui::Msg::error(startFailureText(QStringLiteral("无法创建程序窗口"),
                                        dbe ? cause::explain(*dbe) : cause::ofText(QString::fromLocal8Bit(e.what()))));
        return false;
    }

    // A desk on the server says so while it connects again after a break
    // (a few seconds at most).
    if (dm_->onServer()) {
        QPointer<QLabel> notice = new QLabel(db::lost_text::kReconnecting, main_.get(),
                                             Qt::Dialog | Qt::FramelessWindowHint);
        notice->setObjectName("reconnectNotice");
        notice->setAlignment(Qt::AlignCenter);
        notice->setFrameShape(QFrame::Panel);
        notice->setFixedSize(360, 60);
        db::setReconnectNotice([notice, main = main_.get()](bool on) {
            // Work beside the windows (the move's copy) reconnects unseen.
            if (!notice || QThread::currentThread() != qApp->thread()) return;
            if (on) notice->move(main->geometry().center() - notice->rect().center());
            // Painted at once, without running other events: a timer's work
            // must not reach the database while it reconnects.
            notice->setVisible(on);
            if (on) notice->repaint();
        });
    }

    // 5. The input method of the free-text fields.
    ime::apply(data::AppSettings::inputMethod());

    QObject::connect(login_.get(), &access::TLoginForm::loggedIn, [this] { afterLogin(); });
    QObject::connect(login_.get(), &access::TLoginForm::closeRequested, [this] {
        // Leaving from the login window: no backup.
        dm_->closeConnection();
        qApp->quit();
    });
    QObject::connect(main_.get(), &TmainForm::exitRequested, [this] { exitWithBackup(); });

    login_->show();
    return true;
}

namespace {
// Private coaching: the member panel's package, lesson and coach entries and
// the management window with its item list.
void plugCoaching(TmainForm& m, access::Session& session) {
    auto* buy = new coaching::TgmsjForm(session, &m);
    auto* lesson = new coaching::TsjxfForm(session, &m);
    auto* coach = new coaching::TxzjlForm(session, &m);
    auto* desk = new coaching::CoachDesk(session, *m.memberPanel, buy, lesson, coach, &m);
    m.setAction("BitBtn13", [desk] { desk->BitBtn13Click(); });
    m.setAction("BitBtn15", [desk] { desk->BitBtn15Click(); });
    m.setAction("coachPicker", [desk] { desk->N43Click(); });
    m.setAction("N43", [desk] { desk->N43Click(); });
    m.setAction("N44", [desk] { desk->N44Click(); });
    auto* items = new coaching::TsjxmglForm(session, &m);
    auto* management = new coaching::TsjglForm(session, buy, lesson, items, &m);
    m.setAction("N35", [management] { management->run(); });
}
} // namespace

namespace {
// Backup, restore, compaction, cleanup and the database password. After the
// file was replaced (or released and opened again) the front desk shows no
// member and re-reads what it keeps from the file: lists, club name, switches.
// Group classes: the timetable window (its roster checks members in at the
// front desk's check-in), the statistics and the member panel's bookings.
void plugClasses(TmainForm& m, access::Session& session, frontdesk::CheckInDesk& checkIn) {
    auto* timetable = new classes::TtkglForm(
        session, m.sms(), [&checkIn](const QString& card, qint64 booking) { return checkIn.checkInToClass(card, booking); },
        &m);
    m.setAction("N48", [timetable] { timetable->run(); });
    auto* stats = new classes::TtktjForm(session, &m);
    m.setAction("N49", [stats] { stats->run(); });
    frontdesk::MemberPanel* panel = m.memberPanel;
    auto* desk = new classes::ClassDesk(session, m.sms(), [panel] { return panel->card(); },
                                        [panel] { return panel->memberName(); }, *panel->classesTab(), &m);
    m.setAction("BitBtn20", [desk] { desk->BitBtn20Click(); });
    m.setAction("BitBtn21", [desk] { desk->BitBtn21Click(); });
}

void plugMaintenance(TmainForm& m, access::Session& session) {
    auto* progress = new maintenance::TysgcForm(&m);
    auto reset = [&m, &session] {
        m.memberPanel->clear();
        db::Connection& c = session.dm().mainADOC();
        m.setClubName(data::readClubDetails(c).name);
        m.memberPanel->setUnattended(data::readOtherSettings(c).unattended);
        const data::SmsSwitches sms = data::readSmsSwitches(c);
        if (!(m.sms().switches() == sms)) m.sms().saveSwitches(sms);
        if (m.Panel17->isVisible()) m.Panel17->open();
    };
    auto* backup = new maintenance::TbackupForm(session, *progress, &m);
    m.setAction("N12", [backup] { backup->run(); });
    auto* restore = new maintenance::TrestoreForm(session, *progress, reset, &m);
    m.setAction("N13", [restore] { restore->run(); });
    auto* compact = new maintenance::TsjysForm(session, *progress, reset, &m);
    m.setAction("N14", [compact] { compact->run(); });
    auto* cleanup = new maintenance::TsjqlForm(session, *progress, reset, &m);
    m.setAction("N15", [cleanup] { cleanup->run(); });
    // Super user only: the dialog checks, so no right can be ticked for it.
    auto* password = new maintenance::TsjkmmForm(session, *progress, &m);
    m.addMenuItem(QStringLiteral("系统维护"), QStringLiteral("更改数据库密码"), "N16", [password] { password->run(); });
    // Super user only, checked by the dialog, as above.
    auto* move = new maintenance::TServerMoveForm(session, *progress, reset, [] { qApp->quit(); }, &m);
    m.addMenuItem(QStringLiteral("系统维护"), maintenance::TServerMoveForm::kFunction, "N17", [move] { move->run(); });
    // Super user only, checked by the window, as above.
    auto* log = new maintenance::TczrzForm(session, &m);
    m.addMenuItem(QStringLiteral("系统维护"), maintenance::TczrzForm::kFunction, "N18", [log] { log->run(); });
}
} // namespace

namespace {
// Points exchange, event and daily reminders, the other settings and the
// input method. The settings window also opens from the points-for-membership
// dialog's link, after the same permission check as its menu item.
void plugPointsAndReminders(TmainForm& m, access::Session& session, reminders::TfsdxForm* smsWindow) {
    auto* settings = new maintenance::TqtszForm(session, &m);
    settings->setOnSaved([&m](const data::OtherSettings& s) { m.memberPanel->setUnattended(s.unattended); });
    m.setAction("N39", [settings] { settings->run(); });
    auto* inputMethod = new maintenance::TsrfForm(&m);
    m.setAction("N8", [inputMethod] { inputMethod->run(); });

    auto* exchange = new points::TdhspForm(session, &m);
    exchange->membershipForm().setSettingsOpener([&session, settings]() -> std::optional<points::Rate> {
        if (!session.check(TmainForm::permissionOf("N39"))) return std::nullopt;
        const auto s = settings->run();
        if (!s) return std::nullopt;
        return points::Rate{s->exchangePoints, s->exchangeDays};
    });
    auto* exchangeDesk = new points::ExchangeDesk(session, *m.memberPanel, exchange, &m);
    m.setAction("BitBtn11", [exchangeDesk] { exchangeDesk->BitBtn11Click(); });
    m.setAction("BitBtn12", [exchangeDesk] { exchangeDesk->BitBtn12Click(); });
    auto* exchangeList = new points::TdhsptjForm(session, &m);
    m.setAction("N29", [exchangeList] { exchangeList->run(); });

    auto* editor = new reminders::TzjtxForm(session, &m);
    auto* events = new reminders::TsjtxForm(session, editor, &m);
    m.setAction("N33", [events] { events->run(); });
    auto* reminderDesk = new reminders::ReminderDesk(session, editor, &m);
    m.setAction("BitBtn9", [reminderDesk, &m] { reminderDesk->BitBtn9Click(m.memberPanel->card()); });
    m.setAction("BitBtn10", [reminderDesk, &m] {
        reminderDesk->BitBtn10Click(m.memberPanel->card(),
                                     m.memberPanel->currentRecord(frontdesk::MemberPanel::List::Reminders));
    });
    auto* daily = new reminders::TmrtxForm(
        session, [smsWindow](const QStringList& numbers) { smsWindow->runToNumbers(numbers); }, &m);
    m.setAction("SpeedButton5", [daily] { daily->run(reminders::TmrtxForm::Origin::ToolButton); });
    m.setAction("dailyReminderAtLogin", [daily] { daily->run(reminders::TmrtxForm::Origin::Login); });
}
} // namespace

namespace {
// The shift hand-over statement: from the 系统设置 menu, and offered to the
// operator handing over before the next one logs in. A successful shift
// change begins the new operator's shift.
void plugShift(TmainForm& m, access::Session& session) {
    auto* handover = new shift::TjbdzForm(session, &m);
    m.addMenuItem(QStringLiteral("系统设置"), QStringLiteral("交班对账"), "N45", [handover] { handover->run(); });
    m.setAction("SpeedButton10", [handover, &m, &session] {
        db::Connection& c = session.dm().mainADOC();
        if (shift::currentShift(c, session.desk()) &&
            ui::Msg::confirm(QStringLiteral("交班前是否查看本班的交班对账？"), ui::kCaption, ui::Buttons::YesNo))
            handover->run();
        if (m.reloginForm->run()) shift::beginShift(c, session.operatorName(), session.desk());
    });
}
} // namespace

namespace {
// The desk's printers: from the 系统设置 menu, like the other desk settings
// open to every operator.
void plugPrinters(TmainForm& m) {
    auto* printers = new maintenance::TdyjszForm(&m);
    m.addMenuItem(QStringLiteral("系统设置"), QStringLiteral("打印机设置"), "N46", [printers] { printers->run(); });
}
} // namespace

void Program::plugWindows() {
    // Owned by the main window; each entry has passed its permission check.
    TmainForm& m = *main_;
    auto* checkIn = new frontdesk::CheckInDesk(*session_, *m.memberPanel, m.sms(), &m);
    m.setAction("BitBtn5", [checkIn] { checkIn->BitBtn5Click(); });
    m.setAction("N42", [checkIn] { checkIn->N42Click(); });
    plugClasses(m, *session_, *checkIn);
    // The card box and the quick search both end in a lookup; an unattended
    // desk checks the member in right after a typed lookup.
    auto* presenter = new frontdesk::MemberPresenter(*dm_, *m.memberPanel, &m);
    presenter->setUnattendedCheckIn([checkIn](const QString& card) { return checkIn->unattendedCheckIn(card); });
    QObject::connect(m.Panel17, &frontdesk::QuickSearchPanel::memberChosen, presenter, [presenter, &m](const QString& card) {
        presenter->showMember(card);
        m.memberPanel->clearCardBox();
    });
    auto* cardTypes = new members::ThydjszForm(*session_, &m);
    m.setAction("N10", [cardTypes] { cardTypes->run(); });
    auto* staffList = new staff::TyuangszForm(*session_, &m);
    m.setAction("N38", [staffList] { staffList->run(); });
    auto* enrol = new members::ThyxxlrForm(*session_, m.sms(), m.memberPanel, &m);
    m.setAction("BitBtn2", [enrol] { enrol->addMember(members::ThyxxlrForm::Caller::MainWindow); });
    m.setAction("BitBtn3", [enrol] { enrol->editFromMainWindow(); });
    m.setAction("Image2", [enrol, &m] { enrol->photoForm().enlarge(m.memberPanel->photoPath(), &m); });
    auto* payment = new billing::ThyjfForm(*session_, m.sms(), m.memberPanel, &m);
    m.setAction("BitBtn7", [payment] { payment->runFromMainWindow(); });
    auto* topUps = new billing::ThyczForm(*session_, &m);
    topUps->setPaymentOpener([payment](std::function<void()> reopen) { payment->runFromStatistics(std::move(reopen)); });
    m.setAction("N32", [topUps] { topUps->run(); });
    auto* dailyExpenses = new expenses::TrczcForm(*session_, &m);
    m.setAction("SpeedButton4", [dailyExpenses] { dailyExpenses->run(); });
    m.setAction("BitBtn8", [this, &m] {
        billing::ThyczjlreportForm(*dm_).QuickRep1Preview(m.memberPanel->card(), m.memberPanel->memberName());
    });
    auto* smsWindow = new reminders::TfsdxForm(*session_, m.sms(), &m);
    m.setAction("SpeedButton6", [smsWindow] { smsWindow->run(); });
    plugMaintenance(m, *session_);
    plugCoaching(m, *session_);
    plugLockersAndLeave(enrol);
    auto* catalogue = new goods::TspxxForm(*session_, &m);
    m.setAction("N5", [catalogue] { catalogue->run(); });
    auto* purchase = new goods::TspjhForm(*session_, &m);
    m.setAction("N20", [purchase] { purchase->run(); });
    auto* supplierReturn = new goods::TspthForm(*session_, &m);
    m.setAction("N21", [supplierReturn] { supplierReturn->run(); });
    auto* stockQuery = new goods::TkccxForm(*session_, &m);
    m.setAction("N19", [stockQuery] { stockQuery->run(); });
    auto* purchaseQuery = new goods::TjhcxForm(*session_, &m);
    m.setAction("N22", [purchaseQuery] { purchaseQuery->run(); });
    auto* salesQuery = new goods::TxfcxForm(*session_, &m);
    m.setAction("N23", [salesQuery] { salesQuery->run(); });
    auto* visits = new reports::ThylfForm(*session_, &m);
    m.setAction("N30", [visits] { visits->run(); });
    auto* consumption = new reports::ThyxftjForm(*session_, &m);
    m.setAction("N25", [consumption] { consumption->run(); });
    auto* business = new reports::TyybbForm(*session_, &m);
    business->setTopUpReport([](const db::Dataset& rows, const DayRange& fetched) {
        return billing::ThyczreportForm::document(rows, fetched);
    });
    m.setAction("N26", [business] { business->run(); });
    auto* performance = new staff::ThjgwyjForm(*session_, &m);
    m.setAction("N28", [performance] { performance->run(); });
    auto* sale = new billing::ThyxfForm(*session_, m.sms(), m.memberPanel, &m);
    m.setAction("BitBtn6", [sale] { sale->runFromMainWindow(); });
    auto* goodsReturn = new billing::ThythForm(*session_, m.sms(), m.memberPanel, &m);
    m.setAction("BitBtn19", [goodsReturn] { goodsReturn->runFromMainWindow(); });
    plugPointsAndReminders(m, *session_, smsWindow);
    plugRegister(enrol, payment, smsWindow);
    plugShift(m, *session_);
    plugPrinters(m);
}

void Program::plugRegister(members::ThyxxlrForm* enrol, billing::ThyjfForm* payment, reminders::TfsdxForm* smsWindow) {
    // The member register with its payment entry and the sales desk's card
    // password question; its advanced query also serves the event reminders
    // and the SMS window.
    TmainForm& m = *main_;
    // Not a child of the main window: the main window finds its own tool
    // buttons and menu items by name, and the register's carry the same names.
    auto* memberRegister = new members::ThyxxForm(*session_, enrol, nullptr);
    QObject::connect(&m, &QObject::destroyed, [memberRegister] { delete memberRegister; });
    memberRegister->setPaymentOpener([payment](const QString& card, std::function<void()> reopen) {
        payment->runForRegister(card, std::move(reopen));
    });
    auto* cardPassword = new billing::TsrmmForm(session_->dm().mainADOC(), &m);
    memberRegister->cardChangeForm().setPasswordCheck([cardPassword](const data::Member& mb) {
        return cardPassword->ask(mb.card, mb.name, mb.state,
                                 mb.expires.isValid() ? mb.expires.toString("yyyy-MM-dd") : QString(), mb.password);
    });
    m.setAction("N31", [memberRegister] { memberRegister->run(); });
    auto query = [memberRegister](db::Dataset& members) { memberRegister->queryForm().run(members); };
    smsWindow->setAdvancedQuery(query);
    if (auto* events = m.findChild<reminders::TsjtxForm*>()) events->setAdvancedQuery(query);
}

void Program::plugLockersAndLeave(members::ThyxxlrForm* enrol) {
    TmainForm& m = *main_;
    auto* lockerSetup = new lockers::TygszForm(*session_, &m);
    m.setAction("N24", [lockerSetup] { lockerSetup->run(); });
    auto* picker = new lockers::TxzygForm(*session_, &m);
    auto* renew = new lockers::TygxfForm(*session_, &m);
    auto* giveBack = new lockers::ThytgForm(*session_, &m);
    auto* rent = new lockers::TczygForm(*session_, &m);
    auto* lockerDesk = new lockers::LockerDesk(*session_, *m.memberPanel, picker, renew, giveBack, &m);
    m.setAction("lockerPicker", [lockerDesk] { lockerDesk->pickLocker(); });
    m.setAction("N40", [lockerDesk] { lockerDesk->N40Click(); });
    m.setAction("N41", [lockerDesk] { lockerDesk->N41Click(); });
    enrol->setLockerPicker([picker](const QString& card, const QString& name, const QString& type) {
        return picker->runForEnrolment(card, name, type);
    });
    auto* lockerList = new lockers::TygglForm(*session_, rent, renew, giveBack, &m);
    m.setAction("N27", [lockerList] { lockerList->run(); });

    auto* addLeave = new leave::ThyqjlrForm(*session_, &m);
    auto* endLeave = new leave::ThyxjForm(*session_, &m);
    auto* leaveDesk = new leave::LeaveDesk(*session_, *m.memberPanel, addLeave, endLeave, &m);
    m.setAction("BitBtn16", [leaveDesk] { leaveDesk->BitBtn16Click(); });
    m.setAction("BitBtn17", [leaveDesk] { leaveDesk->BitBtn17Click(); });
    m.setAction("BitBtn18", [leaveDesk] { leaveDesk->BitBtn18Click(); });
    auto* leaveList = new leave::ThyqjForm(*session_, addLeave, endLeave, &m);
    m.setAction("N34", [leaveList] { leaveList->run(); });
}

void Program::afterLogin() {
    // The login window has hidden itself; the splash goes for good.
    if (splash_) {
        splash_->hide();
        splash_->deleteLater();
    }
    // The operator's shift begins; a failure to record it does not keep them out.
    try {
        shift::beginShift(dm_->mainADOC(), session_->operatorName(), session_->desk());
    } catch (const db::DbError& e) {
        ui::Msg::error(QStringLiteral("无法记录交班：") + cause::explain(e));
    }
    // Class bookings whose class ended without the member become no-shows.
    try {
        classes::settleEnded(dm_->mainADOC(), Clock::now());
    } catch (const db::DbError& e) {
        ui::showDbError(e);
    }
    try {
        main_->afterLogin();
    } catch (const db::DbError& e) {
        ui::Msg::error(startFailureText(QStringLiteral("无法显示主窗口"), cause::explain(e)));
    }
    // The day's check of the file's pages, over its newest backup, while the desk works.
    if (!dm_->onServer()) {
        fileCheck_ = std::make_unique<maintenance::DailyFileCheck>(maintenance::DailyFileCheck::Hooks{
            [] { return data::AppSettings::fileCheckedOn(); },
            [](const QDate& day) { data::AppSettings::setFileCheckedOn(day); },
            [](const QString& file, const QString& failure) {
                ui::Msg::error(QStringLiteral("数据库文件检查未通过：%1\n检查的是上次备份时数据库文件的副本 %2。"
                                              "数据库文件可能已经损坏，请尽快用更早的备份做数据恢复。")
                                   .arg(failure, QDir::toNativeSeparators(file)));
            }});
        fileCheck_->start(data::AppSettings::backupDir(), data::AppSettings::databasePassword(), Clock::today());
    }
}

int Program::exec() { return qApp->exec(); }

void Program::exitWithBackup() {
    try {
        shift::endOpenShifts(dm_->mainADOC(), session_->desk());
    } catch (const db::DbError& e) {
        ui::Msg::error(QStringLiteral("无法记录交班：") + cause::explain(e));
    }
    // A database on the server is backed up by its administrator, not by each desk leaving.
    const bool onServer = dm_->onServer();
    // A check still running counts for nothing: the next start checks again.
    if (fileCheck_) fileCheck_->stop();
    dm_->closeConnection();
    if (!onServer)
        runExitBackup(dm_->databasePath(), data::AppSettings::backupDir(), data::AppSettings::databasePassword(),
                      Clock::today());
    qApp->quit();
}

int run() {
    Program program;
    if (!program.start()) return 1;
    return program.exec();
}

} // namespace velmo::app
