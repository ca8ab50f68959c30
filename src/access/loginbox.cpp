/*
 * Holds what a login window needs besides its layout: building the operator list and password box,
 * and reacting to a password check. The caller places the widgets and supplies the wrong-password
 * text.
 */
#include "access/loginbox.h"

#include "access/passwordedit.h"
#include "platform/ui/msg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace velmo::access {

LoginBoxes loginBoxes(QWidget* parent, const QString& operatorCaption, const QString& passwordCaption) {
    // The widgets are children of `parent`, which deletes them; the struct only carries pointers.
    LoginBoxes b;
    b.Label1 = new QLabel(operatorCaption, parent);
    b.Label1->setObjectName("Label1");
    b.ComboBox1 = new QComboBox(parent);
    b.ComboBox1->setObjectName("ComboBox1");
    b.ComboBox1->setEditable(false);
    b.Label2 = new QLabel(passwordCaption, parent);
    b.Label2->setObjectName("Label2");
    b.Edit1 = new QLineEdit(parent);
    b.Edit1->setObjectName("Edit1");
    maskWithStars(b.Edit1);
    b.Label1->setBuddy(b.ComboBox1);
    b.Label2->setBuddy(b.Edit1);
    return b;
}

bool loginPassed(PasswordCheck r, QComboBox* operators, QLineEdit* password, const QString& wrongPassword) {
    switch (r) {
    case PasswordCheck::NoSuchOperator:
        ui::Msg::error(QStringLiteral("查无此人！"));
        // Index -1 leaves no name selected, so the list no longer shows the operator that was not
        // found.
        operators->setCurrentIndex(-1);
        operators->setFocus();
        return false;
    case PasswordCheck::Wrong:
        ui::Msg::error(wrongPassword);
        // The operator stays chosen, so only the password is typed again.
        password->clear();
        password->setFocus();
        return false;
    case PasswordCheck::Ok:
        break;
    }
    return true;
}

} // namespace velmo::access
