/*
 * Offers the installed printers in two boxes and stores the pick of each, plus the switch for
 * printing without a preview. An entry's text is only for display: its item data carries the
 * printer name, empty for the system default, and both saving and test printing read that data
 * through chosen(). The constructor leaves the lists empty, and run() fills them from the settings
 * before showing the dialog. A test page goes to the current pick, saved or not, and settings are
 * written only in BitBtn1Click.
 */
#include "maintenance/dyjsz.h"

#include "data/settings.h"
#include "platform/clock.h"
#include "platform/report/printing.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGridLayout>
#include <QPrinter>
#include <QVBoxLayout>

namespace velmo::maintenance {

TdyjszForm::TdyjszForm(QWidget* parent) : QDialog(parent) {
    setObjectName("dyjszForm");
    setWindowTitle(QStringLiteral("打印机设置"));
    ui::setFixedDialogFlags(this);
    Label1 = ui::named<QLabel>("Label1", this);
    Label1->setText(QStringLiteral("小票打印机："));
    ComboBox1 = ui::named<QComboBox>("ComboBox1", this);
    ComboBox1->setMinimumWidth(260);
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("打印测试页"), this);
    Label2 = ui::named<QLabel>("Label2", this);
    Label2->setText(QStringLiteral("报表打印机："));
    ComboBox2 = ui::named<QComboBox>("ComboBox2", this);
    ComboBox2->setMinimumWidth(260);
    BitBtn4 = ui::dialogButton("BitBtn4", QStringLiteral("打印测试页"), this);
    CheckBox1 = ui::named<QCheckBox>("CheckBox1", this);
    CheckBox1->setText(QStringLiteral("打印小票时不预览，直接送小票打印机"));
    Label3 = ui::named<QLabel>("Label3", this);
    Label3->setStyleSheet("color: rgb(200,0,0);");
    Label3->setWordWrap(true);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    Label1->setBuddy(ComboBox1);
    Label2->setBuddy(ComboBox2);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(BitBtn3, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(BitBtn4, 1, 2);
    grid->addWidget(CheckBox1, 2, 1, 1, 2);
    auto* note = new QLabel(QStringLiteral("小票（58 毫米）送小票打印机，报表送报表打印机；"
                                           "选“系统默认打印机”即用本机的默认打印机。"),
                            this);
    note->setWordWrap(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 12);
    v->addLayout(grid);
    v->addWidget(note);
    // Stays empty until run() decides whether there is anything to warn of; run() hides it when
    // there is not.
    v->addWidget(Label3);
    v->addLayout(ui::footRow(nullptr, {BitBtn1, BitBtn2}));
    // Each call links one pair, so the chain has to be built in the order of the walk: each
    // printer box, its test button, then the switch and the foot buttons.
    setTabOrder(ComboBox1, BitBtn3);
    setTabOrder(BitBtn3, ComboBox2);
    setTabOrder(ComboBox2, BitBtn4);
    setTabOrder(BitBtn4, CheckBox1);
    setTabOrder(CheckBox1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    ui::enterAsTab(this);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TdyjszForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TdyjszForm::BitBtn3Click);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TdyjszForm::BitBtn4Click);
    // With the width fixed, the wrapped labels can only grow downwards, which lets adjustSize() in
    // run() settle the height.
    setFixedWidth(520);
}

// Rebuilds the list from scratch, so a second run() does not double the entries. With A and B
// installed and B stored, the default is entry 0, A is 1 and B is 2, so entry 2 is selected. With
// C stored, C is appended as entry 3, with the mark in its text but plain C as its data.
void TdyjszForm::fill(QComboBox* box, const QStringList& installed, const QString& stored) {
    box->clear();
    box->addItem(kDefaultEntry, QString());
    for (const QString& name : installed) box->addItem(name, name);
    int at = 0;
    if (!stored.isEmpty()) {
        at = box->findData(stored);
        // Kept, so saving does not drop it unasked; marked so it is seen.
        if (at < 0) {
            box->addItem(stored + kMissingMark, stored);
            at = box->count() - 1;
        }
    }
    box->setCurrentIndex(at);
}

// Reads the data and not the text, so neither the default entry's caption nor the missing mark can
// end up in the settings.
QString TdyjszForm::chosen(const QComboBox* box) { return box->currentData().toString(); }

void TdyjszForm::run() {
    const QStringList installed = report::installedPrinters();
    const QString slip = data::AppSettings::slipPrinter();
    const QString rep = data::AppSettings::reportPrinter();
    fill(ComboBox1, installed, slip);
    fill(ComboBox2, installed, rep);
    CheckBox1->setChecked(data::AppSettings::directPrint());
    QStringList notes;
    if (installed.isEmpty()) notes << report::kNoPrinterText;
    // A missing printer is named only when others are installed; with none at all, the general
    // note above already covers it.
    for (const QString& p : {slip, rep})
        if (!p.isEmpty() && !installed.contains(p) && !installed.isEmpty())
            notes << QStringLiteral("打印机“%1”未安装，打印时将使用系统默认打印机。").arg(p);
    // When slips and reports both name the same missing printer, the loop adds the same sentence
    // twice; one is enough.
    notes.removeDuplicates();
    Label3->setText(notes.join('\n'));
    Label3->setVisible(!notes.isEmpty());
    BitBtn3->setEnabled(!installed.isEmpty());
    BitBtn4->setEnabled(!installed.isEmpty());
    // The warning may have appeared or gone since the last showing, so the height is worked out
    // again.
    adjustSize();
    ComboBox1->setFocus();
    ui::execModal(*this);
}

void TdyjszForm::testPage(bool slip, const QComboBox* box) {
    const report::PrinterRole role = slip ? report::PrinterRole::Slip : report::PrinterRole::Report;
    QString name = chosen(box);
    // The default is resolved to a real name here, because the page, the printer setup and the
    // closing message all need one.
    if (name.isEmpty()) name = report::defaultPrinter();
    // The list is asked for again rather than taken from run(), as a printer can vanish while the
    // dialog is open. A stored printer marked as missing is also turned away here.
    if (name.isEmpty() || !report::installedPrinters().contains(name)) {
        ui::Msg::error(report::kPrintFailedText);
        return;
    }
    const report::ReportDocument doc = report::testPage(
        role, name, QStringLiteral("打印时间：") + Clock::nowText());
    const report::PreparedPages pages = doc.layout();
    QPrinter printer(QPrinter::HighResolution);
    // The printer is set up from the size of the first laid-out page, so layout() has to come
    // before it.
    report::preparePrinter(printer, name, pages.front().size(), doc.name());
    if (const QString error = report::printJob(printer, pages); !error.isEmpty()) {
        ui::Msg::error(error);
        return;
    }
    ui::Msg::exclamation(QStringLiteral("测试页已送到打印机“%1”。").arg(name));
}

// After its test page the focus goes on to the next box: left on the button,
// the next Enter would print the page again instead of moving on.
void TdyjszForm::BitBtn3Click() {
    testPage(true, ComboBox1);
    ComboBox2->setFocus(Qt::TabFocusReason);
}

void TdyjszForm::BitBtn4Click() {
    testPage(false, ComboBox2);
    CheckBox1->setFocus(Qt::TabFocusReason);
}

void TdyjszForm::BitBtn1Click() {
    // All three setters run, in this order, while the list is being built, before the loop looks
    // at a result. The first error is the one shown, and the dialog then stays open with the picks
    // intact.
    for (const QString& err : {data::AppSettings::setSlipPrinter(chosen(ComboBox1)),
                               data::AppSettings::setReportPrinter(chosen(ComboBox2)),
                               data::AppSettings::setDirectPrint(CheckBox1->isChecked())})
        if (!err.isEmpty()) {
            ui::Msg::error(QStringLiteral("打印机设置保存失败：") + err);
            return;
        }
    accept();
}

} // namespace velmo::maintenance
