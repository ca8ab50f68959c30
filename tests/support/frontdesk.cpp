/*
 * Adds a fake SMS gateway, the SMS service and the member panel to the database fixture. SetUp
 * writes the gateway's address to the settings file before creating the service, and TearDown
 * removes these parts before the database they use.
 */
#include "support/frontdesk.h"

#include "data/settings.h"
#include "platform/net/gbk.h"
#include "support/previews.h"

#include <QSettings>

namespace velmo::test {

void FrontDeskTest::SetUp() {
    DbTest::SetUp();
    fake = std::make_unique<FakeGateway>();
    QSettings ini(data::AppPaths::iniFile(), QSettings::IniFormat);
    ini.setValue("qelvo/url", fake->url());
    if (!smsSignature.isEmpty()) ini.setValue("qelvo/sign", smsSignature);
    // Writes the settings out now, so that a separate reader of the file finds them.
    ini.sync();
    sms = std::make_unique<reminders::SmsService>(*dm, ui::showMessage);
    panel = std::make_unique<frontdesk::MemberPanel>(*dm);
}

void FrontDeskTest::TearDown() {
    closePreviews();
    panel.reset();
    sms.reset();
    fake.reset();
    DbTest::TearDown();
}

void showDeletedMember(db::Connection& c, frontdesk::MemberPresenter& presenter, const QString& card) {
    addMember(c, card);
    presenter.showMember(card);
    db::Query::run(c, "delete from [会员信息] where [会员卡号]=:k", {{"k", card}});
}

void FrontDeskTest::logInSms(const QString& overage) {
    // The reply must be queued before login sends its request. A failed ASSERT_TRUE leaves only
    // this helper, and the caller runs on.
    fake->push(ScriptedReply::xml(kSmsOk, overage));
    ASSERT_TRUE(sms->login("club01", "pw").ok());
}

QString FrontDeskTest::lastSmsField(const QByteArray& name) const {
    // The "=" in the prefix keeps a longer field name from matching. For content=%C4%E3 the two
    // escaped bytes decode as GBK to 你; an absent field gives an empty string.
    for (const QByteArray& f : fake->last().body.split('&'))
        if (f.startsWith(name + "=")) return net::fromGbk(QByteArray::fromPercentEncoding(f.mid(name.size() + 1)));
    return {};
}

} // namespace velmo::test
