/*
 * Startup login window: it lists the operators, checks the typed password and emits loggedIn or
 * closeRequested for its owner to act on. The session's operator is set as soon as the list is
 * filled or a name is chosen, before a password is checked, and the login click tests the password
 * against that operator rather than against the list. The checking and logging are done by
 * verifyPassword, and the messages after a refusal by loginPassed.
 */
#include "access/login.h"

#include "access/loginbox.h"
#include "data/schema.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace velmo::access {

// Passes no log text, so this check leaves no entry in the operation log. `found` may be null;
// false with `found` true means the operator exists but the password was wrong.
bool checkOperatorPassword(data::TqelvoDMForm& dm, const QString& name, const QString& typed, bool* found) {
    const PasswordCheck r = verifyPassword(dm.mainADOC(), name, typed);
    if (found) *found = r != PasswordCheck::NoSuchOperator;
    return r == PasswordCheck::Ok;
}

QString loginNotice() {
    return QStringLiteral("超级用户初始密码为四位数%1，请登录后立即更改！").arg(data::kInitialSuperPassword);
}

TLoginForm::TLoginForm(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName("TLoginForm");
    setWindowTitle(QStringLiteral("欢迎使用Velmo健身房管理系统"));
    setFixedSize(343, 200);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto* grid = new QGridLayout();
    const LoginBoxes boxes = loginBoxes(this, QStringLiteral("操作人员"), QStringLiteral("用户密码"));
    Label1 = boxes.Label1;
    ComboBox1 = boxes.ComboBox1;
    Label2 = boxes.Label2;
    Edit1 = boxes.Edit1;
    grid->setContentsMargins(40, 12, 40, 4);
    grid->setHorizontalSpacing(10);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit1, 1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("用户登录"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("关闭系统"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* buttons = ui::centredButtons({BitBtn1, BitBtn2}, 20);

    Panel2 = new QLabel(loginNotice(), this);
    Panel2->setObjectName("Panel2");
    Panel2->setWordWrap(false);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setStyleSheet("QLabel{color:#8b0000;padding:3px;}");

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->addLayout(grid);
    v->addLayout(buttons);
    v->addStretch();
    v->addWidget(Panel2);

    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TLoginForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TLoginForm::BitBtn2Click);
    // activated fires on a user's choice and not on setCurrentIndex, which is why FormCreate sets
    // the session's operator itself.
    ui::connectGuarded(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Change(); });

    // rect() starts at 0,0, so its centre is half the window's size: for 343 x 200 that is (171,
    // 99). With the free screen area centred on (959, 519) the window goes to (788, 420).
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    // Runs last because it fills the list and moves the focus, so both boxes must already exist.
    FormCreate();
}

void TLoginForm::FormCreate() {
    ComboBox1->clear();
    ComboBox1->addItems(operatorNames(session_.dm().mainADOC()));
    if (ComboBox1->count() > 0) {
        ComboBox1->setCurrentIndex(0);
        session_.setOperator(ComboBox1->itemText(0));
    }
    Edit1->clear();
    // With an operator chosen, the password can be typed at once.
    if (ComboBox1->currentIndex() >= 0) Edit1->setFocus(Qt::OtherFocusReason);
}

// Without a selection the session keeps its operator, which BitBtn1Click relies on.
void TLoginForm::ComboBox1Change() {
    if (ComboBox1->currentIndex() >= 0) session_.setOperator(ComboBox1->currentText());
    Edit1->setFocus();
}

void TLoginForm::BitBtn1Click() {
    // The operator tried is the current one: the last name chosen in the list,
    // even when the list shows no selection after a failed attempt.
    const PasswordCheck r = verifyPassword(session_.dm().mainADOC(), session_.operatorName(), Edit1->text(),
                                           QStringLiteral("登录"));
    // On a refusal loginPassed has already shown the reason and placed the focus, so the window
    // just stays open for another try.
    if (!loginPassed(r, ComboBox1, Edit1, QStringLiteral("您输入的密码不对，不能登录！"))) return;
    Edit1->clear();
    // Hidden rather than closed: close() would run closeEvent and emit closeRequested, which tells
    // the owner something else than a login.
    hide();
    emit loggedIn();
}

void TLoginForm::BitBtn2Click() { close(); }

// The close button, Escape and the title bar's cross all end here, so closeRequested has this one
// source.
void TLoginForm::closeEvent(QCloseEvent* e) {
    emit closeRequested();
    e->accept();
}

// The window is a plain QWidget, so it lacks the Escape and default button handling that a QDialog
// brings; both are done by hand here.
void TLoginForm::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The login button is the default one; a focused close button keeps its own meaning.
        if (focusWidget() == BitBtn2) BitBtn2Click();
        else BitBtn1Click();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

} // namespace velmo::access
