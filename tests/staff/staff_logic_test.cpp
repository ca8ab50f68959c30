/*
 * Checks the staff rules against the database without opening a window: who appears in each
 * selection list, how the search filter of the staff list matches, and what saving or deleting
 * employees and positions accepts. The selections read the stored position and state afresh, so a
 * saved change of state shows in the next call. Saving hands back either the row's id or a refusal
 * with its text and field.
 */
#include "platform/db/dataset.h"
#include "staff/employees.h"
#include "staff/staffpicks.h"
#include "support/fixtures.h"

namespace velmo::test {
namespace {

using namespace velmo::staff;

// Seven employees with six distinct names, covering the active state, the left state and a third
// one that is neither. Expected lists follow the order of insertion, so a new row belongs at the
// end.
class StaffPicks : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addStaff(conn(), "张顾问", "会籍顾问");
        addStaff(conn(), "李教练", "健身教练");
        addStaff(conn(), "王前台", "前台");
        addStaff(conn(), "赵顾问", "会籍顾问", "离职");
        addStaff(conn(), "钱教练", "瑜伽教练", "离职");
        addStaff(conn(), "孙保洁", "保洁", "其它");
        addStaff(conn(), "李教练", "私教");  // a second employee of the same name
    }
};

TEST_F(StaffPicks, SelectionsByPositionAndState) {
    EXPECT_EQ(consultants(conn()), QStringList({"张顾问"}));
    // Every position but the consultants' counts as a coach; only active staff.
    EXPECT_EQ(coaches(conn()), QStringList({"李教练", "王前台"}));
    // 孙保洁 is missing because the state must be the active one; not having left isn't enough. 李教练
    // appears once for two rows.
    EXPECT_EQ(activeStaff(conn()), QStringList({"张顾问", "李教练", "王前台"}));
    EXPECT_EQ(allStaff(conn()), QStringList({"张顾问", "李教练", "王前台", "赵顾问", "钱教练", "孙保洁"}));
}

// The datasets keep one row per employee where the name lists merge equal names, hence 3 and 7
// rows here against 2 and 6 names.
TEST_F(StaffPicks, DatasetsOverTheSelections) {
    db::Dataset ds(conn());
    openPick(ds, Pick::Coaches);
    EXPECT_EQ(ds.fieldNames(), QStringList({"姓名", "职务", "状态", "备注"}));
    EXPECT_EQ(ds.recordCount(), 3);  // both rows of 李教练 and 王前台
    // Opening another pick on the same dataset replaces its fields as well as its rows.
    openPick(ds, Pick::AllStaff);
    EXPECT_EQ(ds.fieldNames(), QStringList({"编号", "员工姓名", "员工职务"}));
    EXPECT_EQ(ds.recordCount(), 7);
    // Row 3 is 赵顾问, the fourth inserted, who has left but still belongs to this pick.
    EXPECT_EQ(ds.text(3, "员工职务"), "会籍顾问");
}

TEST_F(StaffPicks, LeavingDropsOutOfEverySelectionButAll) {
    const qint64 id = scalar("select [编号] from [员工设置] where [姓名]='张顾问'").toLongLong();
    auto e = employeeById(conn(), id);
    ASSERT_TRUE(e);
    e->state = kLeftState;
    // The last argument tells an update of the existing row (false) from an insert (true).
    ASSERT_TRUE(saveEmployee(conn(), *e, false));
    EXPECT_TRUE(consultants(conn()).isEmpty());
    EXPECT_FALSE(activeStaff(conn()).contains("张顾问"));
    EXPECT_TRUE(allStaff(conn()).contains("张顾问"));
    // A consultant position never makes a coach, whatever the state.
    e->state = kActiveState;
    ASSERT_TRUE(saveEmployee(conn(), *e, false));
    // Active again, so it is the position alone that keeps the name out; in the left state this
    // check would prove nothing.
    EXPECT_FALSE(coaches(conn()).contains("张顾问"));
}

TEST(StaffKeep, StoredNameStaysInTheList) {
    // A stored name missing from the list goes to the end, one already there isn't doubled, and an
    // empty one adds no entry.
    EXPECT_EQ(keepStored({"a", "b"}, "c"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(keepStored({"a", "b"}, "b"), QStringList({"a", "b"}));
    EXPECT_EQ(keepStored({"a"}, ""), QStringList({"a"}));
}

// The first member of the search lets in those who have left. Without it only the left state is
// hidden, so 孙保洁 stays, unlike in activeStaff. Position must match whole, the name in part and
// after trimming: " 顾问 " finds 张顾问. The all-positions entry and a blank name set no condition.
TEST_F(StaffPicks, ListFilters) {
    db::Dataset ds(conn(), "select * from [员工设置] order by [编号]");
    ds.open();
    auto names = [&](const StaffSearch& s) {
        ds.setFilter(staffFilter(s));
        QStringList n;
        for (int r = 0; r < ds.recordCount(); ++r) n << ds.text(r, "姓名");
        return n;
    };
    struct Case { StaffSearch s; QStringList want; };
    const std::vector<Case> cases = {
        {{false, "", ""}, {"张顾问", "李教练", "王前台", "孙保洁", "李教练"}},
        {{true, "", ""}, {"张顾问", "李教练", "王前台", "赵顾问", "钱教练", "孙保洁", "李教练"}},
        {{true, kAllPositions, "  "}, {"张顾问", "李教练", "王前台", "赵顾问", "钱教练", "孙保洁", "李教练"}},
        {{false, "会籍顾问", ""}, {"张顾问"}},
        {{true, "会籍顾问", ""}, {"张顾问", "赵顾问"}},
        {{false, "", "教练"}, {"李教练", "李教练"}},
        {{true, "瑜伽教练", "钱"}, {"钱教练"}},
        {{false, "瑜伽教练", ""}, {}},
        {{false, "", " 顾问 "}, {"张顾问"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(c.s), c.want) << c.s.position.toStdString() << "/" << c.s.name.toStdString();
    EXPECT_FALSE(staffFilter({true, kAllPositions, ""}));  // no condition: no filter at all
}

// Wildcards and quotes in the typed text stand for themselves. Read as a LIKE pattern, "_b%" would
// also find Axbyc and "%" would find everyone, so exactly one row must remain each time.
TEST_F(StaffPicks, NameSearchIsLiteral) {
    addStaff(conn(), "A_b%c", "前台");
    addStaff(conn(), "Axbyc", "前台");
    addStaff(conn(), "O'Neil[1]*", "前台");
    db::Dataset ds(conn(), "select * from [员工设置] order by [编号]");
    ds.open();
    for (const QString& typed : {QString("_b%"), QString("'Neil[1]*"), QString("%"), QString("[1]")}) {
        ds.setFilter(staffFilter({true, "", typed}));
        ASSERT_EQ(ds.recordCount(), 1) << typed.toStdString();
        EXPECT_TRUE(ds.text(0, "姓名").contains(typed));
    }
}

class StaffRecords : public DbTest {};

TEST_F(StaffRecords, SavingTrimsAndRefuses) {
    Employee e{0, "  小刘 ", " 前台 ", " 138 ", " 路1号 ", "正常", " 夜班 "};
    auto r = saveEmployee(conn(), e, true);
    ASSERT_TRUE(r);
    // A successful insert yields the new row's id, used here to read back what was really stored.
    auto back = employeeById(conn(), *r);
    EXPECT_EQ(back->name, "小刘");
    EXPECT_EQ(back->position, "前台");
    EXPECT_EQ(back->phone, "138");
    EXPECT_EQ(back->address, "路1号");
    EXPECT_EQ(back->remark, "夜班");
    // Duplicate names are allowed.
    EXPECT_TRUE(saveEmployee(conn(), e, true));

    Employee noName = e;
    noName.name = "   ";
    r = saveEmployee(conn(), noName, true);
    EXPECT_EQ(r.refusal.text, kNameEmpty);
    EXPECT_EQ(r.refusal.field, StaffField::Name);
    Employee noPosition = e;
    noPosition.position = "";
    r = saveEmployee(conn(), noPosition, true);
    EXPECT_EQ(r.refusal.text, kPositionEmpty);
    EXPECT_EQ(r.refusal.field, StaffField::Position);
    // The two rows are the first save and its duplicate; neither refused save wrote anything.
    EXPECT_EQ(count("员工设置"), 2);

    // Editing a row deleted meanwhile says so and adds nothing.
    deleteEmployee(conn(), back->id);
    // back still carries the id of the deleted row. The update must report it gone instead of
    // inserting it again, which leaves only the duplicate.
    r = saveEmployee(conn(), *back, false);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.refusal.text, kEmployeeGone);
    EXPECT_EQ(count("员工设置"), 1);
}

TEST_F(StaffRecords, Positions) {
    EXPECT_EQ(addPosition(conn(), "  ").refusal.text, kPositionNameEmpty);
    const auto a = addPosition(conn(), " 会籍顾问 ");
    ASSERT_TRUE(a);
    ASSERT_TRUE(addPosition(conn(), "健身教练"));
    EXPECT_EQ(positionNames(conn()), QStringList({"会籍顾问", "健身教练"}));
    addStaff(conn(), "张三", "会籍顾问");
    // Employees store the position as text, so removing it from the list changes no employee row.
    deletePosition(conn(), *a);
    EXPECT_EQ(positionNames(conn()), QStringList({"健身教练"}));
    // Holders keep the name.
    EXPECT_EQ(scalar("select [职务] from [员工设置]").toString(), "会籍顾问");
}

} // namespace
} // namespace velmo::test
