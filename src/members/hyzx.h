#pragma once
#include "platform/db/connection.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace velmo::members {

class MemberBlock;

// "会员注销": cancels a membership or restores a cancelled one.
class ThyzxForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyzxForm(db::Connection& c, QWidget* parent = nullptr);
    ~ThyzxForm() override;
    // Shown modally for the member `card`; true when the state was written.
    bool run(const QString& card);

    QLabel *Label1, *Label2, *Label3, *Label4;   // name, type, state, expiry
    QRadioButton *RadioButton1, *RadioButton2;   // 注销, 撤销注销
    QPushButton *BitBtn1, *BitBtn2;              // 确定, 取消
    void BitBtn1Click();

private:
    db::Connection& c_;
    std::unique_ptr<MemberBlock> block_;
    QString card_;
    bool done_ = false;
};

} // namespace velmo::members
