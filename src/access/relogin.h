#pragma once
#include "access/session.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::access {

// Shift change: another operator takes over the running program.
class TreloginForm : public QDialog {
    Q_OBJECT
public:
    explicit TreloginForm(Session& s, QWidget* parent = nullptr);

    // Fills the list and shows the window modally; true after a successful
    // shift change (the session then holds the new operator).
    bool run();

    void FormShow();
    void BitBtn1Click();

    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    Session& session_;
    bool changed_ = false;
};

} // namespace velmo::access
