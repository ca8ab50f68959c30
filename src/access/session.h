#pragma once
#include "data/qelvoDM.h"
#include "data/settings.h"
#include "platform/notice.h"

#include <QObject>
#include <QString>

namespace velmo::access {

// The current operator and the permission check every guarded entry point
// makes. Rights are read at the moment of the check, so a shift change or a
// newly ticked right applies at once.
class Session : public QObject {
    Q_OBJECT
public:
    // A refused check is told through `show` (the program passes the message boxes).
    Session(data::TqelvoDMForm& dm, ShowMessage show, QObject* parent = nullptr)
        : QObject(parent), dm_(dm), show_(std::move(show)) {}

    data::TqelvoDMForm& dm() { return dm_; }
    const QString& operatorName() const { return operator_; }
    void setOperator(const QString& name);
    // Which desk this program is (its shifts are its own); the settings file's by default.
    const QString& desk() const { return desk_; }
    void setDesk(const QString& desk) { desk_ = desk; }
    bool isSuperUser() const;

    // Allowed without a message (the super user always; others need a ticked row).
    bool allowed(const QString& function);
    // The check of an entry point: refused tells the function's refusal text
    // (error icon) and returns false.
    bool check(const QString& function);

signals:
    void operatorChanged(const QString& name);

private:
    data::TqelvoDMForm& dm_;
    ShowMessage show_;
    QString operator_;
    QString desk_ = data::AppSettings::deskName();
};

// The refusal text of a guarded function, as the administrator's table has it.
QString refusalText(const QString& function);

} // namespace velmo::access
