#pragma once
#include "access/session.h"

#include <QMainWindow>

namespace velmo::app {

// The front-desk window. (Filled out with menus, pages and the member panel.)
class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainForm(access::Session& session, QWidget* parent = nullptr);
    // Steps after a successful login: caption, status bar, show maximised.
    void afterLogin();

signals:
    // The operator confirmed leaving: run the exit with backup.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    access::Session& session_;
    bool leaving_ = false;
};

} // namespace velmo::app
