/*
 * Compacts the database file, or has the server tidy its tables when the session works on a
 * server. The same window serves both cases: its notice and button text are chosen at each
 * opening, and the progress and closing messages when the button is pressed. The work itself is
 * left to compactDatabase(), after which the front desk is reset through the shared helper before
 * the outcome is shown.
 */
#include "maintenance/sjys.h"

#include "data/settings.h"
#include "maintenance/dbmaintenance.h"
#include "maintenance/sjql.h"
#include "maintenance/windowparts.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QVBoxLayout>

namespace velmo::maintenance {

TsjysForm::TsjysForm(access::Session& s, TysgcForm& progress, std::function<void()> frontDeskReset,
                     QWidget* parent)
    : QDialog(parent), session_(s), progress_(progress), reset_(std::move(frontDeskReset)) {
    setObjectName("TsjysForm");
    setWindowTitle(QStringLiteral("数据压缩"));
    ui::setFixedDialogFlags(this);
    setFixedSize(330, 230);
    Memo1 = makeNote(this, {QStringLiteral("    随着输入数据的增多，数据库文件"), QStringLiteral("自然会相应加大。本系统具有数据压缩"),
                            QStringLiteral("功能，以便于更快地搜索数据。用户在"), QStringLiteral("使用本功能前必须关闭主窗口以外的其"),
                            QStringLiteral("它所有窗口。")});
    // Kept because run() may replace the notice with the server text; a later opening on the file
    // needs the original back, including the empty first line makeNote() put in.
    fileNote_ = Memo1->toPlainText();
    // Not the window's default button: only a deliberate press starts the work.
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("开始压缩"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Memo1, 1);
    v->addLayout(ui::centredButtons({BitBtn1}));
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsjysForm::BitBtn1Click);
}

// Sets both texts on every opening, since the session can move from the file to the server while
// this window object exists.
void TsjysForm::run() {
    // On the server there is no file to compact: the server tidies its tables.
    const bool server = session_.dm().onServer();
    Memo1->setPlainText(server ? QStringList{QStringLiteral("    数据库在服务器上，没有本机数据"),
                                             QStringLiteral("库文件可以压缩。本功能让服务器整理"),
                                             QStringLiteral("数据库（VACUUM ANALYZE）：回收已"),
                                             QStringLiteral("删除记录占用的空间并更新统计信息，"),
                                             QStringLiteral("以便更快地搜索数据。整理期间其它前"),
                                             QStringLiteral("台可以照常使用。")}
                                     .join('\n')
                               : fileNote_);
    BitBtn1->setText(server ? QStringLiteral("开始整理") : QStringLiteral("开始压缩"));
    BitBtn1->setEnabled(true);
    ui::execModal(*this);
}

// Unlike the constructor's texts, the messages here ask onServer() again at the time of the press.
void TsjysForm::BitBtn1Click() {
    BitBtn1->setEnabled(false);
    if (session_.dm().onServer())
        progress_.start(QStringLiteral("整理数据"), QStringLiteral("正在整理服务器上的数据库，请稍候......"));
    else
        progress_.start(QStringLiteral("压缩数据"), QStringLiteral("正在压缩，请稍候......"));
    // One call covers file and server alike; the stored password is passed in both cases.
    const auto done = compactDatabase(session_.dm(), data::AppSettings::databasePassword(), progress_.reporter());
    progress_.finish();
    BitBtn1->setEnabled(true);
    // Runs before the outcome is checked, because a refused compaction may also have closed and
    // reopened the connection. The helper does nothing when the session is not connected, and
    // shows a database error itself, so the result below is still reported.
    resetFrontDesk(session_, reset_);
    // A refusal leaves the window open with the button already enabled, so the user can try again.
    if (!done) {
        ui::showRefusal(done.refusal);
        return;
    }
    ui::Msg::exclamation(session_.dm().onServer()
                             ? QStringLiteral("数据库在服务器上：已整理并更新统计（VACUUM ANALYZE），无需压缩文件。")
                             : QStringLiteral("恭喜，您已经压缩数据成功！"));
    accept();
}

} // namespace velmo::maintenance
