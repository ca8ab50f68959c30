/*
 * Collects the database server's details in a dialog, has the club's records copied there on a
 * worker thread, and then switches the running session over to the server. Opening the window
 * depends on two checks, and the boxes start from the stored settings. Pressing the start button
 * validates the boxes, runs the copy and reports the result. While the copy runs, worker and
 * window exchange the current step through a small locked record. The session changes its
 * connection only after the copy has come back without an error.
 */
#include "maintenance/servermoveform.h"

#include "data/settings.h"
#include "maintenance/servermove.h"
#include "platform/cause.h"
#include "platform/db/dbcopy.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <mutex>

namespace velmo::maintenance {

TServerMoveForm::TServerMoveForm(access::Session& s, TysgcForm& progress, std::function<void()> afterMove,
                                 std::function<void()> stopProgram, QWidget* parent)
    : QDialog(parent), session_(s), progress_(progress), afterMove_(std::move(afterMove)),
      stopProgram_(std::move(stopProgram)) {
    setObjectName("TServerMoveForm");
    setWindowTitle(kFunction);
    ui::setFixedDialogFlags(this);
    setFixedSize(420, 300);
    Label6 = new QLabel(QStringLiteral("把本机数据库的全部记录复制到服务器上的空数据库（密码为数据库密码），"
                                       "核对各表记录数和金额合计一致后，本机改用服务器上的数据库。"),
                        this);
    Label6->setObjectName("Label6");
    Label6->setWordWrap(true);
    Label6->setContentsMargins(24, 0, 24, 0);
    ui::FieldsLayout layout;
    layout.act = QStringLiteral("开始迁移");
    layout.note = Label6;
    const ui::FieldsDialog body =
        ui::fieldsDialog(this,
                         {QStringLiteral("服务器地址："), QStringLiteral("端口："), QStringLiteral("数据库名称："),
                          QStringLiteral("用户名："), QStringLiteral("SSL方式：")},
                         layout);
    // The edits come back in the order of the captions above, so a caption moved there must be
    // moved here as well.
    Edit1 = body.edits[0];
    Edit2 = body.edits[1];
    Edit3 = body.edits[2];
    Edit4 = body.edits[3];
    Edit5 = body.edits[4];
    BitBtn1 = body.act;
    BitBtn2 = body.cancel;
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TServerMoveForm::BitBtn1Click);
}

// Both refusals come before the window opens. The copy reads from the session's own connection, so
// that must still be the file and not the server.
void TServerMoveForm::run() {
    if (!session_.isSuperUser()) {
        ui::Msg::error(access::refusalText(kFunction));
        return;
    }
    if (session_.dm().onServer()) {
        ui::Msg::exclamation(QStringLiteral("数据库已经在服务器上。"));
        return;
    }
    const db::ServerParams p = data::AppSettings::serverParams();
    Edit1->setText(p.host);
    // A port that is not above 0 shows as an empty box, which BitBtn1Click() reads back as 0.
    Edit2->setText(p.port > 0 ? QString::number(p.port) : QString());
    Edit3->setText(p.database);
    Edit4->setText(p.user);
    Edit5->setText(p.sslMode);
    BitBtn1->setEnabled(true);
    Edit1->setFocus();
    ui::execModal(*this);
}

void TServerMoveForm::BitBtn1Click() {
    db::ServerParams p;
    p.host = Edit1->text().trimmed();
    bool portOk = true;
    // For an empty box toInt() is not called and portOk stays true. Text such as "abc" clears
    // portOk and 70000 fails the upper bound, so both stop before any connection is tried.
    p.port = Edit2->text().trimmed().isEmpty() ? 0 : Edit2->text().trimmed().toInt(&portOk);
    if (!portOk || p.port < 0 || p.port > 65535) {
        ui::Msg::warning(QStringLiteral("端口必须是 1 到 65535 之间的整数！"));
        Edit2->setFocus();
        return;
    }
    p.database = Edit3->text().trimmed();
    if (p.database.isEmpty()) {
        ui::Msg::warning(QStringLiteral("数据库名称不能为空！"));
        Edit3->setFocus();
        return;
    }
    p.user = Edit4->text().trimmed();
    p.sslMode = Edit5->text().trimmed();
    // The window has no password box: the stored database password is used, as Label6 tells the
    // user.
    p.password = data::AppSettings::databasePassword();
    BitBtn1->setEnabled(false);
    // The copy runs on a worker; this thread shows which table it is at.
    struct Shown {
        std::mutex lock;
        QString step;
        double done = -1;
    } shown;
    // Filled by the worker and read here only after runWithProgress() has returned, so unlike
    // `shown` it has no lock.
    MoveResult r;
    progress_.start(kFunction, QStringLiteral("正在连接数据库服务器 …"));
    const QString failed = db::runWithProgress(
        [&](const std::function<void(double)>&) {
            r = moveClubToServer(session_.dm().mainADOC(), p, [&shown](const QString& step, double done) {
                const std::lock_guard<std::mutex> g(shown.lock);
                shown.step = step;
                shown.done = done;
            });
            // The outcome travels in r; the empty text adds no failure of its own.
            return QString();
        },
        [&](double) {
            QString step;
            double done;
            {
                // Copied under the lock and used after its release, so the worker never waits for
                // the widgets to be updated.
                const std::lock_guard<std::mutex> g(shown.lock);
                step = shown.step;
                done = shown.done;
            }
            // The step is empty until the first report, which leaves the connecting text from
            // start() in place.
            if (!step.isEmpty() && progress_.Panel1->text() != step) progress_.Panel1->setText(step);
            progress_.progress(done);
        });
    progress_.finish();
    BitBtn1->setEnabled(true);
    // A failure reported by runWithProgress() itself counts as a failed move too, but a message
    // already in r.error is kept.
    if (!failed.isEmpty() && r.error.isEmpty()) r.error = failed;
    if (!r.error.isEmpty()) {
        ui::Msg::warning(r.error);
        return;
    }
    // Closing the window does not leave this function: the switch below still runs.
    accept();
    // The desk goes on with the server at once: nothing more is written to the file.
    try {
        // The session takes over the connection here; r.rows is a separate member and is still
        // read for the closing message.
        session_.dm().useServer(std::move(r.server), p);
        if (afterMove_) afterMove_();
    } catch (const db::DbError& e) {
        // The settings file already names the server, so going on with the old file would store
        // records that the server never gets.
        session_.dm().closeConnection();
        ui::Msg::error(QStringLiteral("数据已迁移到数据库服务器，但本机未能改用服务器上的数据库：%1"
                                      "本机不再使用原来的数据库文件，程序将关闭，请重新启动本程序。")
                           .arg(cause::explain(e)));
        if (stopProgram_) stopProgram_();
        return;
    }
    ui::Msg::exclamation(QStringLiteral("迁移完成：共复制 %1 条记录，各表记录数和金额合计一致，本机已改用服务器上的数据库。\n"
                                        "其它前台的设置文件写入同样的 Db=postgresql 等项后即共用服务器上的数据库。")
                             .arg(r.rows));
}

} // namespace velmo::maintenance
