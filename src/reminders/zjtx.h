#pragma once
#include "access/session.h"
#include "reminders/eventreminders.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace velmo::reminders {

// Who opened the dialog: the window "事件提醒" (1) or the member panel (2).
enum class ReminderOpener { Window = 1, MemberPanel = 2 };

// "增加提醒": adds or edits one reminder of a member.
class TzjtxForm : public QDialog {
    Q_OBJECT
public:
    explicit TzjtxForm(access::Session& session, QWidget* parent = nullptr);
    // Adding for the member; true when saved.
    bool runAdd(const QString& card, const QString& name, const QString& memberType, ReminderOpener opener);
    // Editing the stored reminder: its controls filled from 提醒时间 by position.
    bool runEdit(qint64 id, const QString& card, const QString& name, const QString& memberType, int type,
                 const QString& when, const QString& content);

    QLabel *Label3, *Label4;          // 会员卡号, 会员姓名
    QComboBox* ComboBox1;             // 提醒类型
    QStackedWidget* TimePages;        // the time controls of each type
    QDateEdit* DateEdit1;
    QLineEdit *MaskEdit1, *MaskEdit2, *MaskEdit3, *MaskEdit4;
    QComboBox *ComboBox2, *ComboBox3, *ComboBox4;   // 每月 day; 每年 month, day
    QPlainTextEdit* Memo1;
    QPushButton *BitBtn1, *BitBtn2;

    void ComboBox1Change();
    void BitBtn1Click();

private:
    bool open(ReminderOpener opener);
    void resetTimes();
    access::Session& session_;
    bool adding_ = true;
    qint64 id_ = 0;
    QString memberType_;
    ReminderOpener opener_ = ReminderOpener::Window;
    bool saved_ = false;
};

} // namespace velmo::reminders
