#pragma once
#include "access/session.h"
#include "maintenance/ysgc.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace velmo::maintenance {

// "数据压缩": rewrites the database file compacted.
class TsjysForm : public QDialog {
    Q_OBJECT
public:
    TsjysForm(access::Session& s, TysgcForm& progress, std::function<void()> frontDeskReset,
              QWidget* parent = nullptr);

    void run();
    void BitBtn1Click();  // 开始压缩

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;

private:
    access::Session& session_;
    TysgcForm& progress_;
    std::function<void()> reset_;
    QString fileNote_;   // what Memo1 says on a desk of the file
};

} // namespace velmo::maintenance
