#pragma once
#include "access/session.h"
#include "maintenance/dbmaintenance.h"
#include "maintenance/ysgc.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::maintenance {

// "更改数据库密码": the super user gives the database file a new password;
// the settings file then holds it.
class TsjkmmForm : public QDialog {
    Q_OBJECT
public:
    // `settings` reach where the password is kept; by default the program's settings file.
    TsjkmmForm(access::Session& s, TysgcForm& progress, QWidget* parent = nullptr,
               PasswordSettings settings = settingsFilePasswords());

    // Super user only; others get the refusal and nothing opens.
    void run();
    void BitBtn1Click();

    static inline const QString kFunction = QStringLiteral("更改数据库密码");

    QLabel* Label1;
    QLineEdit* Edit1;  // current password
    QLabel* Label2;
    QLineEdit* Edit2;  // new password
    QLabel* Label3;
    QLineEdit* Edit3;  // new password again
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void clearBoxes();
    access::Session& session_;
    TysgcForm& progress_;
    PasswordSettings settings_;
};

} // namespace velmo::maintenance
