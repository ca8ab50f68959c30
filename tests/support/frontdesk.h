#pragma once
#include "frontdesk/memberpanel.h"
#include "frontdesk/memberpresenter.h"
#include "reminders/smsservice.h"
#include "support/fakegateway.h"
#include "support/fixtures.h"

#include <QByteArray>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmo::test {

// Fixture of the front-desk windows: DbTest plus a local fake SMS gateway named
// in the settings file (with the signature `smsSignature`, none when empty),
// the run's SMS service and a member panel, made in that order and torn down
// after the window the test made (reset it in TearDown before calling this
// class's TearDown). Previews left open are closed.
class FrontDeskTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The service logged in to the fake gateway (account "club01"), with
    // `overage` messages left.
    void logInSms(const QString& overage = QStringLiteral("50"));
    // A form field of the last request the gateway received, decoded from GBK.
    QString lastSmsField(const QByteArray& name) const;
    QString lastSmsContent() const { return lastSmsField("content"); }

    QString smsSignature = QStringLiteral("Velmo健身");
    std::unique_ptr<FakeGateway> fake;
    std::unique_ptr<reminders::SmsService> sms;
    std::unique_ptr<frontdesk::MemberPanel> panel;
};

// Puts `card` on display as a member deleted while on show: the member is
// added, shown by the presenter, then its row is removed behind its back.
void showDeletedMember(db::Connection& c, frontdesk::MemberPresenter& presenter, const QString& card);

// A control of the member panel by its object name ("BitBtn6", "DBGrid4",
// "N42"), the way tests reach every window's controls. Throws when the panel
// has none of that name and type, which fails the test.
template <class T = QPushButton>
T* panelControl(const frontdesk::MemberPanel& panel, const char* name) {
    T* c = panel.findChild<T*>(QString::fromLatin1(name));
    if (!c) throw std::runtime_error(std::string("the member panel has no ") + name);
    return c;
}
inline QLineEdit* cardBox(const frontdesk::MemberPanel& panel) { return panelControl<QLineEdit>(panel, "Edit1"); }

// The gateway's reply of a request that worked.
inline const QString kSmsOk = QStringLiteral("操作成功");

} // namespace velmo::test
