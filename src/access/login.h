#pragma once
#include "access/session.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::access {

// Checks a typed password against an operator's stored one (a legacy plain
// value that checks is replaced by its hash). Returns false when the operator
// does not exist (`found` tells which).
bool checkOperatorPassword(data::TqelvoDMForm& dm, const QString& name, const QString& typed, bool* found);

// The login notice: the super user's initial password and the ask to change it.
QString loginNotice();

// The first window of the program: who is working.
class TLoginForm : public QWidget {
    Q_OBJECT
public:
    explicit TLoginForm(Session& session, QWidget* parent = nullptr);

    // Refills the operator list (creation and tests).
    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void ComboBox1Change();

    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QLabel* Panel2;

signals:
    void loggedIn();
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Session& session_;
};

} // namespace velmo::access
