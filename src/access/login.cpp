#include "access/login.h"

#include "platform/password.h"
#include "platform/ui/msg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace velmo::access {

bool checkOperatorPassword(data::TqelvoDMForm& dm, const QString& name, const QString& typed, bool* found) {
    db::Query q(dm.mainADOC(), "select * from [操作人员] where [操作人员]=:czry");
    q.bind("czry", name);
    const bool exists = q.next();
    if (found) *found = exists;
    return exists && password::check(q.text("操作密码"), typed);
}

TLoginForm::TLoginForm(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName("LoginForm");
    setWindowTitle(QStringLiteral("欢迎使用Velmo健身房管理系统"));
    setFixedSize(343, 200);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto* grid = new QGridLayout();
    auto* l1 = new QLabel(QStringLiteral("操作人员"), this);
    l1->setObjectName("Label1");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    auto* l2 = new QLabel(QStringLiteral("用户密码"), this);
    l2->setObjectName("Label2");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(Edit1, 1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("用户登录"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("关闭系统"), this);
    BitBtn2->setObjectName("BitBtn2");
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();

    Panel2 = new QLabel(QStringLiteral("提示：超级用户的初始密码是随数据库提供的四位数字，登录后请立即更改！"), this);
    Panel2->setObjectName("Panel2");
    Panel2->setWordWrap(true);
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setStyleSheet("QLabel{color:#8b0000;padding:3px;}");

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(buttons);
    v->addWidget(Panel2);

    connect(BitBtn1, &QPushButton::clicked, this, &TLoginForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TLoginForm::BitBtn2Click);
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Change(); });
    connect(Edit1, &QLineEdit::returnPressed, this, &TLoginForm::BitBtn1Click);

    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    FormCreate();
}

void TLoginForm::FormCreate() {
    ComboBox1->clear();
    // Table order: the order the operators were added.
    db::Query q(session_.dm().mainADOC(), "select [操作人员] from [操作人员] order by rowid");
    while (q.next()) ComboBox1->addItem(q.text("操作人员"));
    if (ComboBox1->count() > 0) {
        ComboBox1->setCurrentIndex(0);
        session_.setOperator(ComboBox1->itemText(0));
    }
    Edit1->clear();
}

void TLoginForm::ComboBox1Change() {
    if (ComboBox1->currentIndex() >= 0) session_.setOperator(ComboBox1->currentText());
    Edit1->setFocus();
}

void TLoginForm::BitBtn1Click() {
    bool found = false;
    const bool ok = checkOperatorPassword(session_.dm(), session_.operatorName(), Edit1->text(), &found);
    if (!found) {
        ui::Msg::error(QStringLiteral("查无此人！"));
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setFocus();
        return;
    }
    if (!ok) {
        ui::Msg::error(QStringLiteral("您输入的密码不对，不能登录！"));
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    Edit1->clear();
    loggedIn_ = true;
    hide();
    emit loggedIn();
}

void TLoginForm::BitBtn2Click() { close(); }

void TLoginForm::closeEvent(QCloseEvent* e) {
    emit closeRequested();
    e->accept();
}

void TLoginForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) { close(); return; }
    QWidget::keyPressEvent(e);
}

} // namespace velmo::access
