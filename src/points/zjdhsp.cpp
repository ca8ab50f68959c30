/*
 * Asks for the quantity of one product and appends it to the exchange basket with its total
 * points. run stores the points per unit and the points available, then waits in the modal loop.
 * Typing refreshes the displayed total, while confirming works it out again through linePoints
 * before the line is stored, and added_ takes that total back to run.
 */
#include "points/zjdhsp.h"

#include "platform/checked.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "points/exchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace velmo::points {

TzjdhspForm::TzjdhspForm(db::Connection& c, QWidget* parent) : QDialog(parent), c_(c) {
    setObjectName("zjdhspForm");
    setWindowTitle(QStringLiteral("增加兑换商品"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(352, 216);
    auto* product = new QGroupBox(QStringLiteral("商品信息"), this);
    Label5 = ui::subjectLabel("Label5", product);
    Label6 = ui::subjectLabel("Label6", product);
    ui::captionGrid(new QGridLayout(product), product, 2,
                    {{QStringLiteral("商品编号："), Label5}, {QStringLiteral("商品名称："), Label6}});

    auto* line = new QGroupBox(QStringLiteral("兑换商品"), this);
    Edit1 = new ui::CountEdit(line);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(line);
    Edit2->setObjectName("Edit2");
    // Edit2 shows a computed figure, so it can be neither typed in nor reached by focus.
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    Edit2->setStyleSheet("color: rgb(200,0,0); font-weight: bold;");
    Edit3 = new QLineEdit(line);
    Edit3->setObjectName("Edit3");
    auto* lg = new QGridLayout(line);
    lg->addWidget(new QLabel(QStringLiteral("兑换数量："), line), 0, 0);
    lg->addWidget(Edit1, 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("所需积分："), line), 0, 2);
    lg->addWidget(Edit2, 0, 3);
    lg->addWidget(new QLabel(QStringLiteral("备    注："), line), 1, 0);
    lg->addWidget(Edit3, 1, 1, 1, 3);

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(product);
    v->addWidget(line);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 40));
    connect(Edit1, &QLineEdit::textChanged, this, &TzjdhspForm::Edit1Change);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TzjdhspForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

std::optional<qint64> TzjdhspForm::run(const QString& code, const QString& name, qint64 perUnit, qint64 available) {
    Label5->setText(code);
    Label6->setText(name);
    // perUnit_ has to be set before the text of Edit1, whose change signal makes Edit1Change
    // multiply by it.
    perUnit_ = perUnit;
    available_ = available;
    added_.reset();
    Edit1->setText("1");
    Edit3->clear();
    // setText sends no signal when the box still holds 1 from an earlier run. Without this call,
    // going from a product of 20 points to one of 30 would still show 20.
    Edit1Change();
    Edit1->setFocus();
    Edit1->selectAll();
    ui::execModal(*this);
    return added_;
}

void TzjdhspForm::Edit1Change() {
    // A product too large for 64 bits shows nothing rather than a wrapped number.
    const auto p = Edit1->isValid() ? checked::mul(Edit1->value(), perUnit_) : std::nullopt;
    // A quantity of 3 at 250 points shows 750, even if that exceeds available_, which is passed on
    // only when confirming.
    Edit2->setText(p ? QString::number(*p) : QString());
}

void TzjdhspForm::BitBtn1Click() {
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText("0");
    if (!Edit1->check()) return;
    // A refusal returns before anything is appended and leaves the dialog open for another
    // quantity.
    const auto o = linePoints(Edit1->value(), perUnit_, available_);
    if (!o) {
        ui::showRefusal(o.refusal);
        Edit1->setFocus();
        return;
    }
    // Code and name are read back from the labels run filled. The line stores the total for the
    // whole quantity, not the points per unit, and run returns the same figure.
    appendLine(c_, BasketLine{0, Label5->text(), Label6->text(), Edit1->value(), *o, Edit3->text()});
    added_ = *o;
    accept();
}

} // namespace velmo::points
