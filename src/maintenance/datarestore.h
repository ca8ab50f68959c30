#pragma once
#include "access/session.h"
#include "maintenance/windowparts.h"
#include "maintenance/ysgc.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace velmo::maintenance {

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

private:
    access::Session& session_;
    TysgcForm& progress_;
    std::function<void()> reset_;
};

} // namespace velmo::maintenance
