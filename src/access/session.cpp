/*
 * Decides whether the current operator may use a function, by running the rights query anew for
 * each question, and words the refusal. check() is allowed() plus the message; code that only
 * wants to know asks allowed(). A change of operator first reaches the database connection and
 * then the listeners.
 */
#include "access/session.h"

#include "data/schema.h"

#include <QHash>

namespace velmo::access {

void Session::setOperator(const QString& name) {
    if (name == operator_) return;
    operator_ = name;
    // The operation log names who wrote through this desk's connection.
    dm_.mainADOC().setOperatorName(name);
    emit operatorChanged(name);
}

bool Session::isSuperUser() const { return operator_ == data::kSuperUser; }

bool Session::allowed(const QString& function) {
    if (isSuperUser()) return true;
    db::Dataset& q = dm_.ADOQ_findgzqx;
    // The query object belongs to the data module and is left open after each check, so it is
    // closed before new parameters go in.
    q.close();
    q.setParam("czry", operator_);
    q.setParam("gnmc", function);
    q.open();
    // No row counts as a refusal, the same as an unticked one.
    return q.found() && q.boolean(0, "操作权限");
}

bool Session::check(const QString& function) {
    if (allowed(function)) return true;
    if (show_) show_(Icon::Error, refusalText(function));
    return false;
}

QString refusalText(const QString& function) {
    // Most read "…操作！"; these few end without "操作".
    static const QHash<QString, QString> plain = [] {
        QHash<QString, QString> h;
        for (const char* f : {"会员交费统计", "会员请假管理", "私教管理", "会员消费统计", "衣柜查询管理",
                              "兑换商品统计", "会员来访统计", "商品库存查询", "商品采购查询", "商品消费查询",
                              "会员类型设置", "衣柜设置", "员工设置", "其它设置"})
            h.insert(QString::fromUtf8(f), QStringLiteral("对不起，您无权进行%1！").arg(QString::fromUtf8(f)));
        h.insert(QStringLiteral("操作权限"), QStringLiteral("对不起，您无权进行操作权限设置！"));
        return h;
    }();
    auto it = plain.find(function);
    if (it != plain.end()) return *it;
    return QStringLiteral("对不起，您无权进行%1操作！").arg(function);
}

} // namespace velmo::access
