#pragma once
#include "access/session.h"
#include "maintenance/windowparts.h"
#include "maintenance/ysgc.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

namespace velmo::maintenance {

// "恢复文件密码": the password a backup was made with, asked when the
// current database password does not open it.
class TbackupPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TbackupPasswordForm(QWidget* parent = nullptr);
    // The typed password; none on 取消 (an empty box is not accepted).
    std::optional<QString> ask();

    QLabel* Label1;    // what is asked and why
    QLineEdit* Edit1;
    QPushButton* BitBtn1;  // 确定
    QPushButton* BitBtn2;  // 取消
};

// "数据恢复": puts a backup file in place of the live database.
class TrestoreForm : public PathDialog {
    Q_OBJECT
public:
    // `frontDeskReset` runs after the database file was replaced (or the
    // connection re-opened): no member on display, the lists, the club name
    // and the switches re-read from the file now live.
    TrestoreForm(access::Session& s, TysgcForm& progress, std::function<void()> frontDeskReset,
                 QWidget* parent = nullptr);

    void BitBtn1Click();  // 恢复
    void BitBtn2Click();  // 选择文件

    QFileDialog* OpenDialog1;
    TbackupPasswordForm* passwordForm;

private:
    access::Session& session_;
    TysgcForm& progress_;
    std::function<void()> reset_;
};

} // namespace velmo::maintenance
