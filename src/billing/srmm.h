#pragma once
#include "platform/db/connection.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::billing {

// "请输入密码": the member's card password, asked before a sale, a return or
// a card change. It checks the typed text against the stored value (a hash,
// or a legacy plain value, then replaced by its hash) and stays open on a
// wrong one.
class TsrmmForm : public QDialog {
    Q_OBJECT
public:
    explicit TsrmmForm(db::Connection& c, QWidget* parent = nullptr);

    // True when `stored` is empty (no password) or the operator typed the
    // right one; false on "取消". The four texts are shown as given.
    bool ask(const QString& card, const QString& name, const QString& state, const QString& expires,
             const QString& stored);

    QLabel *Label5, *Label6, *Label7, *Label8;   // card, name, state, expiry
    QLineEdit* Edit1;
    QPushButton* BitBtn1;   // 确定
    QPushButton* BitBtn2;   // 取消

    void BitBtn1Click();

private:
    db::Connection& c_;
    QString card_, stored_;
};

} // namespace velmo::billing
