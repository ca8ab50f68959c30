#pragma once
#include "access/session.h"
#include "points/jfdhhj.h"
#include "points/zjdhsp.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace velmo::frontdesk { class MemberPanel; }

namespace velmo::points {

// "兑换商品": the exchange basket of the member on display. Points and stock
// change only at "保存", in one transaction; "退出" drops the basket.
class TdhspForm : public QDialog {
    Q_OBJECT
public:
    explicit TdhspForm(access::Session& session, QWidget* parent = nullptr);
    // For the member `card` as stored now; true when the basket was committed.
    // A member who no longer exists gives "会员卡号不存在！".
    bool run(const QString& card);

    qint64 available() const { return available_; }
    TzjdhspForm& quantityForm() { return *quantity_; }
    TjfdhhjForm& membershipForm() { return *membership_; }

    QLabel *Label5, *Label6, *Label7, *Label8;   // 卡号, 姓名, 积分, 类型
    QLineEdit* Edit1;                            // 商品编号或名称
    QPushButton* BitBtn1;                        // 增加
    QTableView* DBGrid1;                         // exchangeable goods
    QTableView* DBGrid2;                         // the basket
    QPushButton *BitBtn2, *BitBtn3, *BitBtn4;    // 删除, 保存, 退出

    void Edit1Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

private:
    void showAvailable();
    void layoutGrids();
    access::Session& session_;
    TzjdhspForm* quantity_;
    TjfdhhjForm* membership_;
    QString card_;
    qint64 available_ = 0;
    QDate opened_, expires_;
    bool committed_ = false;
};

// The member panel's "增加商品" (BitBtn11) and "删除商品" (BitBtn12).
class ExchangeDesk : public QObject {
    Q_OBJECT
public:
    ExchangeDesk(access::Session& session, frontdesk::MemberPanel& panel, TdhspForm* window,
                 QObject* parent = nullptr);
    void BitBtn11Click();
    void BitBtn12Click();
private:
    access::Session& session_;
    frontdesk::MemberPanel& panel_;
    TdhspForm* window_;
};

} // namespace velmo::points
