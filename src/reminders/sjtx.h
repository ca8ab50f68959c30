#pragma once
#include "access/session.h"
#include "platform/db/dataset.h"
#include "platform/ui/numberedit.h"
#include "reminders/eventreminders.h"
#include "reminders/zjtx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

namespace velmo::reminders {

// "事件提醒": the reminders of a chosen member ("提醒设置") and the search
// over every kind of reminder with its report ("提醒查询").
class TsjtxForm : public QDialog {
    Q_OBJECT
public:
    TsjtxForm(access::Session& session, TzjtxForm* editor, QWidget* parent = nullptr);
    void run();

    // The advanced member query: it filters the member list it is given.
    // Unset, "高级查询" is disabled.
    using AdvancedQuery = std::function<void(db::Dataset& members)>;
    void setAdvancedQuery(AdvancedQuery q);

    db::Dataset ADODS_hyxx;     // data::memberListSql()
    db::Dataset ADODS_sjtx;     // select * from [事件提醒], filtered to one member
    db::Dataset ADODS_tmpsjtx;  // the query page's list (runReminderQuery)

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    // 提醒设置
    QTreeWidget* TreeView1;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;                     // 查询
    QToolButton *SpeedButton1, *SpeedButton3; // 高级查询, 退出
    QTableView* DBGrid1;
    QPushButton *BitBtn2, *BitBtn3, *BitBtn4; // 添加, 修改, 删除提醒
    QTableView* DBGrid2;
    // 提醒查询
    QComboBox* ComboBox1;
    QStackedWidget* Limits;
    QDateEdit *DateEdit1, *DateEdit2, *DateEdit3, *DateEdit4;
    ui::CountEdit *Edit2, *Edit3, *Edit4;
    QLineEdit *MaskEdit1, *MaskEdit2;
    QComboBox *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6, *ComboBox7;
    QPushButton *BitBtn5, *BitBtn6, *BitBtn7; // 查询, 打印, 退出
    QTableView* DBGrid3;

    void TreeView1MouseDown(QTreeWidgetItem* item);
    void BitBtn1Click();
    void SpeedButton1Click();
    void DBGrid1CellClick();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void ComboBox1Change();
    void BitBtn5Click();
    void BitBtn6Click();

private:
    void buildTree();
    void layoutGrids();
    void showRemindersOf(int memberRow);
    void followFirstMember();
    access::Session& session_;
    TzjtxForm* editor_;
    AdvancedQuery advanced_;
    QString kindQueried_;
};

// The member panel's "增加提醒" (BitBtn9) and "删除提醒" (BitBtn10) for the
// member on display (`card`, empty: none); `record` is the row of the
// member's reminder list (ADODS_hytx) the panel's cursor is on, -1 for none.
class ReminderDesk : public QObject {
    Q_OBJECT
public:
    ReminderDesk(access::Session& session, TzjtxForm* editor, QObject* parent = nullptr);
    void BitBtn9Click(const QString& card);
    void BitBtn10Click(const QString& card, int record);
private:
    access::Session& session_;
    TzjtxForm* editor_;
};

} // namespace velmo::reminders
