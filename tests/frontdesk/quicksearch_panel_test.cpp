#include "data/member.h"
#include "frontdesk/quicksearch.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace velmo;
using namespace velmo::test;

namespace {

// Members whose names hold the characters a pattern language would read as
// wildcards, quotes or escapes, each beside a name such a pattern would also hit.
const std::vector<std::pair<QString, QString>> kMembers = {
    {"A001", "张三"},        {"A012", "李四"},      {"B100", "王12"},
    {"C200", "O'Brien"},     {"C201", "100%会员"},  {"C202", "100元会员"},
    {"C203", "a_b"},         {"C204", "aXb"},       {"C205", "星*号"},
    {"C206", "星期号"},      {"C207", "[VIP]"},     {"C208", "V"},
    {"C209", "back\\slash"}, {"C210", "backslash"},
};

// Reads the rows in dataset order through whatever filter is active, so a comparison with this
// list checks the order and count of the rows as well as their content.
QStringList cards(const db::Dataset& ds) {
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.text(r, "会员卡号");
    return out;
}

class QuickSearchPanelTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Members go in before the panel exists, so the rows are in place whenever a test calls
        // open().
        for (const auto& [card, name] : kMembers) addMember(conn(), card, {{"会员姓名", name}});
        panel = std::make_unique<frontdesk::QuickSearchPanel>(*dm);
    }
    void TearDown() override {
        // The panel goes first because it was built on objects that belong to the base fixture,
        // which the next line tears down.
        panel.reset();
        DbTest::TearDown();
    }
    // The cards in kMembers are already in ascending order, so this one list serves as both
    // insertion order and sorted order. A new member placed out of order would separate the two.
    QStringList allCards() const {
        QStringList out;
        for (const auto& m : kMembers) out << m.first;
        return out;
    }
    db::Dataset& list() { return dm->ADODS_jsrxx; }
    std::unique_ptr<frontdesk::QuickSearchPanel> panel;
};

TEST_F(QuickSearchPanelTest, OpenShowsEveryMemberWithTheColumnLayout) {
    EXPECT_EQ(panel->objectName(), "Panel17");
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->Label1->text(), "输入会员卡号或姓名：");
    EXPECT_EQ(panel->BitBtn14->text(), "选中");
    EXPECT_EQ(panel->BitBtn20->text(), "取消");
    panel->Edit2->setText("zz");  // left over from an earlier search
    panel->open();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->Edit2->text().isEmpty());
    ASSERT_TRUE(list().isOpen());
    // Opening with a cleared search box has to leave the dataset with no filter at all, not with a
    // filter that happens to match everybody.
    EXPECT_FALSE(list().filtered());
    EXPECT_EQ(cards(list()), allCards());

    QTableView* g = panel->DBGrid9;
    const QStringList fields{"会员卡号", "会员姓名", "会员类型", "加入时间", "备注说明"};
    const int widths[] = {75, 75, 75, 75, 156};
    for (int i = 0; i < fields.size(); ++i) {
        // Columns are looked up by field name, so the widths stay tied to their fields even if the
        // query's column order changes. The assertion stops the test before a negative index
        // reaches the grid.
        const int c = list().fieldIndex(fields[i]);
        ASSERT_GE(c, 0) << fields[i].toStdString();
        EXPECT_EQ(g->columnWidth(c), widths[i]) << fields[i].toStdString();
        EXPECT_FALSE(g->isColumnHidden(c));
    }
    // The mask drops the vertical alignment bits, leaving only the horizontal part to compare.
    EXPECT_EQ(g->horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(g->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(g->currentIndex().row(), 0);
}

// Sets each text and reads the list straight away with no button press, so the filter has to
// follow the text change itself. Every special character has a decoy: "100%" read as a pattern
// would also hit C202, "100元会员", and "a_b" would also hit C204, "aXb". "12" finds A012 by its card
// and B100 by its name.
TEST_F(QuickSearchPanelTest, SearchIsALiteralContainsOverCardAndName) {
    panel->open();
    struct Case { QString typed; QStringList expected; };
    const std::vector<Case> cases = {
        {"12", {"A012", "B100"}},          // in the card number or in the name
        {"  12 ", {"A012", "B100"}},       // trimmed
        {"'", {"C200"}},                   // a quote is just a character
        {"O'B", {"C200"}},
        {"100%", {"C201"}},                // not "100 then anything"
        {"a_b", {"C203"}},                 // not "a, one character, b"
        {"星*", {"C205"}},                 // not "星 then anything"
        {"[VIP]", {"C207"}},               // not a character class
        {"[", {"C207"}},
        {"\\", {"C209"}},                  // a backslash escapes nothing
        {"k\\s", {"C209"}},
        {"%", {"C201"}},
        {"_", {"C203"}},
        {"*", {"C205"}},
        {"BRIEN", {"C200"}},               // letters match whatever their case
        {"无此人", {}},
        {"", {}},                          // filled in below: everybody
        {"   ", {}},
    };
    // Each case is copied because the blank ones get their expected list filled in here.
    for (Case c : cases) {
        if (c.typed.trimmed().isEmpty()) c.expected = allCards();
        panel->Edit2->setText(c.typed);
        EXPECT_EQ(cards(list()), c.expected) << "typed: " << c.typed.toStdString();
        // Text that is blank after trimming removes the filter, while any other text sets one,
        // even when it matches nobody.
        EXPECT_EQ(list().filtered(), !c.typed.trimmed().isEmpty());
    }
}

// The panel stays open beside the desk's windows: a member enrolled or renamed
// meanwhile is found by the search on show, and the cursor stays where it was.
TEST_F(QuickSearchPanelTest, MembersWrittenMeanwhileAreListedUnderTheSearch) {
    panel->open();
    panel->Edit2->setText("张");
    ASSERT_EQ(cards(list()), QStringList({"A001"}));
    data::Member added;
    added.card = "D300";
    added.name = "张五";
    added.state = "可用";
    data::insertMember(conn(), added);
    data::updateMember(conn(), "C208", {{"会员姓名", "张V"}});
    QCoreApplication::processEvents();
    EXPECT_EQ(cards(list()), QStringList({"A001", "C208", "D300"}));
    EXPECT_EQ(panel->DBGrid9->currentIndex().row(), 0);
    EXPECT_EQ(panel->Edit2->text(), "张");
    // Closed, the panel reads nothing.
    panel->BitBtn20->click();
    data::updateMember(conn(), "A001", {{"会员姓名", "张三丰"}});
    QCoreApplication::processEvents();
    EXPECT_FALSE(list().isOpen());
}

TEST_F(QuickSearchPanelTest, ChooseHandsOverTheCurrentRowAndClosesTheList) {
    QSignalSpy chosen(panel.get(), &frontdesk::QuickSearchPanel::memberChosen);
    // Still open while the receiver shows the member, with the list intact.
    bool openDuringChoice = false;
    // The lambda runs inside click(), while the signal is being emitted, so it sees the state a
    // receiver would see. Hiding the panel or closing the dataset before the signal would leave
    // openDuringChoice false.
    QObject::connect(panel.get(), &frontdesk::QuickSearchPanel::memberChosen, [&] {
        openDuringChoice = list().isOpen() && panel->isVisible();
    });
    panel->open();
    panel->Edit2->setText("C20");
    // C200 to C209 contain "C20"; C210 does not, which leaves ten rows.
    ASSERT_EQ(cards(list()).size(), 10);
    EXPECT_EQ(panel->DBGrid9->currentIndex().row(), 0);  // the first match is current
    // Row numbers count the filtered rows: 0 is C200, 1 is C201 and 2 is C202, the card expected
    // below.
    panel->DBGrid9->setCurrentIndex(list().index(2, 1));
    panel->BitBtn14->click();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "C202");
    EXPECT_TRUE(openDuringChoice);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(list().isOpen());
    EXPECT_FALSE(list().filtered());

    // Opening again starts from the whole list and an empty search.
    panel->open();
    EXPECT_TRUE(panel->Edit2->text().isEmpty());
    EXPECT_EQ(cards(list()), allCards());
    panel->BitBtn14->click();  // no row moved: the first member
    // The spy keeps the first emission, so the second choice is entry 1.
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[1][0].toString(), "A001");
}

TEST_F(QuickSearchPanelTest, DoubleClickChoosesTheClickedRow) {
    QSignalSpy chosen(panel.get(), &frontdesk::QuickSearchPanel::memberChosen);
    // Gives the grid room to lay out its rows, since the click below needs a real cell rectangle.
    panel->resize(600, 400);
    panel->open();
    panel->Edit2->setText("A0");
    QTableView* g = panel->DBGrid9;
    const QRect cell = g->visualRect(list().index(1, 1));
    ASSERT_TRUE(cell.isValid());
    // Item views take mouse input on their viewport, and visualRect() uses the viewport's
    // coordinates. The single click comes first, as in a real double click. Exactly one signal
    // afterwards means that the first click alone chose nothing.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "A012");
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(QuickSearchPanelTest, ChooseOnAnEmptyListDoesNothing) {
    QSignalSpy chosen(panel.get(), &frontdesk::QuickSearchPanel::memberChosen);
    panel->open();
    panel->Edit2->setText("无此人");
    panel->BitBtn14->click();
    // With no row to double-click, the handler is called directly.
    panel->DBGrid9DblClick();
    EXPECT_EQ(chosen.size(), 0);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(list().isOpen());
    EXPECT_EQ(panel->Edit2->text(), "无此人");

    // Nor with the list closed behind the panel's back.
    panel->Edit2->clear();
    list().close();
    panel->BitBtn14->click();
    EXPECT_EQ(chosen.size(), 0);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(QuickSearchPanelTest, CancelClosesWithoutChoosing) {
    QSignalSpy chosen(panel.get(), &frontdesk::QuickSearchPanel::memberChosen);
    panel->open();
    panel->Edit2->setText("C2");
    panel->BitBtn20->click();
    EXPECT_EQ(chosen.size(), 0);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(list().isOpen());
    EXPECT_FALSE(list().filtered());
    // Typing into the hidden panel touches nothing.
    panel->Edit2->setText("A");
    EXPECT_FALSE(list().isOpen());
    EXPECT_FALSE(list().filtered());
}

TEST_F(QuickSearchPanelTest, EnterWalksSearchListAndChoose) {
    QSignalSpy chosen(panel.get(), &frontdesk::QuickSearchPanel::memberChosen);
    panel->resize(600, 400);
    panel->open();
    panel->activateWindow();
    // Qt reports a focus widget only for the active window, so the focus checks below would be
    // meaningless before activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    ASSERT_EQ(QApplication::focusWidget(), panel->Edit2);
    QTest::keyClicks(panel->Edit2, "A0");
    QTest::keyClick(panel->Edit2, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), panel->DBGrid9);
    // "A0" leaves A001 and A012 with the first row current, so one Down reaches A012.
    QTest::keyClick(panel->DBGrid9, Qt::Key_Down);
    QTest::keyClick(panel->DBGrid9, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), panel->BitBtn14);
    // Return in the list only moves the focus to the button; the choice waits for the next Return.
    EXPECT_EQ(chosen.size(), 0);
    QTest::keyClick(panel->BitBtn14, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "A012");
}

} // namespace
