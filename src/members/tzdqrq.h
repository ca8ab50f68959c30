#pragma once
#include "members/register.h"
#include "platform/db/connection.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/numberedit.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::members {

// "调整其它信息": corrects expiry, points and remaining visits, leaving an
// audit row in [会员充值].
class TtzdqrqForm : public QDialog {
    Q_OBJECT
public:
    TtzdqrqForm(db::Connection& c, QString operatorName, QWidget* parent = nullptr);
    void setOperator(const QString& name) { operator_ = name; }
    // Checks, then shown modally; true when the member was written.
    bool run(const QString& card);

    ui::OptionalDateEdit* DateEdit1;   // 到期日期
    ui::CountEdit* Edit1;              // 会员积分
    ui::CountEdit* Edit2;              // 有效次数
    QLineEdit* Edit3;                  // 备注信息
    QPushButton *BitBtn1, *BitBtn2;
    void BitBtn1Click();

private:
    db::Connection& c_;
    QString operator_, card_;
    CorrectionShown shown_;   // the boxes as they opened
    bool done_ = false;
};

} // namespace velmo::members
