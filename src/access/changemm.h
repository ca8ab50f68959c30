#pragma once
#include "access/session.h"

#include <QDialog>

namespace velmo::access {

// The current operator changes their own password.
class TchangemmForm : public QDialog {
    Q_OBJECT
public:
    explicit TchangemmForm(Session& s, QWidget* parent = nullptr);

    void run();

private:
    Session& session_;
};

} // namespace velmo::access
