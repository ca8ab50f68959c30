#pragma once
#include "access/operators.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace velmo::access {

// The operator list and password box a login asks with: "Label1" naming
// "ComboBox1" (a fixed list), "Label2" naming "Edit1" (shows stars).
struct LoginBoxes {
    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
};
LoginBoxes loginBoxes(QWidget* parent, const QString& operatorCaption, const QString& passwordCaption);

// After a password check of a login: true when it let the operator in.
// Otherwise shows why and puts the focus where the operator starts again: an
// operator gone leaves the list without a choice, a wrong password (told with
// `wrongPassword`) empties the box.
bool loginPassed(PasswordCheck r, QComboBox* operators, QLineEdit* password, const QString& wrongPassword);

} // namespace velmo::access
