#pragma once
#include "access/session.h"

#include <QDialog>

namespace velmo::access {

// Adds one operator (with a rights row for every function).
class TgzrysingleForm : public QDialog {
    Q_OBJECT
public:
    explicit TgzrysingleForm(Session& s, QWidget* parent = nullptr);

private:
    Session& session_;
};

} // namespace velmo::access
