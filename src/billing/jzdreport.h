#pragma once
#include "billing/sale.h"
#include "data/settingrows.h"
#include "platform/report/document.h"

namespace velmo::billing {

// "结帐单": the 58 mm bill of a sale, one line per item; its length grows
// 6 mm per line over 68 mm, more for a line whose item name wraps.
class TjzdreportForm {
public:
    struct Fill {
        QString clubName;      // 用户名称 as read at login
        QString phone, address;
        QString at;            // "yyyy-MM-dd hh:mm"
        QString operatorName;
        QString memberName, card;
        QString balance;       // as the member panel shows it
        std::vector<SaleLine> lines;
        QString slipKind = QStringLiteral("(收费单)");   // "(退费单)" for a return
    };
    static report::ReportDocument build(const Fill& f);
    static void QuickRep1Preview(const Fill& f);
};

} // namespace velmo::billing
