#pragma once
#include "platform/db/dataset.h"
#include "platform/report/document.h"

#include <QString>

class QWidget;

namespace velmo::report { class TMorvPreview; }

namespace velmo::staff {

// The printed staff list "员工信息列表": A4 portrait, one line an employee of
// the list as it is filtered on screen.
class TygxxreportForm {
public:
    explicit TygxxreportForm(const db::Dataset& list) : list_(list) {}

    // Summary line under the table, set by the caller ("记录数：" + n).
    QString QRLabel8;

    report::ReportDocument document() const;
    // Opens the preview window (it keeps its own copy of the pages).
    report::TMorvPreview* preview() const;

private:
    const db::Dataset& list_;
};

} // namespace velmo::staff
