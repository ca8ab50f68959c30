/*
 * Edits the price, quantity, rate and employee of one sale line in a modal dialog without touching
 * the database. edit() loads the line into the boxes and runs the dialog, recompute() refreshes
 * the total on each keystroke, and BitBtn1Click() lets the dialog close as accepted only with
 * values that parse and multiply without overflow. The caller then reads the result through the
 * accessors, which take it straight from the widgets.
 */
#include "billing/xgxf.h"

#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace velmo::billing {

TxgxfForm::TxgxfForm(QWidget* parent) : QDialog(parent) {
    setObjectName("xgxfForm");
    setWindowTitle(QStringLiteral("修改消费"));
    setFixedSize(402, 248);
    ui::setFixedDialogFlags(this);
    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* gi = new QGridLayout(info);
    const char* captions[] = {"商品编号：", "商品名称：", "单    位：", "销售单价："};
    QLabel** values[] = {&Label5, &Label6, &Label7, &Label8};
    for (int i = 0; i < 4; ++i) {
        gi->addWidget(new QLabel(QString::fromUtf8(captions[i]), info), i, 0);
        *values[i] = new QLabel(info);
        (*values[i])->setObjectName(QStringLiteral("Label%1").arg(5 + i));
        gi->addWidget(*values[i], i, 1);
    }
    auto* edit = new QGroupBox(QStringLiteral("修改内容"), this);
    auto* ge = new QGridLayout(edit);
    CurrencyEdit1 = new ui::MoneyEdit(edit);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    Edit1 = new QLineEdit(edit);
    Edit1->setObjectName("Edit1");
    ui::quantityBox(Edit1);
    Edit2 = new QLineEdit(edit);
    Edit2->setObjectName("Edit2");
    ui::moneyBox(Edit2);   // digits and "."
    Label13 = new QLabel(edit);
    Label13->setObjectName("Label13");
    Label14 = new QLabel(QStringLiteral("服务员工："), edit);
    ComboBox1 = new QComboBox(edit);
    ComboBox1->setObjectName("ComboBox1");
    ge->addWidget(new QLabel(QStringLiteral("单    价："), edit), 0, 0);
    ge->addWidget(CurrencyEdit1, 0, 1);
    ge->addWidget(new QLabel(QStringLiteral("数量："), edit), 1, 0);
    ge->addWidget(Edit1, 1, 1);
    ge->addWidget(new QLabel(QStringLiteral("折扣率："), edit), 2, 0);
    ge->addWidget(Edit2, 2, 1);
    ge->addWidget(new QLabel(QStringLiteral("总金额："), edit), 3, 0);
    ge->addWidget(Label13, 3, 1);
    ge->addWidget(Label14, 4, 0);
    ge->addWidget(ComboBox1, 4, 1);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* h = new QHBoxLayout();
    h->addWidget(info);
    h->addWidget(edit);
    auto* v = new QVBoxLayout(this);
    v->addLayout(h);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    // The cast gives the braced list one element type; a MoneyEdit pointer beside plain QLineEdit
    // pointers would not compile.
    for (QLineEdit* e : {static_cast<QLineEdit*>(CurrencyEdit1), Edit1, Edit2})
        connect(e, &QLineEdit::textChanged, this, &TxgxfForm::recompute);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TxgxfForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

bool TxgxfForm::edit(const SaleLine& line, const QStringList& staff) {
    // Kept apart from the boxes, so oldAmount() still gives the amount before the edit after the
    // operator has changed them.
    old_ = line.amount;
    Label5->setText(line.code);
    Label6->setText(line.name);
    Label7->setText(line.unit);
    Label8->setText(line.price.toString());
    CurrencyEdit1->setValue(line.price);
    Edit1->setText(line.quantity.toString());
    Edit2->setText(line.rate.toString());
    // The list is rebuilt on each run, or names of an earlier run would pile up. The blank first
    // entry lets the operator choose no employee; staff() then returns an empty text.
    ComboBox1->clear();
    ComboBox1->addItem(QString());
    ComboBox1->addItems(staff);
    ComboBox1->setCurrentText(line.staff);
    // A list that can't be typed into ignores a text it does not hold. With A and B offered and C
    // on the line, the blank entry stays current, and the comparison notices it.
    if (ComboBox1->currentText() != line.staff) {
        // A name no longer offered stays until another is picked.
        ComboBox1->addItem(line.staff);
        ComboBox1->setCurrentText(line.staff);
    }
    // For a line without service the box is hidden but still filled, so staff() hands back the
    // line's own name.
    Label14->setVisible(line.service);
    ComboBox1->setVisible(line.service);
    // A box whose text stays the same sends no textChanged, and the signals sent while filling see
    // a mix of old and new values. This call computes the total once all three boxes belong to
    // this line.
    recompute();
    Edit1->setFocus();
    return ui::execModal(*this) == QDialog::Accepted;
}

// Shows price × quantity × rate, for example 10.00 × 3 × 0.8 = 24.00. A text that does not parse,
// or an amount that overflows, blanks the total, so a stale figure is not left beside new input.
void TxgxfForm::recompute() {
    // An empty quantity or rate counts as 0.
    const auto q = readQuantity(Edit1->text());
    const auto r = readQuantity(Edit2->text());
    const auto a = q && r ? lineAmount(CurrencyEdit1->value(), *q, *r) : std::nullopt;
    Label13->setText(a ? a->toYuanText() : QString());
}

void TxgxfForm::BitBtn1Click() {
    if (!CurrencyEdit1->check()) return;
    // The zero is written into the box so that the operator sees the value used and the caller
    // gets "0" from quantityText() or rateText().
    if (Edit1->text().trimmed().isEmpty()) Edit1->setText("0");
    if (Edit2->text().trimmed().isEmpty()) Edit2->setText("0");
    const auto q = readQuantity(Edit1->text());
    if (!q) {
        ui::Msg::error(sale_text::kQuantityBad);
        Edit1->setFocus();
        return;
    }
    const auto r = readQuantity(Edit2->text());
    if (!r) {
        ui::Msg::error(sale_text::kRateBad);
        Edit2->setFocus();
        return;
    }
    // Only tests that the amount can be computed; the result is not kept, and the caller works
    // from the price and the two texts.
    if (!lineAmount(CurrencyEdit1->value(), *q, *r)) {
        ui::Msg::error(sale_text::kAmountTooLarge);
        Edit1->setFocus();
        return;
    }
    accept();
}

} // namespace velmo::billing
