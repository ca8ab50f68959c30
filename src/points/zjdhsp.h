#pragma once
#include "platform/db/connection.h"
#include "platform/ui/numberedit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace velmo::points {

// "增加兑换商品": the quantity of one product for the exchange basket.
class TzjdhspForm : public QDialog {
    Q_OBJECT
public:
    explicit TzjdhspForm(db::Connection& c, QWidget* parent = nullptr);
    // Shows the product; on "确定" appends the line to the basket and returns
    // its points (at most `available`); nothing when cancelled.
    std::optional<qint64> run(const QString& code, const QString& name, qint64 perUnit, qint64 available);

    QLabel *Label5, *Label6;   // 商品编号, 商品名称
    ui::CountEdit* Edit1;      // 兑换数量
    QLineEdit* Edit2;          // 所需积分 (read-only)
    QLineEdit* Edit3;          // 备注
    QPushButton *BitBtn1, *BitBtn2;

    void Edit1Change();
    void BitBtn1Click();

private:
    db::Connection& c_;
    qint64 perUnit_ = 0, available_ = 0;
    std::optional<qint64> added_;
};

} // namespace velmo::points
