#pragma once
#include "data/qelvoDM.h"
#include "platform/report/document.h"

#include <QString>

namespace velmo::billing {

// "会员充值记录": the payment history of one member on A4, one boxed row per
// payment, newest first, with the count and the sums of 充值金额 and 优惠金额.
class ThyczjlreportForm {
public:
    explicit ThyczjlreportForm(data::TqelvoDMForm& dm) : dm_(dm) {}

    // Reads the history ADOQ_hyczjl of `card` (reopened on it) and `name` for the title.
    report::ReportDocument document(const QString& card, const QString& name) const;
    // Opens the report preview.
    void QuickRep1Preview(const QString& card, const QString& name) const;

private:
    data::TqelvoDMForm& dm_;
};

} // namespace velmo::billing
