#include "app/mainform.h"

#include "platform/db/query.h"
#include "platform/ui/msg.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

namespace velmo::app {

TmainForm::TmainForm(access::Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName("mainForm");
    setWindowTitle(QStringLiteral("Velmo健身房管理系统"));
    auto* sys = menuBar()->addMenu(QStringLiteral("系统维护"));
    auto* quit = sys->addAction(QStringLiteral("退出系统"));
    quit->setObjectName("N9");
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void TmainForm::afterLogin() {
    db::Query q(session_.dm().mainADOC(), "select * from [用户信息]");
    const QString club = q.next() ? q.text("用户名称") : QString();
    setWindowTitle(QStringLiteral("Velmo健身房管理系统6.4版     用户名称：") + club);
    statusBar()->showMessage(QStringLiteral(" 操作人员：") + session_.operatorName());
    showMaximized();
}

void TmainForm::closeEvent(QCloseEvent* e) {
    if (leaving_) { e->accept(); return; }
    if (!ui::Msg::confirm(QStringLiteral("您确定退出本系统吗？"))) {
        e->ignore();
        return;
    }
    leaving_ = true;
    e->accept();
    emit exitRequested();
}

} // namespace velmo::app
