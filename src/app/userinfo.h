#pragma once
#include "data/qelvoDM.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::app {

// The club's own details (`用户信息`): the name receipts and the main
// window's caption show, and the contact lines of receipts.
class TuserinfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TuserinfoForm(data::TqelvoDMForm& dm, QWidget* parent = nullptr);

    // Loads the stored details and shows the dialog modally.
    void run();
    void FormShow();
    void BitBtn1Click();

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QPushButton* BitBtn1;   // "确定"
    QPushButton* BitBtn2;   // "取消"

signals:
    // The details were written; `name` is the trimmed club name.
    void saved(const QString& name);

private:
    data::TqelvoDMForm& dm_;
};

} // namespace velmo::app
