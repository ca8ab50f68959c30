#pragma once
#include "access/session.h"
#include "maintenance/ysgc.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::maintenance {

// "迁移到数据库服务器": the super user copies the club's file into an empty
// database on the server; this desk's settings file is pointed at it only
// when every table's rows and money sums matched. The copy runs beside the
// window, which shows the table being copied; after it the desk works on the
// server at once (`afterMove` re-reads the front desk), or, when it cannot,
// closes the file and ends the program (`stopProgram`) asking for a restart.
class TServerMoveForm : public QDialog {
    Q_OBJECT
public:
    static inline const QString kFunction = QStringLiteral("迁移到数据库服务器");
    TServerMoveForm(access::Session& s, TysgcForm& progress, std::function<void()> afterMove,
                    std::function<void()> stopProgram, QWidget* parent = nullptr);

    void run();
    void BitBtn1Click();  // 开始迁移

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;   // host, port, database, user, SSL mode
    QLabel* Label6;                                      // what the move will do / did
    QPushButton *BitBtn1, *BitBtn2;

private:
    access::Session& session_;
    TysgcForm& progress_;
    std::function<void()> afterMove_, stopProgram_;
};

} // namespace velmo::maintenance
