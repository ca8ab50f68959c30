/*
 * Offers two clean-ups in one window: emptying the transaction tables, and deleting operation log
 * rows older than a chosen number of years. The first runs beside the window through
 * runWithProgress() and is followed by the front desk's reset; the second runs directly in its
 * click handler after a confirmation. Both work on the session's main connection. The log controls
 * are shown only to the super user.
 */
#include "maintenance/sjql.h"

#include "maintenance/dbmaintenance.h"
#include "platform/cause.h"
#include "platform/clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::maintenance {

// The sjys window builds its notice with this too. Wrapping is off, so the callers break their
// text into lines that fit the fixed window width.
QPlainTextEdit* makeNote(QWidget* parent, const QStringList& lines) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName("Memo1");
    memo->setReadOnly(true);
    memo->setPlainText(QStringLiteral("\n") + lines.join(QLatin1Char('\n')));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

TsjqlForm::TsjqlForm(access::Session& s, TysgcForm& progress, std::function<void()> frontDeskReset,
                     QWidget* parent)
    : QDialog(parent), session_(s), progress_(progress), reset_(std::move(frontDeskReset)) {
    setObjectName("TsjqlForm");
    setWindowTitle(QStringLiteral("数据清理"));
    ui::setFixedDialogFlags(this);
    setFixedSize(330, 280);
    Memo1 = makeNote(this, {QStringLiteral("    系统数据只能清理一次，请慎重使"), QStringLiteral("用本功能。本功能清除兑换商品记录、"),
                            QStringLiteral("购买私教记录、会员消费记录、私教消"), QStringLiteral("费记录等信息，系统各项基本档案各项"),
                            QStringLiteral("数据不在清理范围，继续保留。如需清"), QStringLiteral("除请用户自行删除。")});
    // Not the window's default button: an Enter in the notice must not empty the tables.
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("开始清理"), this);
    Label1 = new QLabel(QStringLiteral("操作日志保留最近"), this);
    Label1->setObjectName("Label1");
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName("SpinEdit1");
    // The lower limit of 1 means the window cannot ask for the whole log to be deleted.
    SpinEdit1->setRange(1, 100);
    SpinEdit1->setValue(5);
    SpinEdit1->setSuffix(QStringLiteral(" 年"));
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("删除旧日志"), this);
    auto* logRow = new QHBoxLayout();
    logRow->addWidget(Label1);
    logRow->addWidget(SpinEdit1);
    logRow->addWidget(BitBtn2);
    logRow->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addWidget(Memo1, 1);
    v->addLayout(logRow);
    v->addLayout(ui::centredButtons({BitBtn1}));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsjqlForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TsjqlForm::BitBtn2Click);
}

// Visibility is set at each opening, not in the constructor, so it follows the user logged in at
// that moment.
void TsjqlForm::run() {
    BitBtn1->setEnabled(true);
    // Only the super user may shorten the operation log.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, SpinEdit1, BitBtn2}) w->setVisible(session_.isSuperUser());
    ui::execModal(*this);
}

// Asks first, then deletes. With the default of 5 the question names 5 years, and the same number
// goes to removeOldLogRows() along with the operator's name and the current time.
void TsjqlForm::BitBtn2Click() {
    const int years = SpinEdit1->value();
    if (!ui::Msg::confirm(QStringLiteral("确定删除%1年以前的操作日志吗？").arg(years))) return;
    const auto r = removeOldLogRows(session_.dm().mainADOC(), session_.operatorName(), years, Clock::now());
    if (!r) {
        ui::showRefusal(r.refusal);
        return;
    }
    // The value is the number of rows deleted; 0 is a normal outcome with its own message, not a
    // refusal.
    ui::Msg::exclamation(*r.value == 0 ? QStringLiteral("没有%1年以前的操作日志。").arg(years)
                                       : QStringLiteral("已删除%1条旧的操作日志。").arg(*r.value));
}

// Cleans up, resets the front desk and only then reports. The window closes on success and stays
// open with the button enabled after an error.
void TsjqlForm::BitBtn1Click() {
    BitBtn1->setEnabled(false);
    progress_.start(QStringLiteral("清理数据"), QStringLiteral("正在清理，请稍候......"));
    // Beside the windows, so the progress window stays painted on a large file.
    QString error = db::runWithProgress([this](const std::function<void(double)>& report) {
        // Reports a value below the 0..1 range once and nothing after it, as the clean-up gives no
        // share of work done.
        report(-1);
        cleanupDatabase(session_.dm().mainADOC());
        // This function returns no error text of its own, so a message in `error` comes from
        // runWithProgress().
        return QString();
    }, progress_.reporter());
    // Back on the window's thread, and only after a clean-up without error: the front desk then
    // re-reads the emptied tables. A DbError from the reset is turned into text and takes the same
    // path as a failed clean-up, so the progress window is still finished below.
    if (error.isEmpty() && reset_) {
        try {
            reset_();
        } catch (const db::DbError& e) {
            error = cause::explain(e);
        }
    }
    progress_.finish();
    BitBtn1->setEnabled(true);
    if (!error.isEmpty()) {
        ui::Msg::error(error);
        return;
    }
    ui::Msg::exclamation(QStringLiteral("数据清理完毕！"));
    accept();
}

} // namespace velmo::maintenance
