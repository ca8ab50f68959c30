#pragma once
#include "access/session.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::maintenance {

// "迁移到数据库服务器": the super user copies the club's file into an empty
// database on the server; this desk's settings file is pointed at it only
// when every table's rows and money sums matched.
class TServerMoveForm : public QDialog {
    Q_OBJECT
public:
    static inline const QString kFunction = QStringLiteral("迁移到数据库服务器");
    explicit TServerMoveForm(access::Session& s, QWidget* parent = nullptr);

    void run();
    void BitBtn1Click();  // 开始迁移

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;   // host, port, database, user, SSL mode
    QLabel* Label6;                                      // what the move will do / did
    QPushButton *BitBtn1, *BitBtn2;

private:
    access::Session& session_;
};

} // namespace velmo::maintenance
