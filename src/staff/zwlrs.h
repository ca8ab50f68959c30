#pragma once
#include "access/session.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::staff {

// "增加职务": one new position name.
class TzwlrsForm : public QDialog {
    Q_OBJECT
public:
    explicit TzwlrsForm(access::Session& session, QWidget* parent = nullptr);

    // Clears the name and shows the dialog; Accepted when a position was added.
    int run();
    // The counter of the position the last "保存" added.
    qint64 addedId() const { return addedId_; }

    void BitBtn1Click();  // 保存
    void BitBtn2Click();  // 取消

    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    access::Session& session_;
    qint64 addedId_ = 0;
};

} // namespace velmo::staff
