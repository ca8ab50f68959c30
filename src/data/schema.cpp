/*
 * Holds the database layout as one list of table descriptions and turns it into SQL for two
 * engines, SQLite for the local file and PostgreSQL for the server. tables() builds the list once,
 * and the create script, the work table script, the column check, the upgrade steps and the field
 * kinds are derived from it. A new database takes createScript() first and insertShippedRows()
 * after it. An older one is brought up to the list by comparing what it holds with what is
 * described here and adding the difference. Work tables are left out of the permanent script and
 * made as temporary tables instead.
 */
#include "data/schema.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>

namespace velmo::data {

namespace {
using T = ColumnType;

std::vector<Table> buildTables() {
    // A column's optional third value is its default, written as SQL text and pasted in unchanged:
    // a number stands bare ("60") while a string brings its own quotes ("'可用'"). The first true
    // after the column list marks a work table, which exists per connection and holds no lasting
    // data.
    return {
        {"会员信息", {{"会员卡号", T::Text}, {"会员姓名", T::Text}, {"会员类型", T::Text},
                    {"移动电话", T::Text}, {"固定电话", T::Text}, {"加入时间", T::Date},
                    {"开卡日期", T::Date}, {"到期日期", T::Date}, {"会员状态", T::Text},
                    {"会员密码", T::Text}, {"会员生日", T::Text}, {"性别", T::Text},
                    {"结帐方式", T::Text}, {"信息来源", T::Text}, {"证件名称", T::Text},
                    {"证件号码", T::Text}, {"健身教练", T::Text}, {"衣柜编号", T::Text},
                    {"会籍顾问", T::Text}, {"健身需求", T::Text}, {"介绍人", T::Text},
                    {"介绍人卡号", T::Text}, {"备注说明", T::Memo}, {"会员照片", T::Text},
                    {"消费总额", T::Money}, {"刷卡次数", T::Integer}, {"会员积分", T::Integer},
                    {"卡内余额", T::Money}, {"有效次数", T::Integer}, {"有效天数", T::Integer},
                    {"售价", T::Money}, {"次数有效", T::Bool}}},
        {"会员卡类型", {{"编号", T::AutoId}, {"类型编号", T::Text}, {"类型名称", T::Text},
                      {"有效次数", T::Integer}, {"有效天数", T::Integer}, {"售价", T::Money},
                      {"折扣率", T::Number}, {"是否有时间段", T::Bool}, {"时间段类型", T::Integer},
                      {"时间1", T::Text}, {"时间2", T::Text}, {"时间3", T::Text},
                      {"办卡积分", T::Integer}}},
        {"会员登记", {{"编号", T::AutoId}, {"会员卡号", T::Text}, {"会员姓名", T::Text},
                    {"会员类型", T::Text}, {"教练姓名", T::Text}, {"上课次数", T::Integer},
                    {"登记时间", T::DateTime}, {"操作员", T::Text}}},
        {"临时会员登记", {{"序号", T::Integer}, {"登记时间", T::DateTime}, {"操作员", T::Text},
                       {"编号", T::Integer}}, true},
        {"会员充值", {{"充值日期", T::DateTime}, {"会员卡号", T::Text}, {"会员姓名", T::Text},
                    {"充值金额", T::Money}, {"优惠金额", T::Money}, {"实际存入金额", T::Money},
                    {"充值说明", T::Text}, {"结帐方式", T::Text}, {"操作员", T::Text},
                    {"备注", T::Text}}},
        {"会员消费", {{"消费日期", T::DateTime}, {"会员卡号", T::Text}, {"会员姓名", T::Text},
                    {"商品编号", T::Text}, {"商品名称", T::Text}, {"单位", T::Text},
                    {"单价", T::Money}, {"数量", T::Number}, {"折扣率", T::Number},
                    {"总金额", T::Money}, {"服务员工", T::Text}, {"操作员", T::Text},
                    {"付款方式", T::Text}, {"备注", T::Text}}},
        {"金额记录", {{"会员卡号", T::Text}, {"会员姓名", T::Text}, {"储值卡", T::Money},
                    {"现金", T::Money}, {"信用卡", T::Money}, {"日期", T::DateTime},
                    {"操作员", T::Text}, {"微信", T::Money}, {"支付宝", T::Money}}},
        {"临时会员消费", {{"序号", T::Integer}, {"商品编号", T::Text}, {"商品名称", T::Text},
                       {"单位", T::Text}, {"单价", T::Money}, {"数量", T::Number},
                       {"折扣率", T::Number}, {"总金额", T::Money}, {"服务员工", T::Text},
                       {"人工服务", T::Bool}}, true},
        {"私教项目", {{"项目编号", T::Text}, {"项目名称", T::Text}, {"项目单价", T::Money}}},
        {"购买私教", {{"编号", T::AutoId}, {"购买日期", T::DateTime}, {"会员卡号", T::Text},
                    {"会员姓名", T::Text}, {"教练姓名", T::Text}, {"项目名称", T::Text},
                    {"单价", T::Money}, {"数量", T::Integer}, {"剩余数量", T::Integer},
                    {"总金额", T::Money}, {"有效日期", T::Date}, {"状态", T::Text},
                    {"备注", T::Text}, {"操作员", T::Text}, {"实收金额", T::Money},
                    {"付款方式", T::Text}}},
        {"私教消费", {{"编号", T::AutoId}, {"消费日期", T::DateTime}, {"会员卡号", T::Text},
                    {"会员姓名", T::Text}, {"消费数量", T::Integer}, {"购买单价", T::Money},
                    {"总金额", T::Money}, {"教练", T::Text}, {"项目名称", T::Text},
                    {"备注", T::Text}, {"操作员", T::Text}}},
        {"衣柜设置", {{"编号", T::AutoId}, {"衣柜编号", T::Text}, {"衣柜名称", T::Text},
                    {"押金", T::Money}, {"状态", T::Text}, {"会员卡号", T::Text},
                    {"会员姓名", T::Text}, {"会员类型", T::Text}, {"到期日期", T::Date},
                    {"备注", T::Text}, {"临时出租", T::Bool}, {"出租编号", T::Integer}}},
        {"衣柜出租", {{"编号", T::AutoId}, {"会员卡号", T::Text}, {"会员姓名", T::Text},
                    {"会员类型", T::Text}, {"衣柜编号", T::Text}, {"登记日期", T::DateTime},
                    {"出租状态", T::Text}, {"起始日期", T::Date}, {"截止日期", T::Date},
                    {"租金", T::Money}, {"押金", T::Money}, {"备注", T::Text},
                    // Added later: who took the rent or gave the deposit back (empty on older rows).
                    {"操作员", T::Text}}},
        {"临时衣柜出租", {{"衣柜编号", T::Text}, {"衣柜名称", T::Text}, {"登记日期", T::DateTime},
                       {"起始日期", T::Date}, {"截止日期", T::Date}, {"租金", T::Money},
                       {"押金", T::Money}, {"备注", T::Text}}, true},
        {"会员请假", {{"编号", T::AutoId}, {"会员卡号", T::Text}, {"会员姓名", T::Text},
                    {"会员类型", T::Text}, {"联系电话", T::Text}, {"请假日期", T::Date},
                    {"开始日期", T::Date}, {"结束日期", T::Date}, {"请假天数", T::Integer},
                    {"操作员", T::Text}, {"备注", T::Text}}},
        {"兑换商品", {{"编号", T::AutoId}, {"会员卡号", T::Text}, {"会员姓名", T::Text},
                    {"会员积分", T::Integer}, {"商品编号", T::Text}, {"商品名称", T::Text},
                    {"兑换日期", T::Date}, {"数量", T::Integer}, {"兑换积分", T::Integer},
                    {"备注", T::Text}}},
        {"临时兑换商品", {{"序号", T::Integer}, {"商品编号", T::Text}, {"商品名称", T::Text},
                       {"数量", T::Integer}, {"兑换积分", T::Integer}, {"备注", T::Text}}, true},
        {"事件提醒", {{"编号", T::AutoId}, {"会员卡号", T::Text}, {"会员姓名", T::Text},
                    {"会员类型", T::Text}, {"提醒类型", T::Integer}, {"提醒时间", T::Text},
                    {"提醒内容", T::Text}}},
        {"会员提醒", {{"提醒类型", T::Text}, {"提醒时间", T::Text}, {"提醒内容", T::Text}}, true},
        {"每日提醒", {{"会员卡号", T::Text}, {"会员姓名", T::Text}, {"提醒类型", T::Text},
                    {"提醒时间", T::Text}, {"移动电话", T::Text}, {"提醒内容", T::Text}}, true},
        {"临时事件提醒", {{"会员卡号", T::Text}, {"会员姓名", T::Text}, {"会员类型", T::Text},
                       {"提醒类型", T::Text}, {"提醒时间", T::Text}, {"提醒内容", T::Text}}, true},
        {"商品类别", {{"编号", T::AutoId}, {"类别名称", T::Text}, {"父结点", T::Integer}}},
        {"商品信息", {{"商品编号", T::Text}, {"商品名称", T::Text}, {"商品类别", T::Text},
                    {"单位", T::Text}, {"是否计库存", T::Bool}, {"预设进价", T::Money},
                    {"预售单价", T::Money}, {"数量", T::Number}, {"销售总数", T::Number},
                    {"是否兑换", T::Bool}, {"兑换积分", T::Integer}, {"人工服务", T::Bool},
                    {"备注", T::Text}, {"父结点", T::Integer}}},
        {"商品进退单", {{"日期", T::DateTime}, {"状态说明", T::Text}, {"商品编号", T::Text},
                      {"商品名称", T::Text}, {"单位", T::Text}, {"单价", T::Money},
                      {"数量", T::Number}, {"折扣率", T::Number}, {"总金额", T::Money},
                      {"操作员", T::Text}}},
        {"选择商品", {{"序号", T::Integer}, {"商品编号", T::Text}, {"商品名称", T::Text},
                    {"单位", T::Text}, {"单价", T::Money}, {"数量", T::Number},
                    {"总金额", T::Money}}, true},
        {"员工设置", {{"编号", T::AutoId}, {"姓名", T::Text}, {"职务", T::Text},
                    {"联系电话", T::Text}, {"联系地址", T::Text}, {"状态", T::Text},
                    {"备注", T::Text}}},
        {"职务", {{"编号", T::AutoId}, {"职务名称", T::Text}}},
        {"费用项目", {{"类型名称", T::Text}, {"附加说明", T::Text}}},
        {"费用支出", {{"编号", T::AutoId}, {"日期", T::DateTime}, {"项目名称", T::Text},
                    {"金额", T::Money}, {"经办人", T::Text}, {"操作员", T::Text},
                    {"备注", T::Text}}},
        {"会员最近来访", {{"会员卡号", T::Text}, {"会员姓名", T::Text}, {"会员类型", T::Text},
                       {"最后一次来访", T::DateTime}, {"固定电话", T::Text},
                       {"移动电话", T::Text}, {"加入时间", T::Date}}, true},
        {"统计分析", {{"统计时间", T::Text}, {"客流量", T::Integer}}, true},
        {"操作人员", {{"编号", T::AutoId}, {"操作人员", T::Text}, {"操作密码", T::Text}}},
        {"工作人员操作权限", {{"操作人员", T::Text}, {"系统功能类别", T::Text},
                          {"系统功能名称", T::Text}, {"操作权限", T::Bool}}},
        {"操作权限集合表", {{"系统功能类别", T::Text}, {"系统功能名称", T::Text}}},
        {"其它设置", {{"介绍积分", T::Money}, {"消费积分", T::Money}, {"使用积分", T::Integer},
                    {"兑换会籍", T::Integer}, {"衣柜提醒", T::Integer}, {"会员提醒", T::Integer},
                    {"生日提醒", T::Integer}, {"每日提醒", T::Bool}, {"无人值守", T::Bool},
                    // Group classes: hours before the start a booking may still be
                    // cancelled, minutes before it a swipe counts for the class, and
                    // the no-shows of 30 days that stop new bookings (0 = none do).
                    {"取消截止", T::Integer, "2"}, {"签到提前", T::Integer, "30"},
                    {"缺席限制", T::Integer}}},
        {"短信设置", {{"消费短信", T::Bool}, {"充值短信", T::Bool}, {"登记短信", T::Bool},
                    {"团课短信", T::Bool}}},
        {"用户信息", {{"用户名称", T::Text}, {"联系电话", T::Text}, {"电子邮箱", T::Text},
                    {"公司网址", T::Text}, {"联系地址", T::Text}}},
        // One row per shift at the desk; the id bounds place the rows stored
        // without a time of day (expenses, coaching packages), the totals are
        // what the statement showed when the shift ended.
        {"交班记录", {{"编号", T::AutoId}, {"操作员", T::Text}, {"开始时间", T::DateTime},
                    {"结束时间", T::DateTime}, {"起始支出编号", T::Integer}, {"截止支出编号", T::Integer},
                    {"起始私教编号", T::Integer}, {"截止私教编号", T::Integer}, {"交班收入", T::Money},
                    {"交班现金", T::Money}, {"交班储值卡", T::Money}, {"交班银行卡", T::Money},
                    {"交班微信", T::Money}, {"交班支付宝", T::Money}, {"交班支出", T::Money},
                    {"应有现金", T::Money},
                    // Added later: the desk the shift was worked at (empty on older rows).
                    {"前台", T::Text}}, false, true},
        // Who changed what: appended to, never rewritten; each row sealed to the
        // one before (data/auditlog.h). The one row of 操作日志链头 names where the
        // chain starts and ends, and is what an append locks.
        {"操作日志", {{"编号", T::AutoId}, {"时间", T::DateTime}, {"操作员", T::Text}, {"电脑", T::Text},
                    {"类别", T::Text}, {"对象", T::Text}, {"内容", T::Memo}, {"校验", T::Text}}, false, true},
        {"操作日志链头", {{"编号", T::AutoId}, {"起点编号", T::Integer}, {"起点校验", T::Text},
                       {"末行编号", T::Integer}, {"末行校验", T::Text}, {"校验", T::Text}}, false, true},
        // Group classes: what is taught, when and where, and who booked a place.
        {"团课项目", {{"编号", T::AutoId}, {"项目名称", T::Text}, {"时长", T::Integer, "60"},
                    {"默认人数", T::Integer, "20"}, {"扣次数", T::Integer, "1"}, {"说明", T::Text},
                    {"状态", T::Text, "'可用'"}}, false, true},
        {"团课排期", {{"编号", T::AutoId}, {"项目编号", T::Integer}, {"项目名称", T::Text},
                    {"上课日期", T::Date}, {"开始时间", T::Text}, {"结束时间", T::Text},
                    {"教室", T::Text}, {"教练姓名", T::Text}, {"人数上限", T::Integer},
                    {"状态", T::Text, "'正常'"}, {"备注", T::Text}}, false, true},
        {"团课预约", {{"编号", T::AutoId}, {"排期编号", T::Integer}, {"会员卡号", T::Text},
                    {"会员姓名", T::Text}, {"预约时间", T::DateTime}, {"状态", T::Text},
                    {"候补序号", T::Integer}, {"操作员", T::Text}, {"取消时间", T::DateTime},
                    {"签到时间", T::DateTime}}, false, true},
    };
}

// The PostgreSQL twin of columnDef(). Both must cover the same types with the same defaults, or a
// row inserted with some columns left out would read differently on the two engines.
QString serverColumnDef(const Column& c) {
    const QString n = '[' + c.name + ']';
    // An explicit default replaces the one the type would give. 时长 with "60" becomes "[时长] bigint
    // DEFAULT 60", and 状态 with "'可用'" becomes a text column with DEFAULT '可用'. A key column takes
    // its numbers from the engine, so a default on it is ignored.
    if (!c.initial.isEmpty() && c.type != T::AutoId) {
        // Repeats the type mapping of the switch below, so a change to one belongs in the other
        // too. Otherwise two columns of the same type would be stored differently depending on
        // whether they have a default.
        const QString type = c.type == T::Number ? QStringLiteral("double precision")
                           : (c.type == T::Integer || c.type == T::Money || c.type == T::Bool)
                               ? QStringLiteral("bigint") : QStringLiteral("text COLLATE \"C\"");
        return n + ' ' + type + " DEFAULT " + c.initial;
    }
    // Money and Bool share bigint with Integer, so the database can't tell them apart;
    // fieldKindOf() restores the difference by column name.
    switch (c.type) {
    // BY DEFAULT lets an insert bring its own number, which GENERATED ALWAYS would refuse. Such an
    // insert does not move the identity sequence forward.
    case T::AutoId: return n + " bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    // The "C" collation compares text by its bytes, as SQLite does by default. Sorting and range
    // conditions on card numbers or on dates held as text therefore don't depend on the server's
    // locale.
    case T::Text: case T::Memo: return n + " text COLLATE \"C\" DEFAULT ''";
    case T::Integer: case T::Money: case T::Bool: return n + " bigint DEFAULT 0";
    case T::Number: return n + " double precision DEFAULT 0";
    // No default, so a date that was not given is null rather than an empty string. Conditions on
    // dates have to allow for that.
    case T::Date: case T::DateTime: return n + " text COLLATE \"C\"";
    }
    // Reached only by a type the switch doesn't list. There is no default branch, so a compiler
    // with that warning on can point out a newly added ColumnType here.
    return n;
}

// The SQLite form of a column, used for the local file and for its temporary tables.
QString columnDef(const Column& c) {
    const QString n = '[' + c.name + ']';
    // Same rule as on the server: 取消截止 with "2" becomes "[取消截止] INTEGER DEFAULT 2".
    if (!c.initial.isEmpty() && c.type != T::AutoId) {
        const QString type = c.type == T::Number ? QStringLiteral("REAL")
                           : (c.type == T::Integer || c.type == T::Money || c.type == T::Bool)
                               ? QStringLiteral("INTEGER") : QStringLiteral("TEXT");
        return n + ' ' + type + " DEFAULT " + c.initial;
    }
    switch (c.type) {
    // In SQLite, INTEGER PRIMARY KEY makes the column the row id itself, and AUTOINCREMENT keeps
    // the number of a deleted row from being given out again. Ids thus keep growing in insertion
    // order, as long as no insert sets its own.
    case T::AutoId: return n + " INTEGER PRIMARY KEY AUTOINCREMENT";
    case T::Text: return n + " TEXT DEFAULT ''";
    case T::Memo: return n + " TEXT DEFAULT ''";
    case T::Integer: return n + " INTEGER DEFAULT 0";
    case T::Number: return n + " REAL DEFAULT 0";
    case T::Money: return n + " INTEGER DEFAULT 0";
    case T::Bool: return n + " INTEGER DEFAULT 0";
    case T::Date: return n + " TEXT";       // null = none
    case T::DateTime: return n + " TEXT";
    }
    // As in serverColumnDef(), only for an unlisted type. SQLite accepts a column without a type.
    return n;
}

// Builds one statement ending in ";\n", so results can be strung together into a script. IF NOT
// EXISTS lets the script run again on a database that has the table, but it then leaves that table
// as it is, even when columns are missing. Filling those in is the work of addMissingColumns().
QString createTable(const Table& t, bool temp, db::Backend backend) {
    QStringList defs;
    for (const auto& c : t.columns) defs << (backend == db::Backend::Server ? serverColumnDef(c) : columnDef(c));
    // The three values go in with one arg() call, which fills the markers in a single pass. With
    // chained calls, a percent sign and digit inside a default would be taken for a marker.
    return QStringLiteral("CREATE %1TABLE IF NOT EXISTS [%2] (%3);\n")
        .arg(temp ? "TEMP " : "", t.name, defs.join(", "));
}

// History tables are searched by member; reports range over their dates.
const char* kIndexes = R"SQL(
CREATE UNIQUE INDEX IF NOT EXISTS [ix会员信息_卡号] ON [会员信息]([会员卡号]);
CREATE INDEX IF NOT EXISTS [ix会员信息_加入] ON [会员信息]([加入时间]);
CREATE INDEX IF NOT EXISTS [ix会员信息_到期] ON [会员信息]([到期日期]);
CREATE INDEX IF NOT EXISTS [ix会员信息_生日] ON [会员信息]([会员生日]);
CREATE INDEX IF NOT EXISTS [ix会员信息_电话] ON [会员信息]([会员卡号],[移动电话]);
CREATE INDEX IF NOT EXISTS [ix会员信息_状态] ON [会员信息]([会员状态],[会员卡号],[到期日期],[会员姓名],[会员类型],[移动电话]);
CREATE INDEX IF NOT EXISTS [ix会员卡类型_名称] ON [会员卡类型]([类型名称]);
CREATE INDEX IF NOT EXISTS [ix会员登记_卡号] ON [会员登记]([会员卡号],[登记时间]);
CREATE INDEX IF NOT EXISTS [ix会员登记_时间] ON [会员登记]([登记时间]);
CREATE INDEX IF NOT EXISTS [ix会员登记_教练] ON [会员登记]([教练姓名],[登记时间],[上课次数]);
CREATE INDEX IF NOT EXISTS [ix会员登记_汇总] ON [会员登记]([会员卡号],[会员姓名],[会员类型],[登记时间],[上课次数]);
CREATE INDEX IF NOT EXISTS [ix会员登记_类型] ON [会员登记]([会员类型],[登记时间]);
CREATE INDEX IF NOT EXISTS [ix会员充值_卡号] ON [会员充值]([会员卡号],[充值日期]);
CREATE INDEX IF NOT EXISTS [ix会员充值_日期] ON [会员充值]([充值日期]);
CREATE INDEX IF NOT EXISTS [ix会员充值_期间] ON [会员充值]([充值日期],[充值说明],[结帐方式],[实际存入金额],[优惠金额]);
CREATE INDEX IF NOT EXISTS [ix会员消费_卡号] ON [会员消费]([会员卡号],[消费日期]);
CREATE INDEX IF NOT EXISTS [ix会员消费_日期] ON [会员消费]([消费日期]);
CREATE INDEX IF NOT EXISTS [ix会员消费_商品] ON [会员消费]([商品编号],[商品名称],[单位],[消费日期],[数量],[总金额]);
CREATE INDEX IF NOT EXISTS [ix金额记录_卡号] ON [金额记录]([会员卡号]);
CREATE INDEX IF NOT EXISTS [ix金额记录_日期] ON [金额记录]([日期]);
CREATE INDEX IF NOT EXISTS [ix金额记录_统计] ON [金额记录]([日期],[储值卡],[现金],[信用卡],[微信],[支付宝]);
CREATE INDEX IF NOT EXISTS [ix购买私教_卡号] ON [购买私教]([会员卡号]);
CREATE INDEX IF NOT EXISTS [ix购买私教_日期] ON [购买私教]([购买日期]);
CREATE INDEX IF NOT EXISTS [ix购买私教_汇总] ON [购买私教]([会员卡号],[会员姓名],[教练姓名],[项目名称],[剩余数量]);
CREATE INDEX IF NOT EXISTS [ix购买私教_期间] ON [购买私教]([购买日期],[数量],[会员卡号],[会员姓名],[教练姓名],[项目名称],[单价],[剩余数量],[总金额],[有效日期],[状态],[备注],[操作员],[实收金额],[付款方式]);
CREATE INDEX IF NOT EXISTS [ix私教消费_卡号] ON [私教消费]([会员卡号],[消费日期]);
CREATE INDEX IF NOT EXISTS [ix私教消费_日期] ON [私教消费]([消费日期]);
CREATE INDEX IF NOT EXISTS [ix私教消费_期间] ON [私教消费]([消费日期],[会员卡号],[会员姓名],[消费数量],[购买单价],[总金额],[教练],[项目名称],[备注],[操作员]);
CREATE INDEX IF NOT EXISTS [ix衣柜设置_卡号] ON [衣柜设置]([会员卡号]);
CREATE INDEX IF NOT EXISTS [ix衣柜设置_编号] ON [衣柜设置]([衣柜编号]);
CREATE INDEX IF NOT EXISTS [ix衣柜出租_卡号] ON [衣柜出租]([会员卡号]);
CREATE INDEX IF NOT EXISTS [ix衣柜出租_日期] ON [衣柜出租]([登记日期]);
CREATE INDEX IF NOT EXISTS [ix衣柜出租_柜号] ON [衣柜出租]([衣柜编号],[登记日期],[编号],[会员卡号],[会员姓名],[会员类型],[出租状态],[起始日期],[截止日期],[租金],[押金],[备注]);
CREATE INDEX IF NOT EXISTS [ix衣柜出租_统计] ON [衣柜出租]([登记日期],[租金],[押金]);
CREATE INDEX IF NOT EXISTS [ix会员请假_卡号] ON [会员请假]([会员卡号]);
CREATE INDEX IF NOT EXISTS [ix会员请假_日期] ON [会员请假]([请假日期]);
CREATE INDEX IF NOT EXISTS [ix会员请假_列表] ON [会员请假]([请假日期],[编号],[会员卡号],[会员姓名],[会员类型],[联系电话],[开始日期],[结束日期],[请假天数],[操作员],[备注]);
CREATE INDEX IF NOT EXISTS [ix兑换商品_卡号] ON [兑换商品]([会员卡号]);
CREATE INDEX IF NOT EXISTS [ix兑换商品_日期] ON [兑换商品]([兑换日期]);
CREATE INDEX IF NOT EXISTS [ix事件提醒_卡号] ON [事件提醒]([会员卡号]);
CREATE INDEX IF NOT EXISTS [ix事件提醒_类型] ON [事件提醒]([提醒类型],[编号],[会员卡号],[会员姓名],[会员类型],[提醒时间],[提醒内容]);
CREATE INDEX IF NOT EXISTS [ix商品信息_编号] ON [商品信息]([商品编号]);
CREATE INDEX IF NOT EXISTS [ix商品进退单_日期] ON [商品进退单]([日期]);
CREATE INDEX IF NOT EXISTS [ix商品进退单_商品] ON [商品进退单]([商品编号],[状态说明],[日期]);
CREATE INDEX IF NOT EXISTS [ix商品进退单_状态] ON [商品进退单]([状态说明],[日期]);
CREATE INDEX IF NOT EXISTS [ix商品进退单_历史] ON [商品进退单]([商品编号],[日期],[状态说明],[单价],[数量],[折扣率],[总金额],[操作员]);
CREATE INDEX IF NOT EXISTS [ix费用支出_日期] ON [费用支出]([日期]);
CREATE UNIQUE INDEX IF NOT EXISTS [ix操作人员_名称] ON [操作人员]([操作人员]);
CREATE INDEX IF NOT EXISTS [ix操作权限_人员] ON [工作人员操作权限]([操作人员],[系统功能名称]);
CREATE INDEX IF NOT EXISTS [ix操作日志_时间] ON [操作日志]([时间]);
CREATE INDEX IF NOT EXISTS [ix团课排期_日期] ON [团课排期]([上课日期],[开始时间]);
CREATE INDEX IF NOT EXISTS [ix团课排期_项目] ON [团课排期]([项目编号]);
CREATE INDEX IF NOT EXISTS [ix团课预约_排期] ON [团课预约]([排期编号],[状态],[候补序号]);
CREATE INDEX IF NOT EXISTS [ix团课预约_卡号] ON [团课预约]([会员卡号],[状态]);
)SQL";

// A member's rows of a history table were written day by day among everyone
// else's, so they lie on as many pages as they have rows. On the server the
// indexes the member panel reads them by also carry the columns it shows, and
// the server answers from the index alone. An index entry has a size limit
// (about 2.7 kB): free text is carried only where another index of the table
// holds it already.
const std::pair<const char*, const char*> kServerIncludes[] = {
    {"ix会员登记_卡号", "[编号],[会员姓名],[会员类型],[教练姓名],[上课次数],[操作员]"},
    {"ix会员消费_卡号", "[商品编号],[商品名称],[单位],[数量],[单价],[折扣率],[总金额],[操作员]"},
    {"ix私教消费_卡号", "[消费数量],[教练],[项目名称],[备注],[操作员]"},
    {"ix会员请假_卡号", "[编号],[请假日期],[开始日期],[结束日期],[请假天数],[备注],[操作员]"},
    {"ix购买私教_卡号", "[教练姓名],[项目名称],[剩余数量],[有效日期],[状态]"},
};

// Derives the server's index script from kIndexes by adding INCLUDE columns to the entries named
// in kServerIncludes. It works line by line, so each index statement has to stay on one line and
// end in ");". An existing index is skipped by name alone: a changed column list does not reach a
// database that already has an index of that name.
QString serverIndexes() {
    QString out;
    // A copy of the line, because it may be edited below. Skipping empty parts drops the blank
    // piece before the first statement and the one after the last.
    for (QString line : QString::fromUtf8(kIndexes).split('\n', Qt::SkipEmptyParts)) {
        // The name is compared with its brackets, so a longer index name that merely contains it
        // doesn't match. The clause goes in just before the closing semicolon:
        // "...([会员卡号],[登记时间]);" becomes "...([会员卡号],[登记时间]) INCLUDE ([编号],...);". Lines without an
        // entry pass through unchanged.
        for (const auto& [name, columns] : kServerIncludes)
            if (line.contains(QStringLiteral("[%1]").arg(QString::fromUtf8(name))) && line.endsWith(QLatin1String(");")))
                line.insert(line.size() - 1, QStringLiteral(" INCLUDE (%1)").arg(QString::fromUtf8(columns)));
        out += line + '\n';
    }
    return out;
}
} // namespace

// Built on the first call and kept until the program ends, so references and pointers into the
// list, such as those findTable() returns, stay valid. C++ guarantees that the first call
// initialises it once even when threads race for it.
const std::vector<Table>& tables() {
    static const std::vector<Table> t = buildTables();
    return t;
}

// Exact match on the name, work tables included. Returns null for an unknown table, so callers
// check the result unless the name is a fixed one from the list.
const Table* findTable(const QString& name) {
    for (const auto& t : tables())
        if (t.name == name) return &t;
    return nullptr;
}

// Checks the column names against the description without touching the database, and stops at the
// first one it doesn't know. Values are not looked at.
void requireColumns(const QString& table, const ColumnValues& columns) {
    const Table* t = findTable(table);
    for (const auto& [name, value] : columns) {
        // Stays false when the table itself is unknown, so a wrong table name is reported through
        // its first column. With no columns to check, the function returns without an error,
        // whatever the table name.
        bool known = false;
        if (t)
            for (const Column& col : t->columns) known = known || col.name == name;
        if (!known) throw db::DbError(QStringLiteral("未知的字段：[%1].[%2]").arg(table, name));
    }
}

// The permanent tables and their indexes, without any rows. Every statement has IF NOT EXISTS, so
// running the script on a database that is already complete changes nothing.
QString createScript(db::Backend backend) {
    QString s;
    for (const auto& t : tables())
        if (!t.work) s += createTable(t, false, backend);
    // Indexes come last because they name tables that must exist by then.
    s += backend == db::Backend::Server ? serverIndexes() : QString::fromUtf8(kIndexes);
    return s;
}

namespace {
// The index statements of one table, as kIndexes writes them.
QString indexesOf(const QString& table) {
    // Picks lines by the text " ON [table](", bracket and parenthesis included, so 会员消费 would not
    // also pick up the statements of a table whose name merely contains it. For 操作人员 this yields
    // one line, its unique index on the operator name. Like serverIndexes(), it needs one
    // statement per line.
    QString out;
    const QString on = QStringLiteral(" ON [%1](").arg(table);
    for (const QString& line : QString::fromUtf8(kIndexes).split('\n'))
        if (line.contains(on)) out += line + '\n';
    return out;
}

bool hasColumn(db::Connection& c, const QString& table, const QString& column) {
    db::Query q(c, QStringLiteral("pragma table_info([%1])").arg(table));
    while (q.next())
        if (q.text("name") == column) return true;
    return false;
}

// Files made before 操作人员 had a key column list operators in the engine's
// row order, which is the order they were added: rebuild the table with the
// key, numbering the rows in that order.
void addOperatorKey(db::Connection& c) {
    // SQLite can't add a primary key column to an existing table, so the rows move to a new table
    // that then takes over the old name.
    const QString name = QStringLiteral("操作人员");
    // Makes the step repeatable: a file that already has the key is left alone.
    if (hasColumn(c, name, QStringLiteral("编号"))) return;
    // A copy of the description, so that changing its name below leaves the shared list untouched.
    Table fresh = *findTable(name);
    fresh.name = name + QStringLiteral("_新");
    // The key is left out of the column list, so the engine numbers the rows itself as they
    // arrive: three operators in row order become 1, 2 and 3. The remaining columns must exist in
    // the old table, because the SELECT names them.
    QStringList kept;
    for (const Column& col : fresh.columns)
        if (col.type != T::AutoId) kept << '[' + col.name + ']';
    const QString cols = kept.join(',');
    c.execScript(createTable(fresh, false, db::Backend::Embedded));
    // The old table can be dropped only after its rows are copied, and its name is free for the
    // rename only after the drop.
    c.execScript(QStringLiteral("INSERT INTO [%1] (%2) SELECT %2 FROM [%3] ORDER BY rowid;\n"
                                "DROP TABLE [%3];\n"
                                "ALTER TABLE [%1] RENAME TO [%3];\n")
                     .arg(fresh.name, cols, name));
    // Dropping the old table took its indexes along. They are made again here, after the rename,
    // since the statements name the final table. The index on operator names is unique, so two
    // operators with the same name would make this step fail.
    c.execScript(indexesOf(name));
}
} // namespace

// For the local file only, since the operator key step uses SQLite statements. The four steps
// share one transaction and commit together at the end, so an error in a later step keeps the
// earlier ones from being committed. The permanent tables have to exist before this runs, because
// addMissingColumns() selects from each of them.
void upgradeOldFile(db::Connection& c) {
    db::Transaction t(c);
    // Handled by itself because addMissingColumns() passes over key columns.
    addOperatorKey(c);
    dropRetiredIndexes(c);
    addMissingColumns(c);
    addMissingFunctions(c);
    t.commit();
}

// Works on both backends. SQLite and PostgreSQL give the rows already there the default of the new
// column: an older settings row gets 2 for 取消截止, and older locker rentals get an empty 操作员. A new
// date column is null on those rows. Columns are appended at the end, so their order can differ
// from the list and code should read them by name.
void addMissingColumns(db::Connection& c) {
    for (const Table& t : tables()) {
        // Work tables are made from the current description on each connection, so they have no
        // older form to catch up with.
        if (t.work) continue;
        db::Query q(c, QStringLiteral("select * from [%1] where 1=0").arg(t.name));
        q.next();
        const QStringList present = q.columns();
        // Key columns are skipped because SQLite refuses to add a PRIMARY KEY column this way.
        for (const Column& col : t.columns)
            if (col.type != T::AutoId && !present.contains(col.name))
                c.execScript(QStringLiteral("ALTER TABLE [%1] ADD COLUMN %2;\n")
                                 .arg(t.name, c.isServer() ? serverColumnDef(col) : columnDef(col)));
    }
}

// Indexes a wider one of the same table has replaced: the period figures of
// top-ups also group by payment method (ix会员充值_期间).
void dropRetiredIndexes(db::Connection& c) {
    // A name listed here must be gone from kIndexes as well, or the create script would bring the
    // index back. IF EXISTS makes the step harmless on a database that never had it.
    for (const char* name : {"ix会员充值_统计"})
        c.execScript(QStringLiteral("DROP INDEX IF EXISTS [%1];\n").arg(QString::fromUtf8(name)));
}

// Brings the stored function list and the operators' permissions up to guardedFunctions(). With
// three operators, one of them kSuperUser, two new functions add two rows to the list and four
// permissions, all switched off. A second run finds the names present and adds nothing.
void addMissingFunctions(db::Connection& c) {
    QSet<QString> present;
    {
        // The inner block ends this query before the loop below writes to the same table.
        db::Query q(c, "select [系统功能名称] from [操作权限集合表]");
        while (q.next()) present.insert(q.text("系统功能名称"));
    }
    for (const auto& [cat, name] : guardedFunctions()) {
        // Compared by name alone, without the category. A function moved to another category keeps
        // its stored row, while a renamed one counts as new: it starts switched off and the row
        // under the old name stays.
        if (present.contains(name)) continue;
        db::Query::run(c, "insert into [操作权限集合表] ([系统功能类别],[系统功能名称]) values(:a,:b)",
                       {{"a", cat}, {"b", name}});
        // Operators added before the function existed get it switched off.
        db::Query::run(c,
                       "insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
                       "select [操作人员],:a,:b,0 from [操作人员] where [操作人员]<>:su",
                       {{"a", cat}, {"b", name}, {"su", kSuperUser}});
    }
}

// Temporary tables belong to the connection that made them and vanish with it, so this has to run
// again after every reconnect. On the shared server each desk thereby gets its own copies, and one
// desk's working rows don't mix with another's. No indexes are made for them.
QString workTablesScript(db::Backend backend) {
    QString s;
    for (const auto& t : tables())
        if (t.work) s += createTable(t, true, backend);
    return s;
}

// Pairs of category and function name, which are also the texts stored in the database. Names have
// to be unique across categories, since addMissingFunctions() looks them up without the category
// and would insert a repeated new name twice.
const std::vector<std::pair<QString, QString>>& guardedFunctions() {
    static const std::vector<std::pair<QString, QString>> f = {
        {"会员管理", "会员管理"}, {"会员管理", "添加会员"}, {"会员管理", "修改会员"},
        {"会员管理", "会员交费统计"}, {"会员管理", "事件提醒"}, {"会员管理", "会员请假管理"},
        {"会员管理", "私教管理"},
        {"前台操作", "学员登记"}, {"前台操作", "增加消费"}, {"前台操作", "会员退货"},
        {"前台操作", "增加交费"}, {"前台操作", "增加提醒"}, {"前台操作", "删除提醒"},
        {"前台操作", "增加兑换商品"}, {"前台操作", "删除兑换商品"}, {"前台操作", "购买私教"},
        {"前台操作", "会员请假"}, {"前台操作", "删除请假"}, {"前台操作", "会员销假"},
        {"前台操作", "日常支出"},
        {"统计报表", "会员消费统计"}, {"统计报表", "营业报表"}, {"统计报表", "衣柜查询管理"},
        {"统计报表", "员工业绩管理"}, {"统计报表", "兑换商品统计"}, {"统计报表", "会员来访统计"},
        {"商品设置", "商品基本信息"}, {"商品设置", "商品库存查询"}, {"商品设置", "商品进货"},
        {"商品设置", "商品退货"}, {"商品设置", "商品采购查询"}, {"商品设置", "商品消费查询"},
        {"系统设置", "会员类型设置"}, {"系统设置", "衣柜设置"}, {"系统设置", "员工设置"},
        {"系统设置", "其它设置"},
        {"系统维护", "操作权限"}, {"系统维护", "数据备份"}, {"系统维护", "数据恢复"},
        {"系统维护", "数据压缩"}, {"系统维护", "数据清理"},
        {"团课管理", "团课管理"}, {"团课管理", "团课预约"},
    };
    return f;
}

// Meant for a database that has its tables but no rows yet. A second run would fail on the unique
// operator name, and no transaction is opened here, so keeping the rows together is up to the
// caller. The password arrives already hashed and is stored as given. The settings row leaves out
// the three group class columns, which take their defaults: 2 hours, 30 minutes and 0 for no limit
// on absences.
void insertShippedRows(db::Connection& c, const QString& superUserPasswordHash) {
    db::Query::run(c, "insert into [操作人员] ([操作人员],[操作密码]) values(:czry,:czmm)",
                   {{"czry", kSuperUser}, {"czmm", superUserPasswordHash}});
    // Initial settings: 10 yuan per referral point, 10 yuan per purchase point,
    // 100 points buy 30 days, reminders 7 / 7 / 3 days ahead, no daily list, attended desk.
    db::Query::run(c,
        "insert into [其它设置] ([介绍积分],[消费积分],[使用积分],[兑换会籍],[衣柜提醒],[会员提醒],"
        "[生日提醒],[每日提醒],[无人值守]) values(:a,:b,:c,:d,:e,:f,:g,:h,:i)",
        {{"a", QVariant::fromValue(Money::fromYuan(10))}, {"b", QVariant::fromValue(Money::fromYuan(10))},
         {"c", 100}, {"d", 30}, {"e", 7}, {"f", 7}, {"g", 3}, {"h", false}, {"i", false}});
    // 团课短信 is not named and gets its default of 0, so all four kinds of message start switched
    // off.
    db::Query::run(c, "insert into [短信设置] ([消费短信],[充值短信],[登记短信]) values(0,0,0)");
    db::Query::run(c,
        "insert into [用户信息] ([用户名称],[联系电话],[电子邮箱],[公司网址],[联系地址]) "
        "values(:a,'','','','')", {{"a", QStringLiteral("健身俱乐部")}});
    // Filling the list here means addMissingFunctions() has nothing to add to a new database. No
    // permission rows are written for kSuperUser, just as that function leaves this operator out.
    for (const auto& [cat, name] : guardedFunctions())
        db::Query::run(c, "insert into [操作权限集合表] ([系统功能类别],[系统功能名称]) values(:a,:b)",
                       {{"a", cat}, {"b", name}});
    // Lets points be exchanged for membership days through the product list: unit 天, redeemable,
    // not counted in stock. Its own point price is 0; the rate is in the settings row, 100 points
    // for 30 days.
    db::Query::run(c,
        "insert into [商品信息] ([商品编号],[商品名称],[商品类别],[单位],[是否计库存],[预设进价],"
        "[预售单价],[数量],[销售总数],[是否兑换],[兑换积分],[人工服务],[备注],[父结点]) "
        "values('JFHHJ','积分换会籍','','天',0,0,0,0,0,1,0,0,'积分兑换会员天数',0)");
}

// Both engines store money and booleans as plain integers, so a result column's meaning is looked
// up by its name. The table is not part of the lookup: a name that is Money or Bool in one table
// has to mean the same wherever it appears, work tables included. The map is built on the first
// call.
db::FieldKind fieldKindOf(const QString& column) {
    static const QHash<QString, db::FieldKind> kinds = [] {
        QHash<QString, db::FieldKind> k;
        for (const auto& t : tables())
            for (const auto& c : t.columns) {
                if (c.type == T::Money) k.insert(c.name, db::FieldKind::Money);
                else if (c.type == T::Bool) k.insert(c.name, db::FieldKind::Bool);
            }
        // Computed columns of the shared queries.
        k.insert("折后价", db::FieldKind::Money);
        return k;
    }();
    // Text, dates and ordinary numbers are Plain, and so is a name not in the map. A query that
    // computes an amount under a new alias therefore needs an entry like 折后价 above, or the value
    // is treated as a bare integer.
    return kinds.value(column, db::FieldKind::Plain);
}

} // namespace velmo::data
