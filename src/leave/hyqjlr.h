#pragma once
#include "access/session.h"
#include "leave/leave.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>

namespace velmo::frontdesk { class TxzjsrForm; }

namespace velmo::leave {

// Who opened a leave dialog: the main window (the member on display) or the
// leave list.
enum class LeaveCaller { MainWindow, LeaveList };

// "会员请假": registers a leave for one member.
class ThyqjlrForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyqjlrForm(access::Session& session, QWidget* parent = nullptr);
    ~ThyqjlrForm() override;

    // For the member `card` on display; true when a leave was saved.
    bool runFromMainWindow(const QString& card);
    // From the leave list: no member until one is picked; `requery` reruns the
    // list after a save.
    bool runFromList(std::function<void()> requery);

    LeaveCaller caller() const { return caller_; }
    // Fills the member group from the member `card` as stored (false: not found).
    bool showMember(const QString& card);

    QLineEdit* Edit1;            // 会员卡号
    QToolButton* SpeedButton2;   // member picker (leave list only)
    QLabel *Label11, *Label12, *Label13, *Label14, *Label15;   // name, type, opened, expiry, state
    QDateEdit* DateEdit1;        // 开始时间
    QDateEdit* DateEdit2;        // 结束时间
    QLabel* Label16;             // 请假天数
    QLineEdit* Edit2;            // 备注信息
    QPushButton* BitBtn1;        // 保存
    QPushButton* BitBtn2;        // 退出

    void SpeedButton2Click();
    void DateEditChange();
    void BitBtn1Click();

    frontdesk::TxzjsrForm& picker() { return *picker_; }

private:
    bool open(LeaveCaller caller);
    void clearMember();
    access::Session& session_;
    std::unique_ptr<frontdesk::TxzjsrForm> picker_;
    LeaveCaller caller_ = LeaveCaller::MainWindow;
    std::function<void()> requery_;
    bool saved_ = false;
};

} // namespace velmo::leave
