// The register on a list long enough to arrive in slices: its first rows at
// open, the rest from the event loop, and everything that needs every row
// (report, export, advanced query, the selection kept after a change) right
// while the list is still arriving.
#include "members/gjcx.h"
#include "members/hyxx.h"
#include "members/hyxxreport.h"
#include "platform/db/transaction.h"
#include "platform/ui/csv.h"
#include "register_fixture.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace velmo::test {
namespace {

constexpr int kMembers = 1500;

class RegisterSlices : public RegisterFixture {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addCardType(conn(), "月卡");
        db::Transaction t(conn());
        // Stored out of card order; every 7th member cancelled, the last one
        // (in card order) called 末尾 so a search has to reach the end.
        for (int i = 0; i < kMembers; ++i) {
            const int n = (i * 7919) % kMembers;
            const QString card = QStringLiteral("M%1").arg(n, 5, 10, QChar('0'));
            const bool cancelled = n % 7 == 3;
            addMember(conn(), card,
                      {{"会员姓名", n == kMembers - 1 ? QStringLiteral("末尾") : QStringLiteral("会员%1").arg(n)},
                       {"会员状态", cancelled ? "禁用" : "可用"},
                       {"卡内余额", 100}});
            if (!cancelled) active_ << card;
            all_ << card;
        }
        t.commit();
        active_.sort();
        all_.sort();
        makeWindow();
    }
    QStringList active_, all_;
};

TEST_F(RegisterSlices, OpensOnTheFirstActiveMembersThenListsEveryOneInCardOrder) {
    openRegister([&](members::ThyxxForm& f) {
        ASSERT_TRUE(f.ADODS_hyxx.reading());
        const QStringList first = shown();
        EXPECT_GT(first.size(), 0);
        EXPECT_LT(first.size(), active_.size());
        EXPECT_EQ(first, active_.mid(0, first.size()));
        waitFetched();
        EXPECT_EQ(shown(), active_);
        // The rows that came in below the view are reached by scrolling: the range grew with them.
        f.DBGrid1->scrollToBottom();
        QApplication::processEvents();
        int lastShown = -1;
        for (int y = f.DBGrid1->viewport()->height() - 1; y >= 0 && lastShown < 0; --y) lastShown = f.DBGrid1->rowAt(y);
        EXPECT_EQ(lastShown, active_.size() - 1);
        // "显示禁用会员" ticked while the list arrives: every member, then unticked again.
        f.ADODS_hyxx.reopen();
        ASSERT_TRUE(f.ADODS_hyxx.reading());
        f.CheckBox1->click();
        waitFetched();
        EXPECT_EQ(shown(), all_);
        f.CheckBox1->click();
        EXPECT_EQ(shown(), active_);
    });
}

// Each is started right after a reopen, the list still arriving.
TEST_F(RegisterSlices, ReportExportAndAdvancedQueryCoverEveryRowOfAListStillArriving) {
    openRegister([&](members::ThyxxForm& f) {
        ASSERT_TRUE(f.ADODS_hyxx.reading());
        const QStringList texts = members::ThyxxreportForm::build(f.ADODS_hyxx).layout().back().textList();
        EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("会员人数：%1").arg(active_.size())));
        EXPECT_TRUE(texts.contains(Money::fromCents(100LL * active_.size()).toString()));

        f.ADODS_hyxx.reopen();
        ASSERT_TRUE(f.ADODS_hyxx.reading());
        QTemporaryDir dir;
        const QString path = dir.filePath("members.csv");
        QString why;
        ASSERT_TRUE(ui::writeCsv(*f.DBGrid1, path, {}, &why)) << why.toStdString();
        QFile csv(path);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(csv.readAll()).count('\n'), active_.size() + 1);

        f.ADODS_hyxx.reopen();
        ASSERT_TRUE(f.ADODS_hyxx.reading());
        modal->on("gjcxForm", [&](QDialog& d) {
            auto& q = static_cast<members::TgjcxForm&>(d);
            q.Edit2->setText(QStringLiteral("末尾"));
            q.BitBtn1->click();
            return d.result();
        });
        f.BitBtn2->click();
        EXPECT_EQ(shown(), QStringList{all_.last()});
    });
}

TEST_F(RegisterSlices, AChangeKeepsTheMemberSelectedWhenItsRowArrivesLater) {
    const QString late = active_.at(active_.size() - 2);
    int reopened = 0;
    w->setPaymentOpener([&](const QString& card, std::function<void()> reopen) {
        EXPECT_EQ(card, late);
        ++reopened;
        reopen();
    });
    openRegister([&](members::ThyxxForm& f) {
        waitFetched();
        f.DBGrid1->selectRow(int(active_.size()) - 2);
        ASSERT_EQ(f.currentCard(), late);
        f.SpeedButton4->click();
        ASSERT_TRUE(f.ADODS_hyxx.reading());
        EXPECT_NE(f.currentCard(), late);
        waitFetched();
        EXPECT_EQ(f.currentCard(), late);
    });
    EXPECT_EQ(reopened, 1);
}

} // namespace
} // namespace velmo::test
