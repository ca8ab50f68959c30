#pragma once
#include "access/session.h"
#include "platform/db/dataset.h"

#include <QDialog>
#include <QPushButton>
#include <QTableView>

namespace velmo::coaching {

// "选择教练": sets the member's fitness coach (会员信息.健身教练) from the
// active coaches.
class TxzjlForm : public QDialog {
    Q_OBJECT
public:
    explicit TxzjlForm(access::Session& session, QWidget* parent = nullptr);

    // Opens the coaches and runs the picker for the member `card`. True when
    // a coach was written; the member panel re-reads itself.
    bool run(const QString& card);
    const QString& card() const { return card_; }

    db::Dataset ADODS_jlxx;   // [姓名],[职务],[状态],[备注] of the coaches
    QTableView* DBGrid1;
    QPushButton* BitBtn1;     // 选中 (also a double click)
    QPushButton* BitBtn2;     // 取消

    void BitBtn1Click();
    void DBGrid1DblClick() { BitBtn1Click(); }

private:
    access::Session& session_;
    QString card_;
    bool saved_ = false;
};

} // namespace velmo::coaching
