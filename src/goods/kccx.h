/*
 * Declares the stock query dialog: two text filters, a grid over its own dataset and a button
 * strip, with a second form for a single product's details. The session comes in through the
 * constructor.
 */
#pragma once
#include "access/session.h"
#include "goods/kcxxqk.h"
#include "platform/db/dataset.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace velmo::goods {

// "当前库存查询": the stock of every stock-tracked product.
class TkccxForm : public QDialog {
    Q_OBJECT
public:
    explicit TkccxForm(access::Session& session, QWidget* parent = nullptr);

    void run();
    void prepare();

    db::Dataset ADODS_kccx;
    QLineEdit* Edit1;   // 商品类别
    QLineEdit* Edit2;   // 商品名称
    QPushButton* BitBtn1;   // 查询
    QTableView* DBGrid1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;   // 查看明细, 打印, 导出, 退出
    TkcxxqkForm* kcxxqkForm;

    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void done(int r) override;

private:
    // Held by reference and not owned, so the session must outlive the dialog.
    access::Session& session_;
};

} // namespace velmo::goods
