#pragma once
#include "access/session.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::access {

// The current operator changes their own password.
class TchangemmForm : public QDialog {
    Q_OBJECT
public:
    explicit TchangemmForm(Session& s, QWidget* parent = nullptr);

    // Works on the operator current when it opens.
    void run();

    void FormShow();
    void BitBtn1Click();
    const QString& operatorName() const { return name_; }

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    Session& session_;
    QString name_;
};

} // namespace velmo::access
