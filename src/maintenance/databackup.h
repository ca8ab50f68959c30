#pragma once
#include "access/session.h"
#include "maintenance/selectdirecory.h"
#include "maintenance/ysgc.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::maintenance {

// "数据备份": a keyed copy of the database as "qlv.xqb" in a chosen folder.
class TbackupForm : public QDialog {
    Q_OBJECT
public:
    TbackupForm(access::Session& s, TysgcForm& progress, QWidget* parent = nullptr);

    // The menu entry after its permission check: the default folder, then the window.
    void run();

    void BitBtn1Click();  // 备份
    void BitBtn2Click();  // 选择路径

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn3;
    TselctdirectoryForm* selctdirectoryForm;

private:
    access::Session& session_;
    TysgcForm& progress_;
};

} // namespace velmo::maintenance
