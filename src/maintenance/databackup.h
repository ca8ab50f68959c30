#pragma once
#include "access/session.h"
#include "maintenance/selectdirecory.h"
#include "maintenance/windowparts.h"
#include "maintenance/ysgc.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::maintenance {

// "数据备份": a keyed copy of the database as "qlv.xqb" in a chosen folder.
class TbackupForm : public PathDialog {
    Q_OBJECT
public:
    TbackupForm(access::Session& s, TysgcForm& progress, QWidget* parent = nullptr);

    // As PathDialog::run; on a desk of the server the window says what the
    // backup is there (a dump of the server's database, not encrypted).
    void run();

    void BitBtn1Click();  // 备份
    void BitBtn2Click();  // 选择路径

    TselctdirectoryForm* selctdirectoryForm;
    QLabel* Label3;   // the note of a server's backup

private:
    access::Session& session_;
    TysgcForm& progress_;
};

} // namespace velmo::maintenance
