#pragma once
#include "access/session.h"
#include "platform/db/dataset.h"
#include "reminders/smsservice.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <array>
#include <functional>

namespace velmo::reminders {

// The member list of the SMS and event-reminder windows: every column 70
// wide but a few, the locker, goals, visit terms, price and card password hidden.
void layoutMemberList(QTableView* grid, const db::Dataset& members);

// A label that reacts to a click like a link ("检查手机号").
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// "发送短信": gateway login and logout, the notification switches, one text to
// many numbers, and members chosen as recipients. Works on the run's SMS
// state (SmsService); the window itself keeps nothing between openings.
class TfsdxForm : public QDialog {
    Q_OBJECT
public:
    TfsdxForm(access::Session& session, SmsService& sms, QWidget* parent = nullptr);
    ~TfsdxForm() override;

    // The tool panel's "短信群发": boxes from the SMS state, active members
    // listed, the page "用户管理" in front; shown modally.
    void run();
    // The daily reminder's "短信": the same preparation with `numbers` as the
    // recipients (empty ones skipped) and the page "自定义号码发送短信" in front.
    void runToNumbers(const QStringList& numbers);

    // The advanced member query: opens with every criterion cleared and
    // filters the list it is given. Set by the members subsystem; while it is
    // unset, "综合查询" is disabled.
    using AdvancedQuery = std::function<void(db::Dataset& members)>;
    void setAdvancedQuery(AdvancedQuery query);

    // --- handlers ---
    void BitBtn3Click();    // 查询
    void BitBtn4Click();    // 高级查询: the menu at the mouse cursor
    void N1Click();         // 显示所有有手机号的会员
    void N2Click();         // 显示当天生日的会员
    void N3Click();         // 综合查询
    void BitBtn5Click();    // 发送短信 (members): their mobiles into the recipients
    void CheckBox4Click();  // 显示禁用会员
    void Label2Click();     // 检查手机号
    void BitBtn2Click();    // 发送短信 (send page)
    void BitBtn19Click();   // 登录
    void BitBtn20Click();   // 注销
    void BitBtn1Click();    // 保存
    // Leaving: filter removed, list closed, signature kept.
    void FormClose();

    // The status bar texts from the SMS state.
    void showStatus();
    void layoutGrid();

    db::Dataset ADODS_hyxx;   // data::memberListSql()

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    // Page "给会员发送短信".
    QLineEdit* Edit4;
    QPushButton *BitBtn3, *BitBtn4, *BitBtn5;
    QCheckBox* CheckBox4;
    QTableView* DBGrid1;
    QMenu* PopupMenu1;
    QAction *N1, *N2, *N3;
    // Page "自定义号码发送短信".
    QPlainTextEdit* Memo1;
    ClickLabel* Label2;
    QPlainTextEdit* Memo2;
    QLineEdit* Edit3;
    QPushButton* BitBtn2;
    // Page "用户管理".
    QLineEdit *Edit1, *Edit2;
    QPushButton *BitBtn19, *BitBtn20;
    QLabel* Label18;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3;
    QCheckBox* CheckBox5;   // 团课短信
    QPushButton* BitBtn1;
    // Login state, account, messages left, and an empty panel.
    QStatusBar* StatusBar1;
    std::array<QLabel*, 4> StatusPanels{};

private:
    // The parts of the constructor, in the order it runs them.
    void buildMembersPage();
    void buildNumbersPage();
    void buildAccountPage();
    void buildStatusBar();
    void connectHandlers();
    void prepare();
    void showActiveMembers();
    void showOutcome(const SmsOutcome& o);
    void focus(SmsOutcome::Field f);
    void busy(bool on);

    access::Session& session_;
    SmsService& sms_;
    AdvancedQuery advancedQuery_;
    bool waitCursor_ = false;
};

} // namespace velmo::reminders
