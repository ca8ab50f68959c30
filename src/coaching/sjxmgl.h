#pragma once
#include "access/session.h"
#include "platform/db/dataset.h"

#include <QDialog>
#include <QTableView>
#include <QToolButton>

namespace velmo::coaching {

class TsjxmForm;

// "私教项目管理": the coaching items with add, edit and delete.
class TsjxmglForm : public QDialog {
    Q_OBJECT
public:
    explicit TsjxmglForm(access::Session& session, QWidget* parent = nullptr);

    // Opens the item list and runs the window modally; the list is closed after.
    void run();

    db::Dataset ADODS_sjxm;        // select * from [私教项目]
    QToolButton* SpeedButton1;     // 添加
    QToolButton* SpeedButton2;     // 修改
    QToolButton* SpeedButton3;     // 删除
    QToolButton* SpeedButton4;     // 退出
    QTableView* DBGrid1;
    TsjxmForm* sjxmForm;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void DBGrid1DblClick() { SpeedButton2Click(); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void reopenAt(const QString& number, int fallbackRow = 0);
    int currentRow() const;
    access::Session& session_;
};

} // namespace velmo::coaching
