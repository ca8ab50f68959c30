#pragma once
#include "access/session.h"
#include "leave/hyqjlr.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace velmo::leave {

// "会员销假": ends a running leave early.
class ThyxjForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyxjForm(access::Session& session, QWidget* parent = nullptr);

    // For the leave `row` (re-read by the caller); true when the return was saved.
    bool run(const LeaveRow& row, LeaveCaller caller);
    LeaveCaller caller() const { return caller_; }
    qint64 leaveId() const { return id_; }

    QLabel* Label9;              // 会员卡号
    QLabel *Label11, *Label12, *Label13, *Label14, *Label15;   // name, type, opened, expiry, state
    QLabel* Label16;             // 开始时间
    QLabel* Label17;             // 结束时间
    QDateEdit* DateEdit1;        // 销假时间
    QPushButton* BitBtn1;        // 保存
    QPushButton* BitBtn2;        // 退出

    void BitBtn1Click();

private:
    access::Session& session_;
    LeaveCaller caller_ = LeaveCaller::MainWindow;
    qint64 id_ = 0;
    QString card_;
    bool saved_ = false;
};

} // namespace velmo::leave
