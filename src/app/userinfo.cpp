#include "app/userinfo.h"

#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/ime/ime.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::app {

TuserinfoForm::TuserinfoForm(data::TqelvoDMForm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName("TuserinfoForm");
    setWindowTitle(QStringLiteral("用户信息设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* g = new QGridLayout();
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(8);
    const char* const captions[] = {"用户名称：", "联系电话：", "电子邮箱：", "公司网址：", "联系地址："};
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(captions[i]), this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setMinimumWidth(260);
        l->setBuddy(e);
        ime::target(e);
        g->addWidget(l, i, 0, Qt::AlignRight);
        g->addWidget(e, i, 1);
        *edits[i] = e;
    }
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 12);
    v->addLayout(g);
    v->addSpacing(8);
    v->addLayout(buttons);
    setFixedSize(sizeHint());

    ui::enterAsTab(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TuserinfoForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TuserinfoForm::FormShow() {
    db::Query q(dm_.mainADOC(), "select * from [用户信息]");
    const bool found = q.next();
    Edit1->setText(found ? q.text("用户名称") : QString());
    Edit2->setText(found ? q.text("联系电话") : QString());
    Edit3->setText(found ? q.text("电子邮箱") : QString());
    Edit4->setText(found ? q.text("公司网址") : QString());
    Edit5->setText(found ? q.text("联系地址") : QString());
    Edit1->setFocus();
}

void TuserinfoForm::run() {
    FormShow();
    ui::execModal(*this);
}

void TuserinfoForm::BitBtn1Click() {
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ui::Msg::error(QStringLiteral("用户名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    const QVariantMap p{{"yhmc", name}, {"lxdh", Edit2->text().trimmed()}, {"dzyx", Edit3->text().trimmed()},
                        {"gswz", Edit4->text().trimmed()}, {"lxdz", Edit5->text().trimmed()}};
    try {
        // One row holds the details; a file that lost it gets it back.
        db::Transaction t(dm_.mainADOC());
        if (dm_.change("update [用户信息] set [用户名称]=:yhmc,[联系电话]=:lxdh,[电子邮箱]=:dzyx,"
                       "[公司网址]=:gswz,[联系地址]=:lxdz", p) == 0)
            dm_.change("insert into [用户信息] ([用户名称],[联系电话],[电子邮箱],[公司网址],[联系地址]) "
                       "values(:yhmc,:lxdh,:dzyx,:gswz,:lxdz)", p);
        t.commit();
    } catch (const db::DbError& e) {
        // Rolled back: the dialog stays with what was typed.
        ui::Msg::error(e.text());
        return;
    }
    emit saved(name);
    accept();
}

} // namespace velmo::app
