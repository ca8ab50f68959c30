#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velmo::data {

// One row of [会员卡类型]. Members name their type by `name`.
struct CardType {
    qint64 id = 0;           // [编号], the row's counter: creation order
    QString code;            // [类型编号]
    QString name;            // [类型名称]
    qint64 visits = 0;       // [有效次数], 0 = unlimited
    qint64 days = 0;         // [有效天数], 0 = unlimited
    Money price;             // [售价]
    double discount = 1.0;   // [折扣率], goods price × discount, never above 1
    bool hasWindow = false;  // [是否有时间段]
    int windowKind = 0;      // [时间段类型]: 0 none, 1 daily window, 2 weekdays
    QString time1;           // [时间1] "hh:mm" (daily)
    QString time2;           // [时间2] "hh:mm" (daily)
    QString time3;           // [时间3] weekday mask, Monday first (weekdays)
    qint64 points = 0;       // [办卡积分]

    bool countLimited() const { return visits != 0; }
};

std::optional<CardType> findCardType(db::Connection& c, const QString& name);
// The read findCardType runs, for a caller sending it ahead (Connection::sendAhead).
db::Ahead findCardTypeRead(const QString& name);
std::optional<CardType> cardTypeById(db::Connection& c, qint64 id);
// Every type in the order they were created (by key): the order of every pick list.
std::vector<CardType> cardTypes(db::Connection& c);
QStringList cardTypeNames(db::Connection& c);
bool cardTypeCodeTaken(db::Connection& c, const QString& code);   // [类型编号]
bool cardTypeNameTaken(db::Connection& c, const QString& name);   // [类型名称]

// Writes `t` as a new row (its id ignored) and returns the new key.
qint64 insertCardType(db::Connection& c, const CardType& t);
// Rewrites the row `t.id`; returns the rows changed (0: deleted meanwhile).
int updateCardType(db::Connection& c, const CardType& t);
int removeCardType(db::Connection& c, qint64 id);
// True when any member, whatever its state, names the type.
bool cardTypeInUse(db::Connection& c, const QString& name);

} // namespace velmo::data
