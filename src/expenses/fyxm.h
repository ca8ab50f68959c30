#pragma once
#include "access/session.h"
#include "platform/db/dataset.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace velmo::expenses {

// "支出项目": the expense items, added and deleted by name.
class TfyxmForm : public QDialog {
    Q_OBJECT
public:
    explicit TfyxmForm(access::Session& session, QWidget* parent = nullptr);
    void run();

    QLineEdit *Edit1, *Edit2;   // 类型名称, 附加说明
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;   // 增加, 删除, 退出
    QTableView* DBGrid1;
    db::Dataset ADODS_fyxm;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void done(int r) override;

private:
    void reopen();
    access::Session& session_;
};

} // namespace velmo::expenses
