// A coach tab whose detail list is longer than the first rows shown: the
// coach filter applies to rows arriving later, the ranking is read whole when
// its tab is shown, and the detail report counts every check-in.
#include "platform/db/transaction.h"
#include "staff/hjgwyj.h"
#include "support/fixtures.h"

#include <QSignalSpy>

using namespace velmo;
using namespace velmo::test;
using namespace velmo::staff;

namespace {

TEST_F(DbTest, CoachDetailListArrivesInSlicesFilteredAndItsReportCountsEveryCheckIn) {
    fixNow("2027-01-20 18:00:00");
    for (const char* n : {"王教练", "李教练"}) insertRow(conn(), "员工设置", {{"姓名", n}, {"职务", "教练"}, {"状态", "正常"}});
    {
        db::Transaction t(conn());
        // 700 check-ins, newest first in the list: 李教练's come only after
        // the first rows, 王教练's first.
        for (int i = 0; i < 700; ++i)
            insertRow(conn(), "会员登记", {{"会员卡号", QString::number(i)}, {"教练姓名", i < 350 ? "李教练" : "王教练"},
                                         {"上课次数", i < 350 ? 2 : 1},
                                         {"登记时间", QDateTime(QDate(2027, 1, 10), QTime(6, 0)).addSecs(i * 60)
                                                          .toString("yyyy-MM-dd hh:mm:ss")}});
        t.commit();
    }
    ThjgwyjForm form(*session);
    form.prepare();
    auto& p = form.pages[3];
    form.query(3);
    EXPECT_LT(p.detail->recordCount(), 700);
    ASSERT_TRUE(p.detail->reading());
    // The ranking waits for its tab, then is whole at once (one statement).
    EXPECT_FALSE(p.ranking->isOpen());
    p.inner->setCurrentIndex(1);
    ASSERT_EQ(p.ranking->recordCount(), 2);
    EXPECT_EQ(p.ranking->integer(0, "次数合计"), 700);   // 李教练: 350 check-ins of 2
    EXPECT_EQ(p.ranking->integer(1, "次数合计"), 350);

    // With the ranking shown, 查询 reads it at once, filtered as the detail.
    p.staff->setCurrentText("李教练");
    form.query(3);
    EXPECT_EQ(p.ranking->recordCount(), 1);
    EXPECT_EQ(p.detail->recordCount(), 0);
    ASSERT_TRUE(QSignalSpy(p.detail.get(), &db::Dataset::fetched).wait(10000));
    EXPECT_EQ(p.detail->recordCount(), 350);
    p.inner->setCurrentIndex(0);

    // The report taken while rows are still coming reads them all first.
    p.staff->setCurrentIndex(0);
    form.query(3);
    ASSERT_TRUE(p.detail->reading());
    const auto pages = form.report(3).layout();
    EXPECT_TRUE(pages.back().hasText("1050"));   // 700 + 350 lessons
    EXPECT_EQ(p.detail->recordCount(), 700);
}

} // namespace
