#pragma once
#include "access/session.h"
#include "maintenance/ysgc.h"

#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace velmo::maintenance {

// "数据清理": empties the transaction tables, keeps the master data.
class TsjqlForm : public QDialog {
    Q_OBJECT
public:
    TsjqlForm(access::Session& s, TysgcForm& progress, std::function<void()> frontDeskReset,
              QWidget* parent = nullptr);

    void run();
    void BitBtn1Click();  // 开始清理
    void BitBtn2Click();  // 删除旧日志 (super user)

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    // The super user's removal of operation log rows older than SpinEdit1 years.
    QLabel* Label1;
    QSpinBox* SpinEdit1;
    QPushButton* BitBtn2;

private:
    access::Session& session_;
    TysgcForm& progress_;
    std::function<void()> reset_;
};

// The read-only note of a maintenance window: an empty first line, then the lines given.
QPlainTextEdit* makeNote(QWidget* parent, const QStringList& lines);

} // namespace velmo::maintenance
