/*
 * Lets the user pick an input method from a list and stores the choice in the settings. The list
 * is built anew at each opening from what the desktop offers plus the stored choice; confirming
 * writes the selected name, cancelling writes nothing.
 */
#include "maintenance/srf.h"

#include "data/settings.h"
#include "platform/ime/ime.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmo::maintenance {

TsrfForm::TsrfForm(QWidget* parent) : QDialog(parent) {
    setObjectName("srfForm");
    setWindowTitle(QStringLiteral("设置输入法"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(260);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2->setObjectName("BitBtn2");
    BitBtn1->setDefault(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("请选择输入法："), this));
    v->addWidget(ComboBox1);
    auto* note = new QLabel(QStringLiteral("注：软件重启后输入法设置生效！"), this);
    note->setStyleSheet("color: rgb(200,0,0);");
    v->addWidget(note);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}, 40));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsrfForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Taken last, when the layout holds all its widgets, so the fixed size fits them.
    setFixedSize(sizeHint());
}

void TsrfForm::run() {
    QStringList names = ime::available();
    const QString stored = data::AppSettings::inputMethod().trimmed();
    // A stored method the desktop no longer lists is put first: with "C" stored and A, B offered,
    // the list is C, A, B and C is selected.
    if (!stored.isEmpty() && !names.contains(stored)) names.prepend(stored);
    // Reached with an empty list only when nothing is stored either, as a stored name would have
    // been added above.
    if (names.isEmpty()) {
        ui::Msg::warning(srf_text::kNone);
        return;
    }
    ComboBox1->clear();
    ComboBox1->addItems(names);
    // Filling an empty combo box selects its first entry, so with nothing stored the selection is
    // removed explicitly; otherwise the first method would look like the current setting.
    ComboBox1->setCurrentIndex(stored.isEmpty() ? -1 : names.indexOf(stored));
    ui::execModal(*this);
}

void TsrfForm::BitBtn1Click() {
    // Applies at the next start only.
    const QString err = data::AppSettings::setInputMethod(ComboBox1->currentText().trimmed());
    // The setter returns an error text, empty on success. After a failure the window stays open
    // with the choice intact.
    if (!err.isEmpty()) {
        ui::Msg::error(srf_text::kWriteFailed + err);
        return;
    }
    accept();
}

} // namespace velmo::maintenance
