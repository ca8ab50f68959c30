/*
 * Checks the data layer's reads and writes of members, card types and settings rows against the
 * fixture's test database. Calls under data:: do the writing, and results are read back through
 * the matching data:: reader or straight from the table with member() or count(), so a mistake
 * shared by writer and reader can still show. Money is stored as whole cents and an invalid date
 * as null. Updates return the number of rows changed, and member changes are announced when the
 * outermost transaction commits.
 */
#include "data/cardtype.h"
#include "data/member.h"
#include "data/settingrows.h"
#include "data/words.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::test;

// Google Test finds this overload through QString's global namespace and then prints readable text
// when a comparison fails.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class Records : public DbTest {
protected:
    // The column name is joined into the SQL because an identifier cannot be bound as a parameter;
    // the card number is bound. The tests here pass literal column names.
    QVariant member(const QString& card, const QString& column) {
        return scalar("select [" + column + "] from [会员信息] where [会员卡号]=:k", {{"k", card}});
    }
};

TEST_F(Records, AMemberWrittenWholeReadsBackTheSame) {
    data::Member m;
    m.card = "M1";
    m.name = "张三";
    m.type = "月卡";
    m.mobile = "139";
    m.phone = "0571";
    m.joined = QDate(2026, 1, 5);
    m.opened = QDate(2026, 1, 6);     // expires stays invalid: no expiry
    m.state = data::words::kMemberUsable;
    m.password = "h";
    m.birthday = "03-08";
    m.gender = "女";
    m.coach = "王教练";
    m.locker = "G01";
    m.referrerCard = "R1";
    m.remarks = "a'b\"c";
    m.spent = Money::fromCents(12345);
    m.visits = 5'000'000'000;   // past 32 bits
    m.points = 7;
    // A negative balance must come back with its sign.
    m.balance = Money::fromCents(-50);
    m.remaining = 3;
    m.validDays = 30;
    m.price = Money::fromYuan(300);
    m.countLimited = true;
    data::insertMember(conn(), m);

    const auto r = data::readMember(conn(), "M1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, m.name);
    EXPECT_EQ(r->joined, m.joined);
    EXPECT_EQ(r->opened, m.opened);
    EXPECT_FALSE(r->hasExpiry());
    EXPECT_EQ(r->openedText, "2026-01-06");
    EXPECT_TRUE(member("M1", "到期日期").isNull());   // none, never an empty text
    EXPECT_EQ(r->remarks, m.remarks);
    EXPECT_EQ(r->spent, m.spent);
    EXPECT_EQ(r->visits, m.visits);
    EXPECT_EQ(r->balance, m.balance);
    EXPECT_EQ(r->price, m.price);
    EXPECT_TRUE(r->countLimited);
    EXPECT_EQ(r->referrerCard, "R1");
    EXPECT_TRUE(data::memberExists(conn(), "M1"));
    // Card numbers match by case: m1 does not find M1.
    EXPECT_FALSE(data::readMember(conn(), "m1"));
    EXPECT_FALSE(data::memberExists(conn(), "M2"));
}

TEST_F(Records, UpdatingAMemberSetsOnlyTheNamedColumns) {
    addMember(conn(), "M1", {{"会员姓名", "旧名"}, {"到期日期", "2026-12-31"}, {"有效次数", 4}});
    // The result is the number of rows changed. An invalid QDate clears the expiry to null, and
    // 1.50 yuan arrives in the column as 150. 有效次数 is not named, so it keeps its 4.
    EXPECT_EQ(data::updateMember(conn(), "M1", {{"会员姓名", "新名"}, {"到期日期", QDate()}, {"卡内余额",
                                                  QVariant::fromValue(Money::fromCents(150))}}), 1);
    EXPECT_EQ(member("M1", "会员姓名").toString(), "新名");
    EXPECT_TRUE(member("M1", "到期日期").isNull());
    EXPECT_EQ(member("M1", "卡内余额").toLongLong(), 150);
    EXPECT_EQ(member("M1", "有效次数").toLongLong(), 4);
    // A member gone changes nothing; an unknown column runs nothing at all.
    EXPECT_EQ(data::updateMember(conn(), "gone", {{"会员姓名", "x"}}), 0);
    // The second key would close the bracket and add an assignment of its own if it were pasted
    // into the SQL. The refusal covers the whole call: the valid first column is not written
    // either, as the name read next shows.
    EXPECT_THROW(data::updateMember(conn(), "M1", {{"会员姓名", "y"}, {"会员姓名]=1,[会员积分", 9}}), db::DbError);
    EXPECT_EQ(member("M1", "会员姓名").toString(), "新名");
    EXPECT_EQ(data::deleteMember(conn(), "M1"), 1);
    EXPECT_FALSE(data::memberExists(conn(), "M1"));
}

TEST_F(Records, AMemberWriteIsAnnouncedAtTheCommitAndNeverAfterARollback) {
    addMember(conn(), "M1");
    addMember(conn(), "M2");
    QStringList heard;
    // Without a context object the lambda runs directly inside the emitting call, so heard is
    // already filled when commit() or updateMember() returns.
    QObject::connect(dm.get(), &data::TqelvoDMForm::memberChanged, [&](const QString& card) { heard << card; });
    {
        db::Transaction t(conn());
        data::updateMember(conn(), "M1", {{"会员姓名", "甲"}});
        // updateMember has already noted M1. Noting it a second time still gives one announcement,
        // since the list after the commit holds M1 once.
        data::noteMemberChanged(conn(), "M1");
        {
            // A savepoint rolled back forgets its own notes only.
            db::Transaction inner(conn());
            // inner is not committed, so its destructor at the closing brace undoes this write and
            // drops the note of M2.
            data::updateMember(conn(), "M2", {{"会员姓名", "乙"}});
        }
        EXPECT_TRUE(heard.isEmpty()) << "nothing is announced before the commit";
        t.commit();
    }
    EXPECT_EQ(heard, QStringList{"M1"});
    heard.clear();
    try {
        db::Transaction t(conn());
        data::updateMember(conn(), "M2", {{"会员姓名", "丙"}});
        // Unwinding destroys t without a commit, which rolls the write back together with its
        // note.
        throw db::DbError("disk full");
    } catch (const db::DbError&) {
    }
    EXPECT_TRUE(heard.isEmpty());
    // A write outside a transaction is committed already: announced at once; a
    // member gone changes nothing and is not announced.
    data::updateMember(conn(), "M2", {{"会员姓名", "丁"}});
    data::updateMember(conn(), "gone", {{"会员姓名", "x"}});
    EXPECT_EQ(heard, QStringList{"M2"});
}

TEST_F(Records, CardTypesInCreationOrderAndTheirWrites) {
    addCardType(conn(), "月卡", {{"有效天数", 30}});
    addCardType(conn(), "A卡", {{"有效次数", 10}});
    data::CardType t;
    t.code = "003";
    t.name = "0卡";
    t.visits = 5;
    t.price = Money::fromCents(9950);
    t.discount = 0.85;
    t.hasWindow = true;
    t.windowKind = 1;
    t.time1 = "08:00";
    t.time2 = "20:00";
    t.points = 3;
    // The id is kept in t because the lookup and the removal further down address the row by it.
    t.id = data::insertCardType(conn(), t);
    // Sorted by name, 0卡 would come first; the expected order is the order of insertion.
    EXPECT_EQ(data::cardTypeNames(conn()), QStringList({"月卡", "A卡", "0卡"}));
    const auto all = data::cardTypes(conn());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_LT(all[0].id, all[1].id);
    const auto back = data::findCardType(conn(), "0卡");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, t.id);
    EXPECT_EQ(back->price, t.price);
    EXPECT_DOUBLE_EQ(back->discount, 0.85);
    // countLimited() follows from visits: 5 makes a count card, and after the update to 0 below
    // the same type has no limit.
    EXPECT_TRUE(back->countLimited());
    EXPECT_EQ(back->time2, "20:00");
    EXPECT_TRUE(data::cardTypeCodeTaken(conn(), "003"));
    EXPECT_TRUE(data::cardTypeNameTaken(conn(), "A卡"));
    EXPECT_FALSE(data::cardTypeNameTaken(conn(), "a卡"));

    t.visits = 0;
    EXPECT_EQ(data::updateCardType(conn(), t), 1);
    EXPECT_FALSE(data::cardTypeById(conn(), t.id)->countLimited());
    // Members refer to a type by its name. removeCardType does not itself refuse a type in use: it
    // returns 1 below while M1 still names 0卡, so a caller that wants to keep such types must ask
    // cardTypeInUse first.
    addMember(conn(), "M1", {{"会员类型", "0卡"}});
    EXPECT_TRUE(data::cardTypeInUse(conn(), "0卡"));
    EXPECT_EQ(data::removeCardType(conn(), t.id), 1);
    EXPECT_EQ(data::updateCardType(conn(), t), 0);   // gone meanwhile
    EXPECT_FALSE(data::findCardType(conn(), "0卡"));
}

TEST_F(Records, SettingsRowsReadAndSaveEvenWhenTheRowIsMissing) {
    // As shipped.
    EXPECT_EQ(data::readClubDetails(conn()).name, "健身俱乐部");
    EXPECT_EQ(data::readSmsSwitches(conn()), data::SmsSwitches{});

    data::OtherSettings o;
    o.referralRate = Money::fromYuan(100);
    o.saleRate = Money::fromCents(50);
    o.exchangePoints = 100;
    o.exchangeDays = 30;
    o.lockerLead = 3;
    o.memberLead = 7;
    o.birthdayLead = 2;
    o.dailyReminder = true;
    o.unattended = true;
    data::ClubDetails club{"阳光健身", "0571", "a@b.c", "w", "人民路'1'号"};
    const data::SmsSwitches sms{true, false, true};
    // The first pass saves over existing rows; the second deletes them first, so each save has to
    // create its row.
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "row missing" : "row present");
        if (missing)
            for (const char* t : {"其它设置", "短信设置", "用户信息"})
                db::Query::run(conn(), QStringLiteral("delete from [%1]").arg(QString::fromUtf8(t)));
        // A missing row reads as the defaults.
        if (missing) {
            EXPECT_EQ(data::readOtherSettings(conn()), data::OtherSettings{});
            EXPECT_EQ(data::readClubDetails(conn()), data::ClubDetails{});
        }
        data::saveOtherSettings(conn(), o);
        data::saveClubDetails(conn(), club);
        data::saveSmsSwitches(conn(), sms);
        EXPECT_EQ(data::readOtherSettings(conn()), o);
        EXPECT_EQ(data::readClubDetails(conn()), club);
        EXPECT_EQ(data::readSmsSwitches(conn()), sms);
        // Still one row each.
        for (const char* t : {"其它设置", "短信设置", "用户信息"}) EXPECT_EQ(count(QString::fromUtf8(t)), 1) << t;
        // The changed name makes the second pass save and compare a value the first one did not
        // write.
        club.name += "2";
    }
    // Only the settings tables, only their columns.
    EXPECT_THROW(data::saveSettingsRow(conn(), "会员信息", {{"会员姓名", "x"}}), db::DbError);
    EXPECT_THROW(data::saveSettingsRow(conn(), "短信设置", {{"消费", 1}}), db::DbError);
}

TEST_F(Records, AFailedSettingsSaveLeavesTheRowAsItWas) {
    db::Query::run(conn(), "delete from [短信设置]");
    // The hook is given the SQL text, and throwing from it acts as that statement failing. With
    // the row deleted above, the save has to go through this insert.
    conn().setFaultHook([](const QString& sql) {
        if (sql.startsWith("insert into [短信设置]")) throw db::DbError("disk I/O error");
    });
    EXPECT_THROW(data::saveSmsSwitches(conn(), {true, true, true}), db::DbError);
    conn().setFaultHook({});
    EXPECT_EQ(count("短信设置"), 0);
    // No transaction may stay open after the failure, or later writes on this connection would
    // join it and wait for its commit.
    EXPECT_FALSE(conn().inTransaction());
}

} // namespace
