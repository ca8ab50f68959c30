/*
 * Tests operator accounts against a real test database: checking and changing passwords, adding
 * and deleting operators, editing their rights, and the permission check of the session. The tests
 * call the access functions and then read the tables with plain SQL, so a wrong stored value shows
 * even when the return value is right. Failures inside a transaction are provoked with a fault
 * hook on the connection, which throws on a chosen statement. The session tests then switch the
 * current operator and compare its answers and messages with the stored rights.
 */
#include "access/operators.h"
#include "access/session.h"
#include "platform/password.h"
#include "support/fixtures.h"

using namespace velmo;
using namespace velmo::access;

namespace {

// The helpers bypass the functions under test: they write and read the two operator tables
// directly, which allows states that addOperator would not produce, such as a plain-text password.
class Operators : public test::DbTest {
protected:
    // An operator as older data holds it: the password in plain text, no rights rows.
    void legacyOperator(const QString& name, const QString& plain) {
        test::insertRow(conn(), "操作人员", {{"操作人员", name}, {"操作密码", plain}});
    }
    QString stored(const QString& name) {
        return scalar("select [操作密码] from [操作人员] where [操作人员]=:n", {{"n", name}}).toString();
    }
    int rightsRows(const QString& name) {
        return scalar("select count(*) from [工作人员操作权限] where [操作人员]=:n", {{"n", name}}).toInt();
    }
    // A plain update, so it changes nothing when the operator has no row for that function; the
    // operator must have been added with addOperator first.
    void tick(const QString& name, const QString& function, bool on = true) {
        Query::run(conn(), "update [工作人员操作权限] set [操作权限]=:v where [操作人员]=:n and [系统功能名称]=:f",
                   {{"v", on}, {"n", name}, {"f", function}});
    }
    using Query = db::Query;
};

// A trailing blank is enough to make the check fail, and an unknown name has a result of its own,
// distinct from a wrong password.
TEST_F(Operators, NewDatabaseHoldsTheSuperUserHashedWithTheInitialPassword) {
    EXPECT_TRUE(password::isHash(stored(data::kSuperUser)));
    EXPECT_EQ(verifyPassword(conn(), data::kSuperUser, "8888"), PasswordCheck::Ok);
    EXPECT_EQ(verifyPassword(conn(), data::kSuperUser, "8888 "), PasswordCheck::Wrong);
    EXPECT_EQ(verifyPassword(conn(), "nobody", "8888"), PasswordCheck::NoSuchOperator);
}

TEST_F(Operators, LegacyPlainValueChecksOnlyAsTypedAndIsThenReplacedByItsHash) {
    struct Case { QString plain, typed; PasswordCheck want; };
    const std::vector<Case> cases = {
        {"", "", PasswordCheck::Ok},            // an empty plain password, empty field
        {"", " ", PasswordCheck::Wrong},
        {"8888", "8888", PasswordCheck::Ok},
        {"8888", " 8888", PasswordCheck::Wrong}, // never trimmed at login
        {"Abc", "abc", PasswordCheck::Wrong},    // case counts
        {" pw ", " pw ", PasswordCheck::Ok},
        {"$argon2id$broken", "$argon2id$broken", PasswordCheck::Wrong},  // not a plain value
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each case gets an operator of its own, 旧0 to 旧6, because a successful check rewrites the
        // stored value and would spoil the starting point of the next case.
        const QString name = QStringLiteral("旧%1").arg(i++);
        legacyOperator(name, c.plain);
        EXPECT_EQ(verifyPassword(conn(), name, c.typed), c.want) << name.toStdString();
        // The first successful check has already replaced the plain value, so the checks below run
        // against the hash. The added "x" shows that the replacement did not loosen the
        // comparison.
        if (c.want == PasswordCheck::Ok) {
            EXPECT_TRUE(password::isHash(stored(name))) << name.toStdString();
            EXPECT_EQ(verifyPassword(conn(), name, c.typed), PasswordCheck::Ok);  // the hash checks the same text
            EXPECT_EQ(verifyPassword(conn(), name, c.typed + "x"), PasswordCheck::Wrong);
        } else {
            EXPECT_EQ(stored(name), c.plain) << "a failed check changes nothing";
        }
    }
    // No value at all counts as the empty password.
    test::insertRow(conn(), "操作人员", {{"操作人员", "空"}, {"操作密码", QVariant()}});
    // The wrong attempt comes first, while the value is still null; after the successful one a
    // hash is stored and the null case could no longer be tried.
    EXPECT_EQ(verifyPassword(conn(), "空", "x"), PasswordCheck::Wrong);
    EXPECT_EQ(verifyPassword(conn(), "空", ""), PasswordCheck::Ok);
    EXPECT_TRUE(password::isHash(stored("空")));
}

TEST_F(Operators, ChangingThePasswordStoresTheTrimmedNewOneHashed) {
    struct Case { QString old, fresh, confirm; PasswordChange want; };
    const std::vector<Case> refused = {
        {"8888", "", "", PasswordChange::NewEmpty},
        {"8888", "   ", "   ", PasswordChange::NewEmpty},
        {"8888", "abcd", "abce", PasswordChange::Mismatch},
        {"8887", "abcd", "abcd", PasswordChange::OldWrong},
        {" 8888", "abcd", "abcd", PasswordChange::OldWrong},  // the old one as typed
    };
    // Taken once before the loop: none of the refusals may touch the stored hash, not even one
    // found after the new password passed its own checks.
    const QString before = stored(data::kSuperUser);
    for (const auto& c : refused) {
        EXPECT_EQ(changePassword(conn(), data::kSuperUser, c.old, c.fresh, c.confirm), c.want);
        EXPECT_EQ(stored(data::kSuperUser), before);
    }
    EXPECT_FALSE(messageOf(PasswordChange::Mismatch).isEmpty());

    // Surrounding blanks of the new password (and of its confirmation) are dropped.
    EXPECT_EQ(changePassword(conn(), data::kSuperUser, "8888", "  new pw ", "new pw"), PasswordChange::Changed);
    EXPECT_TRUE(password::isHash(stored(data::kSuperUser)));
    EXPECT_EQ(verifyPassword(conn(), data::kSuperUser, "new pw"), PasswordCheck::Ok);
    // Blanks are dropped when a password is set but not when it is checked, so the text typed with
    // its blanks at the change no longer matches.
    EXPECT_EQ(verifyPassword(conn(), data::kSuperUser, "  new pw "), PasswordCheck::Wrong);
    EXPECT_EQ(verifyPassword(conn(), data::kSuperUser, "8888"), PasswordCheck::Wrong);

    // An unknown operator is reported as a wrong old password; the change function has no separate
    // result for it.
    EXPECT_EQ(changePassword(conn(), "nobody", "", "x", "x"), PasswordChange::OldWrong);
}

TEST_F(Operators, AddingValidatesTrimmedTextsAndRefusesTakenNames) {
    struct Case { QString name, pw, confirm; AddOperator want; };
    // The order matters: the fifth case really adds 张三, and the two after it are refused because
    // of that row. The refused attempts before it use the same name and must not have taken it.
    const std::vector<Case> cases = {
        {"  ", "pw", "pw", AddOperator::NameEmpty},
        {"张三", " ", " ", AddOperator::PasswordEmpty},
        {"张三", "pw", "pw2", AddOperator::PasswordsDiffer},
        {data::kSuperUser, "pw", "pw", AddOperator::NameTaken},
        {" 张三", "pw ", " pw", AddOperator::Added},
        {"张三 ", "other", "other", AddOperator::NameTaken},  // differs only by blanks
        {"\u3000张三", "other", "other", AddOperator::NameTaken},  // ideographic blank too
    };
    for (const auto& c : cases)
        EXPECT_EQ(addOperator(conn(), c.name, c.pw, c.confirm), c.want) << c.name.toStdString();
    // The super user of a new database plus 张三.
    EXPECT_EQ(count("操作人员"), 2);
    EXPECT_EQ(scalar("select count(*) from [操作人员] where [操作人员]='张三'").toInt(), 1);
    // The password was given as "pw " and its confirmation as " pw"; both trim to the same text,
    // and that trimmed text is what is stored.
    EXPECT_EQ(verifyPassword(conn(), "张三", "pw"), PasswordCheck::Ok);
    EXPECT_EQ(messageOf(AddOperator::NameTaken), QStringLiteral("请输入不同的操作人员！"));
}

TEST_F(Operators, NewOperatorGetsARefusedRowForEveryFunction) {
    ASSERT_EQ(addOperator(conn(), "李四", "pw", "pw"), AddOperator::Added);
    // Compared with the size of the master list rather than a fixed number, so the test survives
    // functions being added to the list.
    EXPECT_EQ(rightsRows("李四"), count("操作权限集合表"));
    EXPECT_EQ(scalar("select count(*) from [工作人员操作权限] where [操作人员]='李四' and [操作权限]<>0").toInt(), 0);
    // Categories come from the master list.
    EXPECT_EQ(scalar("select count(*) from [工作人员操作权限] w join [操作权限集合表] m on "
                     "m.[系统功能名称]=w.[系统功能名称] and m.[系统功能类别]=w.[系统功能类别] where w.[操作人员]='李四'")
                  .toInt(),
              count("操作权限集合表"));
}

TEST_F(Operators, AddingAndDeletingAreAllOrNothing) {
    // The hook lets four inserts of rights rows pass and throws on the fifth, so the operator is
    // partly written when the error comes. Finding one operator and no rights rows afterwards
    // shows that everything was rolled back.
    int n = 0;
    conn().setFaultHook([&](const QString& sql) {
        if (sql.contains("insert into [工作人员操作权限]") && ++n == 5) throw db::DbError("injected");
    });
    EXPECT_THROW(addOperator(conn(), "王五", "pw", "pw"), db::DbError);
    conn().setFaultHook({});
    EXPECT_EQ(count("操作人员"), 1);
    EXPECT_EQ(count("工作人员操作权限"), 0);

    ASSERT_EQ(addOperator(conn(), "王五", "pw", "pw"), AddOperator::Added);
    ASSERT_EQ(addOperator(conn(), "赵六", "pw", "pw"), AddOperator::Added);
    // Here the delete of the operator itself fails. 王五 must still hold a full set of rights rows,
    // whichever of the two tables is emptied first.
    conn().setFaultHook([](const QString& sql) {
        if (sql.startsWith("delete from [操作人员]")) throw db::DbError("injected");
    });
    EXPECT_THROW(deleteOperator(conn(), "王五"), db::DbError);
    // The hook has to go before the real deletion below, which issues the same statement.
    conn().setFaultHook({});
    EXPECT_EQ(rightsRows("王五"), count("操作权限集合表"));

    deleteOperator(conn(), "王五");
    EXPECT_EQ(rightsRows("王五"), 0);
    EXPECT_EQ(scalar("select count(*) from [操作人员] where [操作人员]='王五'").toInt(), 0);
    // The other operator's rows are untouched, so the deletion is limited to the given name.
    EXPECT_EQ(rightsRows("赵六"), count("操作权限集合表"));
}

TEST_F(Operators, RightsEditsAreWrittenTogether) {
    ASSERT_EQ(addOperator(conn(), "王五", "pw", "pw"), AddOperator::Added);
    // The second update throws after the first has been issued; no function may remain ticked
    // afterwards.
    int n = 0;
    conn().setFaultHook([&](const QString& sql) {
        if (sql.startsWith("update [工作人员操作权限]") && ++n == 2) throw db::DbError("injected");
    });
    EXPECT_THROW(writeRights(conn(), "王五", {{"会员管理", true}, {"数据备份", true}}), db::DbError);
    conn().setFaultHook({});
    EXPECT_EQ(scalar("select count(*) from [工作人员操作权限] where [操作权限]<>0").toInt(), 0);

    writeRights(conn(), "王五", {{"会员管理", true}, {"数据备份", true}, {"会员管理", false}});
    session->setOperator("王五");
    EXPECT_FALSE(session->allowed("会员管理"));  // the last edit of a function wins
    EXPECT_TRUE(session->allowed("数据备份"));
}

// ---- the permission check ----

TEST_F(Operators, SuperUserPassesEveryCheckWithoutRightsRows) {
    // Without rights rows a lookup could not succeed, so the passes below can only come from the
    // operator being the super user. The made-up function shows that the name is not matched
    // against the master list either.
    ASSERT_EQ(count("工作人员操作权限"), 0);
    for (const auto& [category, function] : data::guardedFunctions()) EXPECT_TRUE(session->check(function));
    EXPECT_TRUE(session->check("将来的功能"));
    EXPECT_TRUE(msgs->empty());
}

TEST_F(Operators, OthersNeedATickedRowReadAtTheMomentOfTheCheck) {
    ASSERT_EQ(addOperator(conn(), "前台", "pw", "pw"), AddOperator::Added);
    session->setOperator("前台");
    for (const auto& [category, function] : data::guardedFunctions()) EXPECT_FALSE(session->allowed(function));
    EXPECT_TRUE(msgs->empty()) << "allowed() never shows a message";

    EXPECT_FALSE(session->check("会员管理"));
    // Exactly one message: the loop over allowed() above added none, and the single refused
    // check() added this one.
    ASSERT_EQ(msgs->messages().size(), 1u);
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    EXPECT_EQ(msgs->last().caption, QStringLiteral("提示信息"));
    EXPECT_EQ(msgs->last().text, QStringLiteral("对不起，您无权进行会员管理操作！"));

    tick("前台", "会员管理");
    EXPECT_TRUE(session->check("会员管理"));
    tick("前台", "会员管理", false);
    EXPECT_FALSE(session->allowed("会员管理"));

    // A function added to the master list after the operator was made has no row: refused.
    Query::run(conn(), "insert into [操作权限集合表] ([系统功能类别],[系统功能名称]) values('系统维护','新功能')");
    EXPECT_FALSE(session->allowed("新功能"));
    // The operator gone (deleted meanwhile): refused too.
    tick("前台", "数据备份");
    // The session still names 前台 as its operator, and the row was ticked just before. The refusal
    // shows that the answer is read from the database again and not remembered from the login.
    deleteOperator(conn(), "前台");
    EXPECT_FALSE(session->allowed("数据备份"));
}

TEST_F(Operators, RefusalTextsOfEveryGuardedFunction) {
    // The texts are written out in full because the wording is not uniform: some functions get 操作
    // before the exclamation mark, others do not, and 操作权限 becomes 操作权限设置. Building them from a
    // pattern would hide such differences.
    const std::vector<std::pair<QString, QString>> table = {
        {"会员管理", "对不起，您无权进行会员管理操作！"}, {"添加会员", "对不起，您无权进行添加会员操作！"},
        {"修改会员", "对不起，您无权进行修改会员操作！"}, {"会员交费统计", "对不起，您无权进行会员交费统计！"},
        {"事件提醒", "对不起，您无权进行事件提醒操作！"}, {"会员请假管理", "对不起，您无权进行会员请假管理！"},
        {"私教管理", "对不起，您无权进行私教管理！"}, {"会员消费统计", "对不起，您无权进行会员消费统计！"},
        {"营业报表", "对不起，您无权进行营业报表操作！"}, {"衣柜查询管理", "对不起，您无权进行衣柜查询管理！"},
        {"员工业绩管理", "对不起，您无权进行员工业绩管理操作！"}, {"兑换商品统计", "对不起，您无权进行兑换商品统计！"},
        {"会员来访统计", "对不起，您无权进行会员来访统计！"}, {"商品基本信息", "对不起，您无权进行商品基本信息操作！"},
        {"商品库存查询", "对不起，您无权进行商品库存查询！"}, {"商品进货", "对不起，您无权进行商品进货操作！"},
        {"商品退货", "对不起，您无权进行商品退货操作！"}, {"商品采购查询", "对不起，您无权进行商品采购查询！"},
        {"商品消费查询", "对不起，您无权进行商品消费查询！"}, {"会员类型设置", "对不起，您无权进行会员类型设置！"},
        {"衣柜设置", "对不起，您无权进行衣柜设置！"}, {"员工设置", "对不起，您无权进行员工设置！"},
        {"其它设置", "对不起，您无权进行其它设置！"}, {"操作权限", "对不起，您无权进行操作权限设置！"},
        {"数据备份", "对不起，您无权进行数据备份操作！"}, {"数据恢复", "对不起，您无权进行数据恢复操作！"},
        {"数据压缩", "对不起，您无权进行数据压缩操作！"}, {"数据清理", "对不起，您无权进行数据清理操作！"},
        {"学员登记", "对不起，您无权进行学员登记操作！"}, {"增加消费", "对不起，您无权进行增加消费操作！"},
        {"会员退货", "对不起，您无权进行会员退货操作！"}, {"增加交费", "对不起，您无权进行增加交费操作！"},
        {"增加提醒", "对不起，您无权进行增加提醒操作！"}, {"删除提醒", "对不起，您无权进行删除提醒操作！"},
        {"增加兑换商品", "对不起，您无权进行增加兑换商品操作！"}, {"删除兑换商品", "对不起，您无权进行删除兑换商品操作！"},
        {"购买私教", "对不起，您无权进行购买私教操作！"}, {"会员请假", "对不起，您无权进行会员请假操作！"},
        {"删除请假", "对不起，您无权进行删除请假操作！"}, {"会员销假", "对不起，您无权进行会员销假操作！"},
        {"日常支出", "对不起，您无权进行日常支出操作！"},
        {"团课管理", "对不起，您无权进行团课管理操作！"}, {"团课预约", "对不起，您无权进行团课预约操作！"},
    };
    QStringList shipped;
    for (const auto& f : data::guardedFunctions()) shipped << f.second;
    // Equal sizes together with the contains() test below mean that both lists hold the same
    // functions, since no name occurs twice in the table. A function added to the master list
    // fails here until its text is entered.
    EXPECT_EQ(shipped.size(), static_cast<int>(table.size()));
    for (const auto& [function, text] : table) {
        EXPECT_EQ(refusalText(function), text);
        EXPECT_TRUE(shipped.contains(function)) << function.toStdString() << " missing from the master list";
    }
}

} // namespace
