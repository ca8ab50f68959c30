/*
 * Builds the benchmark's club database from fixed seeds and caches it beside a stamp that names
 * the generator version and the sizes. ensureClub reads that stamp: a match returns the cached
 * file, the stamp of the version before adds only the money rows, and anything else runs a full
 * build under a temporary name. generate loads the tables through Ins, keeping members, staff and
 * products in memory so that later rows repeat their codes and names. The goods and money steps
 * run last because they select from the sale lines. Draws come from one Rng in sequence, so their
 * order is part of the data.
 */
#include "bench/clubgen.h"

#include "data/qelvoDM.h"
#include "data/schema.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/password.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

// Part of the stamp, so it has to change with any change to the generated rows; otherwise
// ensureClub goes on returning a cached club with the old content.
constexpr const char* kVersion = "clubgen-6";
// Clubs of the version before differ only by the checkout money rows, which
// are added in place (seconds) instead of generating the club again (minutes).
constexpr const char* kPreviousVersion = "clubgen-5";

// splitmix64: the same numbers everywhere, unlike the std distributions.
class Rng {
public:
    // The seed is the whole state, so two generators with equal seeds give equal sequences.
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        // The state advances by a fixed odd step and wraps modulo 2^64; the lines after it only
        // mix a copy, so one call moves the sequence by exactly one place.
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1 and uses one draw. n must be positive: zero would divide by zero, which
    // callers indexing a list by its size have to keep in mind.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // Both ends are included: between(1, 3) is 1 + below(3), so 1, 2 or 3.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // Uses a draw whatever the percentage: 0 is never true, 100 is always true, and 30 is true for
    // the draws 0 to 29.
    bool chance(int percent) { return below(100) < percent; }

private:
    uint64_t s_;
};

// A prepared insert bound by position, reused for every row.
class Ins {
public:
    // If the prepare fails the destructor does not run, but SQLite leaves the statement null then,
    // so nothing is left to finalize.
    Ins(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) fail();
    }
    // The statement has to be finalized before its connection closes, which is why generate keeps
    // each Ins in a block of its own.
    ~Ins() { sqlite3_finalize(st_); }
    // Binds the next placeholder and returns the object for chaining. C++17 evaluates one link
    // before the arguments of the next, so random draws inside a chain happen from left to right.
    // An empty QByteArray is stored as empty text, not as NULL; null() is there for that.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since many arguments are temporaries.
    Ins& t(const QByteArray& v) { sqlite3_bind_text(st_, ++i_, v.constData(), v.size(), SQLITE_TRANSIENT); return *this; }
    Ins& t(const char* v) { sqlite3_bind_text(st_, ++i_, v, -1, SQLITE_TRANSIENT); return *this; }
    Ins& n(int64_t v) { sqlite3_bind_int64(st_, ++i_, v); return *this; }
    Ins& f(double v) { sqlite3_bind_double(st_, ++i_, v); return *this; }
    Ins& null() { sqlite3_bind_null(st_, ++i_); return *this; }
    // Runs the row and rewinds the statement and the position for the next one. sqlite3_reset
    // keeps the old bindings, so a row that binds too few values would silently repeat those of
    // the row before.
    void go() {
        if (sqlite3_step(st_) != SQLITE_DONE) fail();
        sqlite3_reset(st_);
        i_ = 0;
    }

private:
    // Reads the connection's latest error, so it must be called before any other call on the same
    // connection.
    [[noreturn]] void fail() { throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db_))); }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int i_ = 0;
};

// Runs one or more statements without bindings and throws on the first that fails. The message is
// copied before sqlite3_free releases SQLite's buffer.
void exec(sqlite3* db, const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString t = QString::fromUtf8(err ? err : "?");
        sqlite3_free(err);
        throw db::DbError(t);
    }
}

// History starts here; the distance to kToday is 1084 days (366 + 365 + 353), so offsets 0 to 1083
// end on 2026-12-19.
const QDate kFirstDay(2024, 1, 1);
// Has to name the same day as kBenchToday in the header, as the two are separate constants.
const QDate kToday(2026, 12, 20);

// What later rows copy from a member. The tables repeat these texts beside the card number, so
// they are kept in memory instead of being read back.
struct Member {
    QByteArray card, name, type, coach;
};

// Year first and zero-padded, so comparing the texts compares the dates.
QByteArray dateText(const QDate& d) { return d.toString("yyyy-MM-dd").toLatin1(); }

// secondsOfDay must lie in 0 to 86399: 36000 gives 10:00:00 and 72000 gives 20:00:00. The text
// takes 19 characters, so it fits the buffer.
QByteArray dateTimeText(const QDate& d, int secondsOfDay) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                  secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
    return QByteArray(buf);
}

// Picks the index statements out of the schema script, so the list follows the schema. Splitting
// at each semicolon works only while no such statement contains one itself. UNIQUE indexes are
// found too, because INDEX is looked for anywhere after CREATE.
QStringList indexStatements() {
    QStringList out;
    for (const QString& s : data::createScript().split(';')) {
        const QString t = s.trimmed();
        if (t.startsWith("CREATE") && t.contains(" INDEX ")) out << t;
    }
    return out;
}

// Cuts the name out between INDEX and ON. For "CREATE INDEX IF NOT EXISTS ix ON t(c)" the match is
// at 6, so the cut starts at 13 and yields "IF NOT EXISTS ix"; dropping those 14 characters leaves
// "ix".
QString indexName(const QString& create) {
    const int a = create.indexOf(" INDEX ") + 7;
    QString name = create.mid(a, create.indexOf(" ON ") - a).trimmed();
    if (name.startsWith(QLatin1String("IF NOT EXISTS "))) name = name.mid(14).trimmed();
    return name;
}

// The goods side: a three-level category tree with the catalogue grown to
// `z.products`, one "商品销售" movement for every sale line of a stock-tracked
// product, and `z.stockMoves` purchases and supplier returns. Its own seed, so
// the rows generated before it stay as they were.
void generateGoods(sqlite3* db, const ClubSize& z) {
    Rng rng(12122026);
    std::vector<int> leaves;
    {
        Ins cat(db, "insert into [商品类别] ([类别名称],[父结点]) values(?,?)");
        // Ids are counted here, not read back, which relies on the table numbering its rows from 1
        // in the order of insertion. The first top category is 1, its first child 2, and that
        // child's leaves 3 to 6.
        int id = 0;
        for (int a = 0; a < 10; ++a) {
            cat.t("大类" + QByteArray::number(a)).n(0).go();
            const int top = ++id;
            for (int b = 0; b < 5; ++b) {
                cat.t("中类" + QByteArray::number(a) + "-" + QByteArray::number(b)).n(top).go();
                const int mid = ++id;
                for (int c = 0; c < 4; ++c) {
                    cat.t("小类" + QByteArray::number(a) + "-" + QByteArray::number(b) + "-" + QByteArray::number(c))
                        .n(mid).go();
                    // Only the lowest level is collected, 10 * 5 * 4 = 200 leaves, so the added
                    // products hang at the bottom of the tree.
                    leaves.push_back(++id);
                }
            }
        }
    }
    // The products generate inserted have parent 0 and move under the first top category. This has
    // to run before the loop below, whose products also start with SP and would lose their leaves.
    exec(db, "update [商品信息] set [父结点]=1 where [商品编号] like 'SP%'");
    {
        Ins ins(db, "insert into [商品信息] ([商品编号],[商品名称],[商品类别],[单位],[是否计库存],[预设进价],[预售单价],"
                    "[数量],[销售总数],[是否兑换],[兑换积分],[人工服务],[备注],[父结点]) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // Starts at 50 because generate has already inserted SP1000 to SP1049; a size of 50 or
        // less adds nothing here.
        for (int i = 50; i < z.products; ++i) {
            const int price = 300 + rng.below(20000);
            ins.t("SP" + QByteArray::number(1000 + i)).t("商品" + QByteArray::number(i)).t("小类").t("个").n(1)
                .n(price / 2).n(price).f(500).f(0).n(0).n(0).n(0).t("").n(leaves[rng.below(int(leaves.size()))]).go();
        }
    }
    // Needs the sale lines and the catalogue in place. Quantity and total change sign because a
    // sale takes goods out: 3 pieces at 500 become -3 and -1500. Service products do not track
    // stock, so the condition on p drops their lines.
    exec(db, "insert into [商品进退单] ([日期],[状态说明],[商品编号],[商品名称],[单位],[单价],[数量],[折扣率],[总金额],[操作员]) "
             "select substr(x.[消费日期],1,10),'商品销售',x.[商品编号],x.[商品名称],x.[单位],x.[单价],-x.[数量],x.[折扣率],"
             "-x.[总金额],x.[操作员] from [会员消费] x, [商品信息] p where p.[商品编号]=x.[商品编号] and p.[是否计库存]<>0");
    {
        Ins ins(db, "insert into [商品进退单] ([日期],[状态说明],[商品编号],[商品名称],[单位],[单价],[数量],[折扣率],"
                    "[总金额],[操作员]) values(?,?,?,?,?,?,?,?,?,?)");
        // One more than the distance, so movements can also fall on kToday itself, while the sales
        // end the day before.
        const int days = int(kFirstDay.daysTo(kToday)) + 1;
        for (int k = 0; k < z.stockMoves; ++k) {
            const int i = rng.below(z.products);
            // One in ten is a return to the supplier. It carries a negative quantity and total, so
            // summing the movements gives the net amount purchased.
            const bool ret = rng.chance(10);
            const int qty = rng.between(1, 50);
            const int price = 150 + rng.below(10000);
            ins.t(dateText(kFirstDay.addDays(rng.below(days)))).t(ret ? "采购退货" : "采购进货")
                .t("SP" + QByteArray::number(1000 + i)).t(QByteArray("商品") + QByteArray::number(i)).t("个")
                .n(price).f(ret ? -qty : qty).f(1.0).n(int64_t(price) * (ret ? -qty : qty)).t("超级用户").go();
        }
    }
}

// The money row a checkout writes beside its sale lines: one per generated
// line, its amount in the column of the line's kind of payment. Derived from
// the lines alone, so a fresh club and one brought up to date hold the same rows.
void generateMoneyRecords(sqlite3* db) {
    // Appends without looking at what the table holds, so it must be empty or a second run doubles
    // the rows. A line of 1500 paid by 微信 puts 1500 in that column and 0 in the other four.
    exec(db, "insert into [金额记录] ([会员卡号],[会员姓名],[储值卡],[现金],[信用卡],[日期],[操作员],[微信],[支付宝]) "
             "select [会员卡号],[会员姓名],"
             "case when [付款方式]='储值卡' then [总金额] else 0 end,case when [付款方式]='现金' then [总金额] else 0 end,"
             "case when [付款方式]='信用卡' then [总金额] else 0 end,[消费日期],[操作员],"
             "case when [付款方式]='微信' then [总金额] else 0 end,case when [付款方式]='支付宝' then [总金额] else 0 end "
             "from [会员消费]");
}

// Expects a path where no database exists yet and leaves a closed, indexed file there. With the
// journal off a failure cannot be rolled back, so the caller must discard the file if this throws.
void generate(const QString& path, const ClubSize& z) {
    data::createDatabase(path, kBenchPassword);
    auto conn = db::Connection::open(path, kBenchPassword);
    sqlite3* db = conn->handle();
    // A throwaway build: no journal, no syncs, a large cache.
    exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF; PRAGMA cache_size=-524288;");
    // The statements are kept because the same texts name the indexes to drop now and create them
    // again after the load.
    const QStringList indexes = indexStatements();
    // Loading without indexes and building them afterwards is many times faster.
    for (const QString& ix : indexes) exec(db, "DROP INDEX " + indexName(ix));
    exec(db, "BEGIN");
    // Adding, removing or moving a single draw shifts the values of everything generated after it,
    // so such a change calls for a new kVersion.
    Rng rng(20261220);

    static const char* surnames = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤";
    static const char* given = "伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华建国玲红梅鹏飞宇浩然欣怡子轩雨涵思博文";
    // Converted to QString so that indexing picks whole characters; in UTF-8 each of these takes
    // three bytes.
    const QString sn = QString::fromUtf8(surnames), gv = QString::fromUtf8(given);
    auto personName = [&]() {
        QString n = sn[rng.below(sn.size())];
        n += gv[rng.below(gv.size())];
        if (rng.chance(60)) n += gv[rng.below(gv.size())];
        return n.toUtf8();
    };

    // Card types: day cards, count cards, a daily window and a weekday mask.
    struct Type { const char* name; int visits, days, price; int window; const char *t1, *t2, *t3; };
    // A visit count of 0 marks a card limited by days alone. Prices are multiplied by 100 when
    // stored, so 300 becomes 30000. The window number is 0 for cards without a restriction, and
    // their times and mask then cover the whole week.
    const Type types[] = {
        {"月卡", 0, 30, 300, 0, "00:00", "23:59", "1111111"},
        {"季卡", 0, 90, 800, 0, "00:00", "23:59", "1111111"},
        {"半年卡", 0, 180, 1500, 0, "00:00", "23:59", "1111111"},
        {"年卡", 0, 365, 2600, 0, "00:00", "23:59", "1111111"},
        {"十次卡", 10, 90, 400, 0, "00:00", "23:59", "1111111"},
        {"五十次卡", 50, 365, 1600, 0, "00:00", "23:59", "1111111"},
        {"早鸟卡", 0, 365, 1200, 1, "06:00", "10:00", "1111111"},
        {"工作日卡", 0, 365, 1800, 2, "00:00", "23:59", "1111100"},
    };
    constexpr int nTypes = sizeof types / sizeof types[0];
    {
        Ins ins(db, "insert into [会员卡类型] ([类型编号],[类型名称],[有效次数],[有效天数],[售价],[折扣率],"
                    "[是否有时间段],[时间段类型],[时间1],[时间2],[时间3],[办卡积分]) values(?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < nTypes; ++i) {
            // The codes run from K0 to K7. Cards at odd positions get the 0.9 discount, and the
            // points are a tenth of the listed price, so 300 gives 30.
            const Type& t = types[i];
            ins.t(QByteArray("K") + QByteArray::number(i)).t(t.name).n(t.visits).n(t.days).n(t.price * 100)
                .f(i % 2 ? 0.9 : 1.0).n(t.window ? 1 : 0).n(t.window).t(t.t1).t(t.t2).t(t.t3).n(t.price / 10).go();
        }
    }

    std::vector<QByteArray> coaches, consultants, service;
    {
        Ins ins(db, "insert into [员工设置] ([姓名],[职务],[联系电话],[联系地址],[状态],[备注]) values(?,?,?,?,?,?)");
        for (int i = 0; i < 40; ++i) {
            // The number at the end keeps staff names unique even when the same name is drawn
            // twice; the other tables refer to staff by name alone.
            const QByteArray name = personName() + QByteArray::number(i);
            // Gives 25 coaches, 10 consultants and 5 service staff. The limits here and in the
            // next line must agree, or a name lands in the list of another job.
            const char* pos = i < 25 ? "健身教练" : (i < 35 ? "会籍顾问" : "服务员");
            (i < 25 ? coaches : i < 35 ? consultants : service).push_back(name);
            ins.t(name).t(pos).t("13700000000").t("").t(i % 13 == 0 ? "离职" : "正常").t("").go();
        }
    }
    const char* operators[] = {"超级用户", "前台小王", "前台小李", "前台小赵"};
    const char* payMethods[] = {"现金", "储值卡", "信用卡", "微信", "支付宝"};

    // Members. Three in ten are regulars who make most of the visits.
    std::vector<Member> members(z.members);
    // Indexes into members, split by a draw per member. Neither list may end up empty, since
    // visitor() draws an index below its size; the club therefore needs enough members for both
    // groups.
    std::vector<int> regulars, others;
    {
        Ins ins(db, "insert into [会员信息] ([会员卡号],[会员姓名],[会员类型],[移动电话],[固定电话],[加入时间],"
                    "[开卡日期],[到期日期],[会员状态],[会员密码],[会员生日],[性别],[结帐方式],[信息来源],[证件名称],"
                    "[证件号码],[健身教练],[衣柜编号],[会籍顾问],[健身需求],[介绍人],[介绍人卡号],[备注说明],"
                    "[会员照片],[消费总额],[刷卡次数],[会员积分],[卡内余额],[有效次数],[有效天数],[售价],[次数有效]) "
                    "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        const int span = static_cast<int>(kFirstDay.daysTo(kToday));
        for (int i = 0; i < z.members; ++i) {
            Member& m = members[i];
            m.card = cardOf(i).toLatin1();
            m.name = personName();
            const Type& t = types[rng.below(nTypes)];
            m.type = t.name;
            m.coach = rng.chance(40) ? coaches[rng.below(int(coaches.size()))] : QByteArray();
            (rng.chance(30) ? regulars : others).push_back(i);
            const QDate joined = kFirstDay.addDays(rng.below(span));
            const bool opened = rng.chance(92);
            // Drawn even when the card was never opened, so both cases use the same number of
            // draws here.
            const QDate openedOn = joined.addDays(rng.below(5));
            QByteArray birthday;
            const int b = rng.below(100);
            // Five in a hundred have the placeholder 00-00 and one in a hundred the leap day. The
            // rest come from 2025, which has no 29 February, so the leap day's share stays at one
            // percent.
            if (b < 5) birthday = "00-00";
            else if (b < 6) birthday = "02-29";
            else {
                const QDate d = QDate(2025, 1, 1).addDays(rng.below(365));
                birthday = d.toString("MM-dd").toLatin1();
            }
            ins.t(m.card).t(m.name).t(m.type).t("139" + QByteArray::number(10000000 + i))
                .t(rng.chance(20) ? "010-66668888" : "").t(dateText(joined));
            // The end date is the opening date plus the type's days. A card not yet opened has
            // NULL in both columns, not an empty text.
            if (opened) ins.t(dateText(openedOn)).t(dateText(openedOn.addDays(t.days)));
            else ins.null().null();
            // The remaining visits run from 0 up to the type's full count, so a ten-visit card can
            // be used up or untouched. Types without a count store 0 and clear the last flag.
            ins.t(rng.chance(95) ? "可用" : "禁用").t("").t(birthday).t(rng.chance(50) ? "男" : "女")
                .t(payMethods[rng.below(5)]).t("朋友介绍").t("身份证").t("11010119900101" + QByteArray::number(1000 + i % 9000))
                .t(m.coach).t("").t(rng.chance(50) ? consultants[rng.below(int(consultants.size()))] : QByteArray())
                .t("减脂").t("").t("").t(rng.chance(10) ? "老会员推荐" : "")
                .t(rng.chance(30) ? "D:/photos/" + m.card + ".jpg" : QByteArray())
                .n(rng.below(500000)).n(rng.below(300)).n(rng.below(5000)).n(rng.below(200000))
                .n(t.visits ? rng.below(t.visits + 1) : 0).n(t.days).n(t.price * 100).n(t.visits ? 1 : 0).go();
        }
    }
    auto anyMember = [&]() { return rng.below(z.members); };
    // With the default sizes about 30000 regulars share 4 million of the 5 million visits, some
    // 133 each, while the others get about 14 each.
    auto visitor = [&]() {
        return rng.chance(80) ? regulars[rng.below(int(regulars.size()))] : others[rng.below(int(others.size()))];
    };
    const int days = static_cast<int>(kFirstDay.daysTo(kToday));  // history ends yesterday
    std::vector<QDate> dayOf(days);
    for (int d = 0; d < days; ++d) dayOf[d] = kFirstDay.addDays(d);
    // Rows in time order over the history, `n` of them.
    auto at = [&](int64_t k, int64_t n) {
        // Spreads the n rows evenly over the days. Row 2500000 of 5000000 falls on offset 542,
        // which is 2025-06-26, and the last row on offset 1083. k must stay below n to remain
        // inside dayOf, and the product needs 64 bits, as it reaches about 5.4 billion.
        const int d = static_cast<int>(k * days / n);
        // Times run from 06:00:00 to 21:59:59. Only the day grows with k; rows within one day are
        // in no order of time.
        return dateTimeText(dayOf[d], rng.between(6 * 3600, 22 * 3600 - 1));
    };

    {
        Ins ins(db, "insert into [会员登记] ([会员卡号],[会员姓名],[会员类型],[教练姓名],[上课次数],[登记时间],[操作员]) "
                    "values(?,?,?,?,?,?,?)");
        for (int64_t k = 0; k < z.visits; ++k) {
            const Member& m = members[visitor()];
            ins.t(m.card).t(m.name).t(m.type).t(m.coach).n(1).t(at(k, z.visits)).t(operators[rng.below(4)]).go();
        }
    }

    // Kept for the sales and exchanges below, so that a sale line repeats the code, name, unit and
    // price of its catalogue row.
    struct Product { QByteArray code, name, unit; int price; bool service; };
    std::vector<Product> products;
    {
        Ins ins(db, "insert into [商品信息] ([商品编号],[商品名称],[商品类别],[单位],[是否计库存],[预设进价],[预售单价],"
                    "[数量],[销售总数],[是否兑换],[兑换积分],[人工服务],[备注],[父结点]) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        const char* names[] = {"矿泉水", "运动饮料", "蛋白粉", "毛巾", "能量棒", "护腕", "拉伸服务", "按摩服务"};
        for (int i = 0; i < 50; ++i) {
            // The last two of the eight names are services: unit 次, no stock tracking, and a staff
            // member on each of their sale lines. generateGoods builds the same SP codes from the
            // index, so the two formulas must stay alike.
            Product p{"SP" + QByteArray::number(1000 + i), QByteArray(names[i % 8]) + QByteArray::number(i),
                      i % 8 >= 6 ? "次" : "个", 300 + rng.below(20000), i % 8 >= 6};
            products.push_back(p);
            // Each fifth product can be exchanged for points, ten in all: 0, 5, up to 45.
            ins.t(p.code).t(p.name).t("日用").t(p.unit).n(p.service ? 0 : 1).n(p.price / 2).n(p.price)
                .f(500).f(0).n(i % 5 == 0).n(100 + i).n(p.service).t("").n(0).go();
        }
    }
    {
        Ins ins(db, "insert into [会员消费] ([消费日期],[会员卡号],[会员姓名],[商品编号],[商品名称],[单位],[单价],"
                    "[数量],[折扣率],[总金额],[服务员工],[操作员],[付款方式],[备注]) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int64_t k = 0; k < z.sales; ++k) {
            const Member& m = members[visitor()];
            const Product& p = products[rng.below(int(products.size()))];
            // One to three pieces. The total is price times quantity with the discount rate at
            // 1.0, and generateGoods and generateMoneyRecords carry it over as it stands.
            const int qty = rng.between(1, 3);
            ins.t(at(k, z.sales)).t(m.card).t(m.name).t(p.code).t(p.name).t(p.unit).n(p.price).f(qty).f(1.0)
                .n(int64_t(p.price) * qty).t(p.service ? service[rng.below(int(service.size()))] : QByteArray())
                .t(operators[rng.below(4)]).t(payMethods[rng.below(5)]).t("").go();
        }
    }
    {
        Ins ins(db, "insert into [会员充值] ([充值日期],[会员卡号],[会员姓名],[充值金额],[优惠金额],[实际存入金额],"
                    "[充值说明],[结帐方式],[操作员],[备注]) values(?,?,?,?,?,?,?,?,?,?)");
        for (int64_t k = 0; k < z.payments; ++k) {
            const Member& m = members[anyMember()];
            // Gives 10000 to 300000 in steps of 10000; the bonus stored beside it is a tenth of
            // that.
            const int amount = 100 * rng.between(1, 30) * 100;
            ins.t(at(k, z.payments)).t(m.card).t(m.name).n(amount).n(amount / 10).n(amount)
                .t(rng.chance(50) ? "会员交费" : "交费等级：月卡").t(payMethods[rng.below(5)]).t(operators[rng.below(4)])
                .t("").go();
        }
    }
    {
        Ins ins(db, "insert into [私教项目] ([项目编号],[项目名称],[项目单价]) values(?,?,?)");
        for (int i = 0; i < 5; ++i) ins.t("XM" + QByteArray::number(i)).t("私教课" + QByteArray::number(i)).n(20000 + 5000 * i).go();
    }
    {
        Ins ins(db, "insert into [购买私教] ([购买日期],[会员卡号],[会员姓名],[教练姓名],[项目名称],[单价],[数量],"
                    "[剩余数量],[总金额],[有效日期],[状态],[备注],[操作员],[实收金额],[付款方式]) "
                    "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int64_t k = 0; k < z.packages; ++k) {
            const Member& m = members[visitor()];
            const int qty = rng.between(5, 30);
            // Fixed before the chain because two columns need it: the purchase time itself and,
            // from its first ten characters, the expiry date 365 days later.
            const QByteArray when = at(k, z.packages);
            ins.t(when).t(m.card).t(m.name).t(coaches[rng.below(int(coaches.size()))])
                .t("私教课" + QByteArray::number(rng.below(5))).n(20000).n(qty).n(rng.below(qty + 1))
                .n(20000LL * qty).t(dateText(QDate::fromString(QString::fromLatin1(when.left(10)), "yyyy-MM-dd").addDays(365)))
                .t(rng.chance(90) ? "购买" : "赠送").t("").t(operators[rng.below(4)]).n(20000LL * qty)
                .t(payMethods[rng.below(5)]).go();
        }
    }
    {
        Ins ins(db, "insert into [私教消费] ([消费日期],[会员卡号],[会员姓名],[消费数量],[购买单价],[总金额],[教练],"
                    "[项目名称],[备注],[操作员]) values(?,?,?,?,?,?,?,?,?,?)");
        for (int64_t k = 0; k < z.lessons; ++k) {
            const Member& m = members[visitor()];
            ins.t(at(k, z.lessons)).t(m.card).t(m.name).n(1).n(20000).n(20000)
                .t(coaches[rng.below(int(coaches.size()))]).t("私教课" + QByteArray::number(rng.below(5))).t("")
                .t(operators[rng.below(4)]).go();
        }
    }
    {
        Ins ins(db, "insert into [兑换商品] ([会员卡号],[会员姓名],[会员积分],[商品编号],[商品名称],[兑换日期],[数量],"
                    "[兑换积分],[备注]) values(?,?,?,?,?,?,?,?,?)");
        for (int64_t k = 0; k < z.exchanges; ++k) {
            const Member& m = members[anyMember()];
            // Five times 0 to 9 meets exactly the products marked exchangeable above; the two
            // patterns have to change together.
            const Product& p = products[5 * rng.below(10)];
            // The exchange keeps only the date, so the time drawn by at() is cut off.
            ins.t(m.card).t(m.name).n(rng.below(5000)).t(p.code).t(p.name).t(at(k, z.exchanges).left(10)).n(1)
                .n(100).t("").go();
        }
    }
    {
        Ins ins(db, "insert into [会员请假] ([会员卡号],[会员姓名],[会员类型],[联系电话],[请假日期],[开始日期],[结束日期],"
                    "[请假天数],[操作员],[备注]) values(?,?,?,?,?,?,?,?,?,?)");
        for (int64_t k = 0; k < z.leaves; ++k) {
            const Member& m = members[anyMember()];
            // Up to 29 days past kToday, so some leaves are still to come.
            const QDate from = kFirstDay.addDays(rng.below(days + 30));
            const int n = rng.between(3, 30);
            // Both ends count as leave: 3 days from 10 March end on 12 March, hence n - 1. The
            // request is dated the day before the leave starts.
            ins.t(m.card).t(m.name).t(m.type).t("").t(dateText(from.addDays(-1))).t(dateText(from))
                .t(dateText(from.addDays(n - 1))).n(n).t(operators[rng.below(4)]).t("").go();
        }
    }
    {
        Ins ins(db, "insert into [事件提醒] ([会员卡号],[会员姓名],[会员类型],[提醒类型],[提醒时间],[提醒内容]) "
                    "values(?,?,?,?,?,?)");
        for (int64_t k = 0; k < z.events; ++k) {
            const Member& m = members[anyMember()];
            const int type = rng.below(4);
            const QDate d = kToday.addDays(rng.between(-200, 200));
            QByteArray when;
            // The text's form depends on the type: a full date and time for 0, only a time for 1,
            // day of the month and time for 2, month, day and time for 3. The date is drawn for
            // type 1 as well, though its text does not use it.
            switch (type) {
            case 0: when = dateTimeText(d, 9 * 3600); break;
            case 1: when = "09:00:00"; break;
            case 2: when = d.toString("dd").toLatin1() + " 09:00:00"; break;
            default: when = d.toString("MM-dd").toLatin1() + " 09:00:00"; break;
            }
            ins.t(m.card).t(m.name).t(m.type).n(type).t(when).t("回访提醒" + QByteArray::number(k % 97)).go();
        }
    }
    {
        // Lockers: the first `rentedLockers` rented to distinct members.
        Ins locker(db, "insert into [衣柜设置] ([衣柜编号],[衣柜名称],[押金],[状态],[会员卡号],[会员姓名],[会员类型],"
                       "[到期日期],[备注],[临时出租],[出租编号]) values(?,?,?,?,?,?,?,?,?,?,?)");
        Ins rent(db, "insert into [衣柜出租] ([会员卡号],[会员姓名],[会员类型],[衣柜编号],[登记日期],[出租状态],[起始日期],"
                     "[截止日期],[租金],[押金],[备注]) values(?,?,?,?,?,?,?,?,?,?,?)");
        Ins setLocker(db, "update [会员信息] set [衣柜编号]=? where [会员卡号]=?");
        // One flag per member, so nobody gets two lockers and the update of the member's locker
        // number runs at most once per card. The search below ends only while rentedLockers does
        // not exceed the number of members.
        std::vector<char> taken(z.members, 0);
        for (int i = 0; i < z.lockers; ++i) {
            const QByteArray no = "G" + QByteArray::number(1000 + i);
            if (i < z.rentedLockers) {
                int who = anyMember();
                while (taken[who]) who = anyMember();
                taken[who] = 1;
                const Member& m = members[who];
                // Ends from 30 days ago to 120 days ahead, so some of the current rentals are
                // overdue. The start is put 90 days before the end.
                const QDate end = kToday.addDays(rng.between(-30, 120));
                const bool temporary = rng.chance(10);
                rent.t(m.card).t(m.name).t(m.type).t(no).t(dateTimeText(end.addDays(-90), 36000)).t("租用")
                    .t(dateText(end.addDays(-90))).t(dateText(end)).n(9000).n(5000).t("").go();
                // The rental number i + 1 is the position of the ledger row just inserted: locker
                // G1000 goes with row 1. That holds because the rented lockers come first and the
                // history below is added after them.
                locker.t(no).t("一楼" + QByteArray::number(i / 100)).n(5000).t("已租").t(m.card).t(m.name).t(m.type)
                    .t(dateText(end)).t("").n(temporary).n(i + 1).go();
                setLocker.t(no).t(m.card).go();
            } else {
                // A free locker has empty member texts and a NULL end date; each fiftieth position
                // is marked damaged.
                locker.t(no).t("一楼" + QByteArray::number(i / 100)).n(5000).t(i % 50 == 0 ? "损坏" : "可用").t("")
                    .t("").t("").null().t("").n(0).n(0).go();
            }
        }
        // The ledger's history: earlier rentals of any locker, each with its return.
        for (int64_t k = 0; k + 1 < z.rentals; k += 2) {
            const Member& m = members[anyMember()];
            const QByteArray no = "G" + QByteArray::number(1000 + rng.below(z.lockers));
            // Starts no later than 2026-12-18, so the return date, capped at the day before
            // kToday, can never come before the start.
            const QDate from = kFirstDay.addDays(rng.below(days - 1));
            const QDate until = from.addDays(rng.between(0, 90));
            // A rental whose end lies on or after kToday is returned yesterday instead, since the
            // history must not reach into today.
            const QDate back = until > kToday.addDays(-1) ? kToday.addDays(-1) : until;
            // Day rentals end on the day they start and cost nothing. They begin by 18:19:59 and
            // the return is written at 20:00:00, so the pair stays in order within the day.
            const bool day = rng.chance(30);
            rent.t(m.card).t(m.name).t(m.type).t(no).t(dateTimeText(from, 36000 + rng.below(30000))).t("租用")
                .t(dateText(from)).t(dateText(day ? from : until)).n(day ? 0 : 3000 * rng.between(1, 3)).n(5000)
                .t("").go();
            // The return carries the deposit as -5000, so each pair of history rows sums to zero
            // in that column.
            rent.t(m.card).t(m.name).t(m.type).t(no).t(dateTimeText(day ? from : back, 72000)).t("退柜").null()
                .null().n(0).n(-5000).t("").go();
        }
    }
    // Both steps need the finished sale lines, and generateGoods also needs the first 50 products,
    // so they come last in the transaction.
    generateGoods(db, z);
    generateMoneyRecords(db);
    exec(db, "COMMIT");
    for (const QString& ix : indexes) exec(db, ix);
    // Closed here because ensureClub renames the file next, which should not happen to an open
    // database.
    conn->close();
}

} // namespace

// The sum, not the two texts joined: member 5 has card 20000005. Cards keep eight digits for up to
// 80 million members.
QString cardOf(int i) { return QString::number(20000000 + i); }

// Throws DbError when the build, the move or the stamp fails. The stamp is written last on both
// paths, so a run cut short is not taken for a finished club and the work is done again.
QString ensureClub(const QString& cacheDir, const ClubSize& size) {
    QDir().mkpath(cacheDir);
    const QString file = QDir(cacheDir).filePath("club.xqd");
    const QString stampFile = QDir(cacheDir).filePath("club.stamp");
    const auto stampOf = [&](const char* version) {
        // Every field of ClubSize has to appear here. A new size left out would not change the
        // stamp, and a club of the wrong size would be reused.
        return QStringLiteral("%1 m%2 v%3 s%4 p%5 k%6 l%7 e%8 q%9 r%10 g%11/%12 h%13")
                   .arg(version).arg(size.members).arg(size.visits).arg(size.sales).arg(size.payments)
                   .arg(size.packages).arg(size.lessons).arg(size.exchanges).arg(size.leaves)
                   .arg(size.events).arg(size.lockers).arg(size.rentedLockers).arg(size.rentals)
               + QStringLiteral(" g%1 m%2").arg(size.products).arg(size.stockMoves);
    };
    const QString stamp = stampOf(kVersion);
    QString found;
    {
        QFile sf(stampFile);
        // Without the club file the stamp is not even read; found stays empty, matches neither
        // version and leads to a full build.
        if (QFileInfo::exists(file) && sf.open(QIODevice::ReadOnly)) found = QString::fromUtf8(sf.readAll());
    }
    if (found == stamp) return file;
    const auto writeStamp = [&] {
        QFile out(stampFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw db::DbError("cannot write " + stampFile);
        out.write(stamp.toUtf8());
    };
    if (found == stampOf(kPreviousVersion)) {
        std::fprintf(stderr, "adding the checkout money rows to the benchmark club in %s ...\n", qPrintable(cacheDir));
        QElapsedTimer t;
        t.start();
        {
            auto conn = db::Connection::open(file, kBenchPassword);
            exec(conn->handle(), "BEGIN");
            // Makes the step repeatable: if an earlier run committed its rows but did not get to
            // the stamp, they are replaced, not doubled.
            exec(conn->handle(), "delete from [金额记录]");
            generateMoneyRecords(conn->handle());
            exec(conn->handle(), "COMMIT");
            conn->close();
        }
        writeStamp();
        std::fprintf(stderr, "brought up to date in %.1f s\n", t.elapsed() / 1000.0);
        return file;
    }

    std::fprintf(stderr, "generating the benchmark club in %s ...\n", qPrintable(cacheDir));
    QElapsedTimer t;
    t.start();
    // Built under another name: an interrupted run never leaves a half club.
    const QString tmp = file + ".building";
    // Clears what an interrupted build may have left, since generate creates its database anew.
    QFile::remove(tmp);
    // The old club has to go first because QFile::rename does not overwrite an existing file. Its
    // stamp goes with it, so it cannot vouch for the new file.
    QFile::remove(file);
    QFile::remove(stampFile);
    generate(tmp, size);
    if (!QFile::rename(tmp, file)) throw db::DbError("cannot move the generated club into place");
    writeStamp();
    std::fprintf(stderr, "generated in %.1f s (%.0f MB)\n", t.elapsed() / 1000.0,
                 QFileInfo(file).size() / 1048576.0);
    return file;
}

} // namespace velmo::bench
