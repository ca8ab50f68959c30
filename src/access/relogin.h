#pragma once
#include "access/session.h"

#include <QDialog>

namespace velmo::access {

// Shift change: another operator takes over without restarting the program.
class TreloginForm : public QDialog {
    Q_OBJECT
public:
    explicit TreloginForm(Session& s, QWidget* parent = nullptr);

    // Fills the list and shows the window modally; true when the operator changed.
    bool run();

private:
    Session& session_;
    bool changed_ = false;
};

} // namespace velmo::access
