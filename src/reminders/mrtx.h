#pragma once
#include "access/session.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <array>
#include <functional>

namespace velmo::reminders {

// "每日提醒": the day's expiries, lockers, birthdays and reminders, gathered
// afresh at every opening, with a text to the listed members.
class TmrtxForm : public QDialog {
    Q_OBJECT
public:
    // `sendTo` opens the SMS window on its page of typed numbers with these
    // numbers as the recipients.
    using SendTo = std::function<void(const QStringList& numbers)>;
    TmrtxForm(access::Session& session, SendTo sendTo, QWidget* parent = nullptr);
    enum class Origin { ToolButton, Login };
    void run(Origin origin);

    QLabel* Image1;
    QTimer* Timer1;
    QTabWidget* PageControl1;
    std::array<QTableView*, 4> grids{};   // DBGrid1 … DBGrid4
    QCheckBox* CheckBox1;
    QPushButton *BitBtn3, *BitBtn1;   // 短信, 关闭

    void Timer1Timer();
    void BitBtn3Click();
    void BitBtn1Click();

private:
    access::Session& session_;
    SendTo sendTo_;
};

} // namespace velmo::reminders
