/*
 * Drives the login, shift change, password change, new operator and rights windows through their
 * own fields and buttons, then compares what they show with the recorded messages, the session and
 * the database rows. A modal window blocks inside run(), so a test first registers a callback with
 * modal->on under the dialog's name; the callback acts while the dialog is open and returns its
 * result. The session carries the current operator from one window to the next. The rights tests
 * wrap the callback in drive(), which also closes the window, because closing is one of the
 * moments when held ticks are written.
 */
#include "access/changemm.h"
#include "access/czysz.h"
#include "access/gzrysingle.h"
#include "access/login.h"
#include "access/operators.h"
#include "access/relogin.h"
#include "platform/password.h"
#include "support/fixtures.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace velmo::access;

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload has to live in the
// namespace that holds QString, which the Qt macros open. With it a failed comparison prints the
// text itself.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

// The helpers query the tables directly instead of asking a window, so a check sees what was
// really written and not what a grid is still holding.
class AccessWindows : public test::DbTest {
protected:
    // Writes the row without going through addOperator, so the password is stored as plain text.
    // Tests use it for the path where a login has to accept a plain value and then replace it with
    // a hash.
    void legacyOperator(const QString& name, const QString& plain) {
        test::insertRow(conn(), "操作人员", {{"操作人员", name}, {"操作密码", plain}});
    }
    QString stored(const QString& name) {
        return scalar("select [操作密码] from [操作人员] where [操作人员]=:n", {{"n", name}}).toString();
    }
    bool right(const QString& name, const QString& function) {
        return scalar("select [操作权限] from [工作人员操作权限] where [操作人员]=:n and [系统功能名称]=:f",
                      {{"n", name}, {"f", function}})
                   .toInt() != 0;
    }
    // Counts rights with any non-zero value. Comparing it before and after a switch or a close
    // tells held ticks from written ones.
    int tickedRows(const QString& name) {
        return scalar("select count(*) from [工作人员操作权限] where [操作人员]=:n and [操作权限]<>0", {{"n", name}}).toInt();
    }
    // Sends a real mouse click to the middle of a cell, found by field name so that column order
    // does not matter. The row is scrolled into view first, since visualRect gives viewport
    // coordinates and a click outside the viewport would miss the cell. An ASSERT here leaves this
    // helper but not the calling test, which runs on with the failure recorded.
    static void click(QTableView* view, int row, const QString& field) {
        auto* ds = qobject_cast<db::Dataset*>(view->model());
        ASSERT_NE(ds, nullptr);
        const QModelIndex i = ds->index(row, ds->fieldIndex(field));
        ASSERT_TRUE(i.isValid()) << field.toStdString();
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
    }
};

// ---- login ----

TEST_F(AccessWindows, LoginListInTableOrderFirstNameCurrentAndTheNotice) {
    legacyOperator("甲", "1");
    legacyOperator("乙", "2");
    // The session starts on another name on purpose: building the form must set it back to the
    // first entry of the list, which is checked below.
    session->setOperator("乙");
    TLoginForm f(*session);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("欢迎使用Velmo健身房管理系统"));
    EXPECT_EQ(f.size(), QSize(343, 200));
    // Two inserted operators plus the super user of the fresh database make three entries, with
    // the super user at 0 and 乙 at 2.
    ASSERT_EQ(f.ComboBox1->count(), 3);
    EXPECT_EQ(f.ComboBox1->itemText(0), data::kSuperUser);
    EXPECT_EQ(f.ComboBox1->itemText(2), QStringLiteral("乙"));
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(session->operatorName(), data::kSuperUser);
    EXPECT_EQ(f.Edit1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("操作人员"));
    EXPECT_EQ(f.Label2->text(), QStringLiteral("用户密码"));
    EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("用户登录"));
    EXPECT_EQ(f.BitBtn2->text(), QStringLiteral("关闭系统"));
    EXPECT_TRUE(f.Panel2->text().contains(data::kSuperUser));
    EXPECT_TRUE(f.Panel2->text().contains(data::kInitialSuperPassword));
    EXPECT_TRUE(f.Panel2->text().contains(QStringLiteral("更改")));
}

// Compares displayText, which applies the echo mode and the style's mask character, so a style
// that masks with another sign fails here even though the echo mode is right.
TEST_F(AccessWindows, PasswordBoxesShowAStarPerCharacter) {
    TLoginForm login(*session);
    TreloginForm relogin(*session);
    TchangemmForm change(*session);
    TgzrysingleForm add(*session);
    for (QLineEdit* e : {login.Edit1, relogin.Edit1, change.Edit1, change.Edit2, change.Edit3, add.Edit2, add.Edit3}) {
        e->setText(QStringLiteral("ab1"));
        EXPECT_EQ(e->displayText(), QStringLiteral("***")) << e->window()->objectName().toStdString() << "."
                                                           << e->objectName().toStdString();
    }
    add.Edit1->setText(QStringLiteral("甲"));
    EXPECT_EQ(add.Edit1->displayText(), QStringLiteral("甲"));  // the name is not masked
}

// Follows one form through a refusal and then a success. The refusal must leave the chosen name
// and the stored plain password alone; the success must hash that password.
TEST_F(AccessWindows, FailedLoginKeepsTheChosenNameAndAnEmptyChoiceTriesIt) {
    legacyOperator("甲", "1");
    legacyOperator("乙", "secret");
    TLoginForm f(*session);
    f.show();
    QSignalSpy in(&f, &TLoginForm::loggedIn);

    f.ComboBox1->setCurrentIndex(2);
    // Setting the index from code does not make QComboBox emit activated, so the signal is sent by
    // hand to stand for the user's choice.
    emit f.ComboBox1->activated(2);
    EXPECT_EQ(session->operatorName(), QStringLiteral("乙"));
    // The trailing space makes the password wrong: the login compares what was typed without
    // trimming it.
    f.Edit1->setText("secret ");
    f.BitBtn1->click();
    ASSERT_EQ(msgs->messages().size(), 1u);
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    EXPECT_EQ(msgs->last().text, QStringLiteral("您输入的密码不对，不能登录！"));
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_EQ(in.count(), 0);
    EXPECT_EQ(stored("乙"), QStringLiteral("secret"));

    // No entry chosen in the list: the name chosen before is tried.
    f.ComboBox1->setCurrentIndex(-1);
    // The failed attempt emptied the field, so the password has to be entered again.
    f.Edit1->setText("secret");
    QTest::keyClick(f.Edit1, Qt::Key_Return);  // the login button is the default one
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(session->operatorName(), QStringLiteral("乙"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    // The plain value that checked is now kept as its hash.
    EXPECT_TRUE(password::isHash(stored("乙")));
    // Hashing must not lock the operator out: the same word still verifies against the new stored
    // form.
    EXPECT_EQ(verifyPassword(conn(), "乙", "secret"), PasswordCheck::Ok);
}

TEST_F(AccessWindows, EmptyPlainPasswordLogsInWithAnEmptyField) {
    // With the table emptied first, the operator added next is the sole entry and so becomes the
    // current one without any choice being made.
    db::Query::run(conn(), "delete from [操作人员]");
    legacyOperator("值班", "");
    TLoginForm f(*session);
    QSignalSpy in(&f, &TLoginForm::loggedIn);
    f.BitBtn1->click();
    EXPECT_EQ(in.count(), 1);
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(session->operatorName(), QStringLiteral("值班"));
}

TEST_F(AccessWindows, LoginOfAnOperatorGoneMeanwhileAndClosing) {
    legacyOperator("甲", "1");
    TLoginForm f(*session);
    f.ComboBox1->setCurrentIndex(1);
    // The handler is called directly because setCurrentIndex alone does not emit activated, and
    // the session has to hold 甲 before the row is deleted.
    f.ComboBox1Change();
    db::Query::run(conn(), "delete from [操作人员] where [操作人员]='甲'");
    f.Edit1->setText("1");
    f.BitBtn1->click();
    EXPECT_EQ(msgs->lastText(), QStringLiteral("查无此人！"));
    EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
    // A name that no longer exists also loses its place in the list: the selection is cleared,
    // unlike after a wrong password.
    EXPECT_EQ(f.ComboBox1->currentIndex(), -1);

    // The close button is checked through the signal it emits; what follows from closing is left
    // to whoever listens.
    QSignalSpy closing(&f, &TLoginForm::closeRequested);
    f.show();
    f.BitBtn2->click();
    EXPECT_EQ(closing.count(), 1);
}

// ---- shift change ----

TEST_F(AccessWindows, ShiftChangeRefusesAWrongPasswordThenChangesTheNextCheckAtOnce) {
    ASSERT_EQ(addOperator(conn(), "前台", "pw", "pw"), AddOperator::Added);
    TreloginForm f(*session);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("换班登录"));
    // Only registers the callback; it runs when f.run() opens the dialog further down. That is why
    // the session still holds the super user while the first checks inside it are made.
    modal->on("TreloginForm", [&](QDialog& d) {
        auto& r = static_cast<TreloginForm&>(d);
        EXPECT_EQ(r.ComboBox1->count(), 2);
        EXPECT_EQ(r.ComboBox1->currentIndex(), 0);
        EXPECT_TRUE(r.Edit1->text().isEmpty());
        r.ComboBox1->setCurrentIndex(1);
        // Again a trailing space as the wrong password. The dialog must stay open with the field
        // emptied, so that the second try can happen in the same run.
        r.Edit1->setText("pw ");
        r.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("您输入的密码不正确，不能换班登录！"));
        EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
        EXPECT_TRUE(r.Edit1->text().isEmpty());
        EXPECT_TRUE(r.isVisible()) << "a failed check stays in the dialog";
        EXPECT_EQ(session->operatorName(), data::kSuperUser);
        r.Edit1->setText("pw");
        r.BitBtn1->click();
        return r.result();
    });
    QSignalSpy changed(session.get(), &Session::operatorChanged);
    EXPECT_TRUE(session->check("数据备份"));
    EXPECT_TRUE(f.run());
    EXPECT_EQ(session->operatorName(), QStringLiteral("前台"));
    // One signal for two attempts: the refused password must not announce a change.
    EXPECT_EQ(changed.count(), 1);
    msgs->clear();
    // 前台 was just added and has had no right ticked, so the check that passed for the super user
    // is refused with a message naming the function.
    EXPECT_FALSE(session->check("数据备份"));
    EXPECT_EQ(msgs->lastText(), QStringLiteral("对不起，您无权进行数据备份操作！"));

    // And back to the super user: everything allowed again.
    modal->on("TreloginForm", [&](QDialog& d) {
        auto& r = static_cast<TreloginForm&>(d);
        r.Edit1->setText(data::kInitialSuperPassword);
        r.BitBtn1->click();
        return r.result();
    });
    EXPECT_TRUE(f.run());
    EXPECT_TRUE(session->check("数据备份"));
}

// Covers two ways to leave without a change: Escape after the chosen operator has vanished, and
// the cancel button with a correct password typed in. In both cases run() must return false.
TEST_F(AccessWindows, ShiftChangeCancelledOrOfAVanishedNameChangesNothing) {
    legacyOperator("甲", "1");
    TreloginForm f(*session);
    modal->on("TreloginForm", [&](QDialog& d) {
        auto& r = static_cast<TreloginForm&>(d);
        r.ComboBox1->setCurrentIndex(1);
        // The row is deleted while the dialog is open, so the list still offers a name that the
        // table no longer has.
        db::Query::run(conn(), "delete from [操作人员] where [操作人员]='甲'");
        r.Edit1->setText("1");
        r.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("查无此人！"));
        EXPECT_EQ(r.ComboBox1->currentIndex(), -1);
        QTest::keyClick(r.Edit1, Qt::Key_Escape);
        return r.result();
    });
    EXPECT_FALSE(f.run());
    EXPECT_EQ(session->operatorName(), data::kSuperUser);

    modal->on("TreloginForm", [&](QDialog& d) {
        auto& r = static_cast<TreloginForm&>(d);
        // The password is right on purpose, so that it is the button and not a failed check that
        // makes the run return false.
        r.Edit1->setText(data::kInitialSuperPassword);
        r.BitBtn2->click();
        return r.result();
    });
    EXPECT_FALSE(f.run());
}

// In these dialogs Enter moves to the next field and presses a button once that has the focus.
// This differs from the login window, where Enter in the password field logs in straight away.
TEST_F(AccessWindows, EnterWalksTheDialogFieldsAndPressesAFocusedButton) {
    ASSERT_EQ(addOperator(conn(), "前台", "pw", "pw"), AddOperator::Added);
    TreloginForm f(*session);
    modal->on("TreloginForm", [&](QDialog& d) {
        auto& r = static_cast<TreloginForm&>(d);
        r.ComboBox1->setCurrentIndex(1);
        r.ComboBox1->setFocus();
        QTest::keyClick(r.ComboBox1, Qt::Key_Return);
        EXPECT_EQ(r.focusWidget(), r.Edit1);
        QTest::keyClicks(r.Edit1, "pw");
        QTest::keyClick(r.Edit1, Qt::Key_Return);
        EXPECT_EQ(r.focusWidget(), r.BitBtn1);
        EXPECT_TRUE(r.isVisible()) << "Enter in a field does not log in";
        QTest::keyClick(r.BitBtn1, Qt::Key_Return);
        return r.result();
    });
    EXPECT_TRUE(f.run());
    EXPECT_EQ(session->operatorName(), QStringLiteral("前台"));

    TgzrysingleForm g(*session);
    modal->on("TgzrysingleForm", [&](QDialog& d) {
        auto& a = static_cast<TgzrysingleForm&>(d);
        a.Edit1->setFocus();
        a.Edit1->setText(QStringLiteral("新人"));
        QTest::keyClick(a.Edit1, Qt::Key_Return);
        EXPECT_EQ(a.focusWidget(), a.Edit2);
        QTest::keyClick(a.Edit2, Qt::Key_Return);
        EXPECT_EQ(a.focusWidget(), a.Edit3);
        QTest::keyClick(a.Edit3, Qt::Key_Escape);
        return a.result();
    });
    // Escape in the last field rejects the dialog although a name was typed. The operator count
    // stays at two, the super user and 前台, and no message appears.
    EXPECT_EQ(g.run(), int(QDialog::Rejected));
    EXPECT_EQ(count("操作人员"), 2);
    EXPECT_TRUE(msgs->empty());
}

TEST_F(AccessWindows, ShiftChangeChoosingAnOperatorMovesToThePassword) {
    ASSERT_EQ(addOperator(conn(), "前台", "pw", "pw"), AddOperator::Added);
    TreloginForm f(*session);
    modal->on("TreloginForm", [&](QDialog& d) {
        auto& r = static_cast<TreloginForm&>(d);
        EXPECT_EQ(r.focusWidget(), r.ComboBox1);
        // A key press is used because it makes the combo box report a user's choice, which
        // setCurrentIndex would not. That choice is what moves the focus to the password.
        QTest::keyClick(r.ComboBox1, Qt::Key_Down);  // the next name, chosen with the keys
        EXPECT_EQ(r.ComboBox1->currentText(), QStringLiteral("前台"));
        EXPECT_EQ(r.focusWidget(), r.Edit1);
        QTest::keyClicks(r.Edit1, "pw");
        QTest::keyClick(r.Edit1, Qt::Key_Return);
        // The Enter before this moved the focus on to the login button, so this one goes to
        // whatever has the focus now and presses it.
        QTest::keyClick(r.focusWidget(), Qt::Key_Return);
        return r.result();
    });
    EXPECT_TRUE(f.run());
    EXPECT_EQ(session->operatorName(), QStringLiteral("前台"));
}

// ---- password change ----

TEST_F(AccessWindows, PasswordChangeDialogFlows) {
    TchangemmForm f(*session);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("更改密码"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("原密码："));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("确认密码："));
    for (QLineEdit* e : {f.Edit1, f.Edit2, f.Edit3}) EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    modal->on("TchangemmForm", [&](QDialog& d) {
        auto& c = static_cast<TchangemmForm&>(d);
        EXPECT_EQ(c.operatorName(), data::kSuperUser);
        // The old password is correct here, so the message can only come from the empty new one.
        c.Edit1->setText("8888");
        c.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("操作密码不能为空！"));
        EXPECT_EQ(msgs->last().icon, ui::Icon::Error);

        c.Edit2->setText("ab");
        c.Edit3->setText("ac");
        c.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("新密码和确认密码不同，请重新输入！"));
        EXPECT_EQ(msgs->last().icon, ui::Icon::Warning);
        EXPECT_TRUE(c.Edit2->text().isEmpty());
        EXPECT_TRUE(c.Edit3->text().isEmpty());
        // A mismatch clears both new fields but keeps the old password, so the user need not type
        // it again.
        EXPECT_EQ(c.Edit1->text(), QStringLiteral("8888"));

        c.Edit1->setText("8889");
        // The blanks around ab do not count as a difference from the confirmation, so the check
        // gets as far as the wrong old password. The later verification with plain ab shows that
        // the blanks are not stored either.
        c.Edit2->setText(" ab ");
        c.Edit3->setText("ab");
        c.BitBtn1->click();
        EXPECT_EQ(msgs->lastText(), QStringLiteral("您输入的原密码不正确，无法更改！"));
        EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
        EXPECT_TRUE(c.Edit1->text().isEmpty());
        EXPECT_TRUE(c.isVisible());

        // Only the old password is entered again. The change can succeed just because the refusal
        // left both new fields filled.
        c.Edit1->setText("8888");
        msgs->clear();
        c.BitBtn1->click();
        EXPECT_TRUE(msgs->empty()) << "no confirmation";
        return c.result();
    });
    f.run();
    EXPECT_TRUE(password::isHash(stored(data::kSuperUser)));
    EXPECT_EQ(verifyPassword(conn(), data::kSuperUser, "ab"), PasswordCheck::Ok);
    EXPECT_EQ(verifyPassword(conn(), data::kSuperUser, "8888"), PasswordCheck::Wrong);
    EXPECT_EQ(modal->opened().size(), 1u);
}

// ---- operators and rights ----

class RightsWindow : public AccessWindows {
protected:
    // Both operators go in through addOperator, which also gives them their rows in the rights
    // table. The window is built here but not opened; drive() does that.
    void SetUp() override {
        AccessWindows::SetUp();
        ASSERT_EQ(addOperator(conn(), "甲", "pw", "pw"), AddOperator::Added);
        ASSERT_EQ(addOperator(conn(), "乙", "pw", "pw"), AddOperator::Added);
        form = std::make_unique<TczszForm>(*session);
    }
    void TearDown() override {
        // The window was built on the session, so it is destroyed before the base fixture is torn
        // down.
        form.reset();
        AccessWindows::TearDown();
    }
    // Runs the window with `body` as the operator's actions, then closes it.
    void drive(std::function<void(TczszForm&)> body) {
        modal->on("TczszForm", [body](QDialog& d) {
            auto& f = static_cast<TczszForm&>(d);
            body(f);
            f.close();
            return f.result();
        });
        form->run();
    }
    // The operator on a row of the list the window shows.
    QString op(int row) const { return dm->ADODS_gzry.text(row, "操作人员"); }
    std::unique_ptr<TczszForm> form;
};

TEST_F(RightsWindow, OpensOnTheFirstOperatorWithoutTheSuperUser) {
    drive([&](TczszForm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("操作人员权限设置"));
        EXPECT_EQ(f.size(), QSize(604, 356));
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(f.rightsOperator(), op(0));
        // The tests do not assume which of the two names comes first; they ask op(0) and op(1) and
        // work with the answer.
        EXPECT_TRUE(QStringList({op(0), op(1)}).contains("甲"));
        EXPECT_FALSE(QStringList({op(0), op(1)}).contains(data::kSuperUser));
        auto& rights = dm->ADOQ_czqx;
        // The operator has one row for each entry in the table of all rights, ticked or not.
        EXPECT_EQ(rights.recordCount(), count("操作权限集合表"));
        EXPECT_TRUE(f.DBGrid2->isColumnHidden(rights.fieldIndex("操作人员")));
        EXPECT_EQ(f.DBGrid2->columnWidth(rights.fieldIndex("系统功能名称")), 150);
        EXPECT_EQ(f.DBGrid1->columnWidth(0), 80);
        EXPECT_EQ(f.BitBtn1->text(), QStringLiteral("增加"));
        EXPECT_EQ(f.BitBtn2->text(), QStringLiteral("删除"));
    });
    EXPECT_FALSE(dm->ADODS_gzry.isOpen());
    EXPECT_FALSE(dm->ADOQ_czqx.isOpen());
}

// A tick lives in the grid until the operator is switched or the window closes. The first
// operator's tick takes the first route, the second operator's tick takes the other.
TEST_F(RightsWindow, TicksAreHeldAndWrittenOnSwitchingAndOnClosing) {
    QString second, a, b;
    drive([&](TczszForm& f) {
        a = op(0);
        b = op(1);
        auto& rights = dm->ADOQ_czqx;
        const QString first = rights.text(0, "系统功能名称");
        click(f.DBGrid2, 0, "操作权限");
        click(f.DBGrid2, 1, "系统功能名称");  // not a yes/no cell: nothing
        EXPECT_TRUE(rights.boolean(0, "操作权限"));
        EXPECT_FALSE(rights.boolean(1, "操作权限"));
        EXPECT_TRUE(f.hasHeldEdits());
        EXPECT_EQ(tickedRows(a), 0) << "held, not written yet";

        click(f.DBGrid1, 1, "操作人员");
        EXPECT_EQ(f.rightsOperator(), b);
        EXPECT_TRUE(right(a, first));
        EXPECT_EQ(tickedRows(a), 1);
        EXPECT_FALSE(rights.boolean(0, "操作权限")) << "the grid shows the second operator now";

        // Two clicks on row 0 cancel each other and row 1 is clicked once, so closing must leave
        // exactly one ticked right for the second operator.
        click(f.DBGrid2, 0, "操作权限");
        click(f.DBGrid2, 0, "操作权限");  // flipped back
        click(f.DBGrid2, 1, "操作权限");
        second = rights.text(1, "系统功能名称");
        EXPECT_EQ(tickedRows(b), 0);
    });
    EXPECT_EQ(tickedRows(a), 1);
    EXPECT_EQ(tickedRows(b), 1);
    EXPECT_TRUE(right(b, second));
    // Goes from the stored tick to its effect: with this operator in the session, the function
    // ticked in the window is allowed.
    session->setOperator(b);
    EXPECT_TRUE(session->check(second));
}

TEST_F(RightsWindow, MovingAlongTheOperatorListWithTheKeysWritesToo) {
    drive([&](TczszForm& f) {
        click(f.DBGrid2, 2, "操作权限");
        f.DBGrid1->setFocus();
        // No mouse click is involved, so the write has to follow the change of the current row and
        // not just a click on a cell.
        QTest::keyClick(f.DBGrid1, Qt::Key_Down);
        EXPECT_EQ(f.rightsOperator(), op(1));
        EXPECT_EQ(tickedRows(op(0)), 1);
    });
}

TEST_F(RightsWindow, AFailedWriteKeepsTheTicksAndTheOperator) {
    QString a;
    drive([&](TczszForm& f) {
        a = op(0);
        click(f.DBGrid2, 0, "操作权限");
        // The hook throws for updates of the rights table alone, so reading the lists still works
        // and the write of the held tick is the step that fails.
        conn().setFaultHook([](const QString& sql) {
            if (sql.startsWith("update [工作人员操作权限]")) throw db::DbError("磁盘已满");
        });
        click(f.DBGrid1, 1, "操作人员");
        EXPECT_EQ(msgs->lastText(), QStringLiteral("磁盘已满"));
        EXPECT_EQ(f.rightsOperator(), a);
        EXPECT_TRUE(f.hasHeldEdits());
        // The click had moved to row 1. After the failed write the selection must return to row 0,
        // or the list would point at one operator while the grid holds the ticks of another.
        EXPECT_EQ(f.DBGrid1->currentIndex().row(), 0);
        // Must be removed before the body ends, because drive() closes the window next and that
        // close has to be able to write the tick.
        conn().setFaultHook({});
    });
    EXPECT_EQ(tickedRows(a), 1) << "written on closing once the store takes it";
}

TEST_F(RightsWindow, DeletingAsksAndRemovesTheOperatorWithTheirRights) {
    drive([&](TczszForm& f) {
        click(f.DBGrid2, 0, "操作权限");
        // Applies to the first question. The second press below is answered with OK, so the same
        // button is seen both keeping and deleting the operator.
        msgs->answer(ui::Answer::Cancel);
        f.BitBtn2->click();
        ASSERT_EQ(msgs->messages().size(), 1u);
        EXPECT_EQ(msgs->last().text, QStringLiteral("是否要删除当前记录？"));
        EXPECT_EQ(msgs->last().caption, QStringLiteral("删除"));
        EXPECT_EQ(msgs->last().icon, ui::Icon::Question);
        EXPECT_EQ(msgs->last().buttons, ui::Buttons::OkCancel);
        EXPECT_EQ(count("操作人员"), 3);

        const QString a = op(0), b = op(1);
        f.BitBtn2->click();  // OK: the first goes, with the ticks held for them
        EXPECT_EQ(scalar("select count(*) from [操作人员] where [操作人员]=:n", {{"n", a}}).toInt(), 0);
        EXPECT_EQ(scalar("select count(*) from [工作人员操作权限] where [操作人员]=:n", {{"n", a}}).toInt(), 0);
        // The other operator must keep a full set of rights rows, which shows that the deletion is
        // limited to one name.
        EXPECT_EQ(scalar("select count(*) from [工作人员操作权限] where [操作人员]=:n", {{"n", b}}).toInt(),
                  count("操作权限集合表"));
        EXPECT_EQ(f.rightsOperator(), b);
        EXPECT_FALSE(f.hasHeldEdits());
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 1);

        f.BitBtn2->click();  // the last one
        EXPECT_EQ(count("操作人员"), 1);
        // The super user is still in the operator table but has no rows in the rights table, so
        // that table ends up empty.
        EXPECT_EQ(count("工作人员操作权限"), 0);
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 0);
        EXPECT_EQ(f.DBGrid2->model()->rowCount(), 0);
        EXPECT_EQ(f.rightsOperator(), data::kNobody);

        msgs->clear();
        f.BitBtn2->click();  // nothing left: silent
        // The handlers are called directly with row 0, which does not exist in the empty grids.
        // They must return without a message.
        f.DBGrid1CellClick(0);
        f.DBGrid2CellClick(f.DBGrid2->model()->index(0, 3));
        EXPECT_TRUE(msgs->empty());
    });
    EXPECT_EQ(count("操作人员"), 1);  // the super user stays
}

// With no row after the deleted one, the list has to step back, here from row 1 to row 0, and the
// rights grid has to follow it.
TEST_F(RightsWindow, DeletingTheLastRowMovesToTheOneBefore) {
    drive([&](TczszForm& f) {
        const QString a = op(0);
        click(f.DBGrid1, 1, "操作人员");
        f.BitBtn2->click();
        EXPECT_EQ(f.rightsOperator(), a);
        EXPECT_EQ(f.DBGrid1->currentIndex().row(), 0);
    });
}

TEST_F(RightsWindow, AddingThroughTheDialogRefusesATakenNameThenAddsAndKeepsHeldTicks) {
    drive([&](TczszForm& f) {
        const QString a = op(0);
        click(f.DBGrid2, 0, "操作权限");
        // Registered while the rights window is open, because its add button opens this second
        // dialog on top of it.
        modal->on("TgzrysingleForm", [&](QDialog& d) {
            auto& g = static_cast<TgzrysingleForm&>(d);
            EXPECT_EQ(g.windowTitle(), QStringLiteral("操作人员"));
            EXPECT_EQ(g.size(), QSize(232, 178));
            EXPECT_TRUE(g.Edit1->text().isEmpty());
            EXPECT_EQ(g.Edit2->echoMode(), QLineEdit::Password);
            // The blanks are trimmed before the comparison, so this counts as the existing 乙. A
            // taken name empties all three fields, while the password mismatch further down keeps
            // the name.
            g.Edit1->setText(" 乙 ");
            g.Edit2->setText("pw");
            g.Edit3->setText("pw");
            g.BitBtn1->click();
            EXPECT_EQ(msgs->lastText(), QStringLiteral("请输入不同的操作人员！"));
            EXPECT_EQ(msgs->last().icon, ui::Icon::Error);
            for (QLineEdit* e : {g.Edit1, g.Edit2, g.Edit3}) EXPECT_TRUE(e->text().isEmpty());

            g.Edit1->setText("丙");
            g.Edit2->setText("pw");
            g.Edit3->setText("px");
            g.BitBtn1->click();
            EXPECT_EQ(msgs->lastText(), QStringLiteral("两次密码不同，请重新输入！"));
            EXPECT_EQ(g.Edit1->text(), QStringLiteral("丙"));
            EXPECT_TRUE(g.Edit2->text().isEmpty());

            g.Edit2->setText("pw");
            g.Edit3->setText("pw");
            g.BitBtn1->click();
            return g.result();
        });
        f.BitBtn1->click();
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 3);
        // The first row is read again after the reload, since the new name may have changed the
        // order of the list.
        EXPECT_EQ(f.rightsOperator(), dm->ADODS_gzry.text(0, "操作人员"));
        EXPECT_EQ(tickedRows(a), 1) << "ticks held before adding are written, not dropped";
        EXPECT_EQ(scalar("select count(*) from [工作人员操作权限] where [操作人员]='丙'").toInt(),
                  count("操作权限集合表"));

        // Cancelling the dialog adds nothing and keeps what is held.
        click(f.DBGrid2, 1, "操作权限");
        modal->on("TgzrysingleForm", [](QDialog& d) {
            auto& g = static_cast<TgzrysingleForm&>(d);
            g.Edit1->setText("丁");
            g.BitBtn2->click();
            return g.result();
        });
        f.BitBtn1->click();
        // The super user, 甲, 乙 and 丙 make four; the cancelled 丁 is not among them.
        EXPECT_EQ(count("操作人员"), 4);
        EXPECT_TRUE(f.hasHeldEdits());
    });
    // One tick was written when 丙 was added, the other was held through the cancelled dialog and
    // written on closing. The count covers all operators, so it does not depend on who came first
    // after the reload.
    EXPECT_EQ(scalar("select count(*) from [工作人员操作权限] where [操作权限]<>0").toInt(), 2);
}

TEST_F(RightsWindow, EmptyOperatorListShowsNobodysRights) {
    // The window was already built in SetUp with two operators in the table. The empty lists below
    // show that it reads them when it opens.
    db::Query::run(conn(), "delete from [操作人员] where [操作人员]<>'超级用户'");
    drive([&](TczszForm& f) {
        EXPECT_EQ(f.rightsOperator(), data::kNobody);
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 0);
        EXPECT_EQ(f.DBGrid2->model()->rowCount(), 0);
        f.BitBtn2->click();
        EXPECT_TRUE(msgs->empty());
    });
}

} // namespace
