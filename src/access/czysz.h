#pragma once
#include "access/session.h"

#include <QDialog>

namespace velmo::access {

// Operators and their rights. The caller has already checked "操作权限".
class TczszForm : public QDialog {
    Q_OBJECT
public:
    explicit TczszForm(Session& s, QWidget* parent = nullptr);

    void run();

private:
    Session& session_;
};

} // namespace velmo::access
