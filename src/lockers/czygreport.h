#pragma once
#include "lockers/rental.h"
#include "platform/report/document.h"

#include <QString>
#include <array>

namespace velmo::data { class TqelvoDMForm; }

namespace velmo::lockers {

// The 58 mm slip "出租衣柜" of a locker rental or renewal: ten lines, the
// first centred. Three layouts: long-term rental, temporary rental, renewal.
class TczygreportForm {
public:
    explicit TczygreportForm(db::Connection& conn) : conn_(conn) {}

    // `lockerName` is the name as the dialog showed it.
    void fillRental(const Rental& r);
    void fillRenewal(const Renewal& r, const QString& lockerName, const QString& renter);
    // The staged locker of a member being enrolled (long-term layout).
    void fillStaged(const StagedRental& s, const QString& card, const QString& name);

    // QRLabel1 … QRLabel10 as last filled (empty outside).
    QString QRLabel(int n) const { return n >= 1 && n <= 10 ? labels_[n - 1] : QString(); }

    // 58 mm wide, 80.4 mm long (longer when a long address wraps), margins 5 mm.
    report::ReportDocument document() const;
    void QuickRep1Preview() const;

private:
    void fillClub();
    db::Connection& conn_;
    std::array<QString, 10> labels_;
};

} // namespace velmo::lockers
