#pragma once
#include "access/session.h"
#include "app/navigation.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/quicksearch.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

namespace velmo::access {
class TreloginForm;
class TchangemmForm;
class TczszForm;
}
namespace velmo::reminders {
class SmsService;
}

namespace velmo::app {

class TuserinfoForm;

// The front-desk window: main menu, tool panel, navigation bar with the front
// desk and four launcher pages, status bar. It owns the member panel and the
// run's SMS state.
//
// Entry points. Every menu item, tool button, launcher button and member-panel
// button is an *entry*, named by its control ("N31", "SpeedButton4",
// "BitBtn5", "N42", ...). Triggering an entry makes the permission check of its
// function first (the refusal text is shown by the session and nothing else
// happens), then runs the action registered for it with setAction(). Launcher
// and tool buttons that repeat a menu item run that item's entry ("SpeedButton12"
// runs "N31"). An entry without an action does nothing after its check: the
// windows of later subsystems plug in with setAction("N31", ...).
//
// Besides the controls' entries there are these, run without a check:
//   "coachPicker"   coach button, member on display without a coach
//   "lockerPicker"  locker button, member on display without a locker
//   "dailyReminderAtLogin"  after login when 其它设置.每日提醒 is set
// Built in (replaceable): "BitBtn1" opens Panel17, "N1" the manual, "N9" and
// "SpeedButton11" leave, "N11" operator rights, "SpeedButton8" password,
// "SpeedButton10" shift change, "SpeedButton9" club details.
class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainForm(access::Session& session, QWidget* parent = nullptr);
    ~TmainForm() override;

    using Action = std::function<void()>;
    // Registers (or replaces; an empty one removes) what an entry does.
    void setAction(const QString& entry, Action action);
    bool hasAction(const QString& entry) const { return actions_.contains(entry); }
    // Runs an entry as its control would: permission check, then the action.
    // Returns false when the check refused.
    bool runEntry(const QString& entry);
    // The function name an entry is guarded by; empty for open entries.
    static QString permissionOf(const QString& entry);
    // The menu entries in menu order ("N31" … "N9").
    static QStringList menuEntries();
    // An item a later subsystem adds at the end of the menu titled `menu`,
    // with its key chord as the other items have it ("Alt+4, 5"); triggering
    // it runs `action` without a check (the window checks). Null when there
    // is no such menu.
    QAction* addMenuItem(const QString& menu, const QString& text, const char* name, Action action);

    // Part of a successful login: caption and status bar from the club's
    // details and the operator, shown maximised, the daily reminder when set,
    // launcher columns centred.
    void afterLogin();
    // Centres the two launcher columns on the page area as it is now.
    void layoutLaunchers();
    // Selects page 0–4 and lights its navigation button.
    void selectPage(int page);
    // The card box takes the focus when the front desk is on show (after
    // login, a lookup, and every entry's window or message).
    void focusCardBox();

    // The keys of the front desk, the tool panel and the top-level menu items,
    // by entry (the items of the drop-down menus carry "Alt+menu, item").
    struct Key {
        const char* entry;
        QKeySequence keys;
    };
    static QList<Key> keys();

    // The club name (用户信息.用户名称) as the caption and the status bar show it.
    const QString& clubName() const { return clubName_; }
    void setClubName(const QString& name);

    access::Session& session() { return session_; }
    reminders::SmsService& sms() { return *sms_; }

    // --- controls ---
    frontdesk::MemberPanel* memberPanel;
    // Quick member search (hidden until "浏览会员"); its memberChosen(card)
    // is for the member lookup to show the member.
    frontdesk::QuickSearchPanel* Panel17;
    // Main menu items.
    QAction *N31, *N32, *N33, *N34, *N35;
    QAction *N25, *N26, *N27, *N28, *N29, *N30;
    QAction *N5, *N19, *N20, *N21, *N22, *N23;
    QAction *N10, *N24, *N38, *N39;
    QAction *N11, *N12, *N13, *N14, *N15;
    QAction *N8, *N1, *N9;
    // Tool panel.
    QWidget* Panel18;
    QToolButton *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6, *SpeedButton7, *SpeedButton8,
        *SpeedButton10, *SpeedButton9, *SpeedButton11;
    // Navigation and pages.
    NavigationBar* NavBar;
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5;
    // Launcher buttons (TabSheet2 … TabSheet5).
    QToolButton *SpeedButton12, *SpeedButton13, *SpeedButton14, *SpeedButton15, *SpeedButton16, *SpeedButton17;
    QToolButton *SpeedButton18, *SpeedButton19, *SpeedButton20, *SpeedButton21, *SpeedButton22, *SpeedButton23;
    QToolButton *SpeedButton24, *SpeedButton25, *SpeedButton26, *SpeedButton27, *SpeedButton28, *SpeedButton29;
    QToolButton *SpeedButton30, *SpeedButton31, *SpeedButton32, *SpeedButton33;
    QToolButton* SpeedButton34;   // 团课统计
    // Status bar: fixed text, operator, club.
    QStatusBar* StatusBar1;
    QLabel *StatusPanel1, *StatusPanel2, *StatusPanel3;

    // Windows opened from here.
    TuserinfoForm* userinfoForm;
    access::TreloginForm* reloginForm;
    access::TchangemmForm* changemmForm;
    access::TczszForm* czszForm;

    // Handlers with behaviour of their own.
    void SpeedButton1Click();   // coach button
    void SpeedButton2Click();   // locker button
    void N1Click();             // operator's manual

signals:
    // The operator confirmed leaving: run the exit with backup.
    void exitRequested();
    // An entry passed its check and is about to run its action.
    void entered(const QString& entry);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildToolPanel();
    QWidget* buildLauncherPage(const QString& title, const std::vector<std::pair<int, QString>>& buttons,
                               QWidget*& page);
    void buildMenu();
    void wirePanel();
    void setReadingOrder();
    void buildShortcuts();
    void showOperator();

    access::Session& session_;
    std::unique_ptr<reminders::SmsService> sms_;
    QHash<QString, Action> actions_;
    QString clubName_;
    bool leaving_ = false;
    bool loggedIn_ = false;
};

} // namespace velmo::app
