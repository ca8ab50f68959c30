/*
 * Composes and prints the narrow locker slip from ten text lines. A fill method sets all ten,
 * ending with the club's phone and address, and document() then lays them out from top to bottom.
 * The fill must come first, because document() and printing use only the stored lines, and an
 * unfilled slip would come out blank.
 */
#include "lockers/czygreport.h"

#include "data/settingrows.h"
#include "platform/clock.h"
#include "platform/report/slip.h"

#include <algorithm>

namespace velmo::lockers {

namespace {
const QString kFont = QStringLiteral("宋体");
QString renterText(const QString& name, const QString& card) { return QStringLiteral("租用会员:") + name + '(' + card + ')'; }
} // namespace

// The club details are read during the fill, so document() needs no database access.
void TczygreportForm::fillClub() {
    const data::ClubDetails club = data::readClubDetails(conn_);
    labels_[8] = QStringLiteral("电话:") + club.phone;
    labels_[9] = QStringLiteral("地址:") + club.address;
}

void TczygreportForm::fillRental(const Rental& r) {
    labels_[0] = QStringLiteral("出租衣柜");
    labels_[1] = QStringLiteral("衣柜编号:") + r.locker;
    labels_[2] = QStringLiteral("衣柜名称:") + r.lockerName;
    labels_[3] = renterText(r.name, r.card);
    labels_[4] = QStringLiteral("衣柜押金:") + r.deposit.toYuanText();
    // The + binds tighter than ?:, so the amount belongs to the long-term branch alone; a
    // temporary rental shows its type and no rent.
    labels_[5] = r.temporary ? QStringLiteral("出租类型:临时租用") : QStringLiteral("收费租金:") + r.rent.toYuanText();
    labels_[6] = QStringLiteral("起始日期:") + Clock::dateText(r.from);
    labels_[7] = QStringLiteral("结束日期:") + Clock::dateText(r.until);
    fillClub();
}

// Copies the staged values into a Rental so that fillRental supplies the layout. The card and name
// come from the caller, as the staged data is not asked for them.
void TczygreportForm::fillStaged(const StagedRental& s, const QString& card, const QString& name) {
    Rental r;
    r.card = card;
    r.name = name;
    r.locker = s.locker;
    r.lockerName = s.lockerName;
    r.deposit = s.deposit;
    r.rent = s.rent;
    r.from = s.from;
    r.until = s.until;
    fillRental(r);
}

void TczygreportForm::fillRenewal(const Renewal& r, const QString& lockerName, const QString& renter) {
    labels_[0] = QStringLiteral("衣柜续费");
    labels_[1] = QStringLiteral("衣柜编号:") + r.locker;
    labels_[2] = QStringLiteral("衣柜名称:") + lockerName;
    labels_[3] = renterText(renter, r.card);
    labels_[4] = QStringLiteral("衣柜押金:") + r.deposit.toYuanText();
    labels_[5] = QStringLiteral("续费金额:") + r.amount.toYuanText();
    // A renewal starts at the previous end. When that date is invalid, the caption is printed with
    // nothing after it.
    labels_[6] = QStringLiteral("起始日期:") + (r.previousEnd.isValid() ? Clock::dateText(r.previousEnd) : QString());
    labels_[7] = QStringLiteral("结束日期:") + Clock::dateText(r.until);
    fillClub();
}

report::ReportDocument TczygreportForm::document() const {
    report::ReportDocument doc(report::PageSetup::roll(58, 80.4, QMarginsF(5, 5, 5, 5)));
    doc.setName(QStringLiteral("出租衣柜"));
    const double w = doc.contentWidth();
    const report::Font title = report::Font::pt(12, true, kFont);
    const report::Font body = report::Font::pt(9, false, kFont);
    report::Band& band = doc.titleBand();
    double y = 0;
    band.text(labels_[0], {0, y, w, 8}, title, Qt::AlignCenter);
    y += 9;
    for (int i = 1; i < 10; ++i) {
        // The address and the names may run over one line on the narrow slip.
        const double h = std::max(6.0, report::wrappedTextHeight(labels_[i], body, w) + 1);
        // The height is the wrapped text plus 1 mm, but at least 6: text of 4 mm gets 6, text of
        // 11 mm gets 12. Advancing y by the same height keeps a long address from overprinting the
        // next line.
        band.text(labels_[i], {0, y, w, h}, body, Qt::AlignLeft | Qt::AlignVCenter, true);
        y += h;
    }
    band.setHeight(y);
    return doc;
}

void TczygreportForm::QuickRep1Preview() const { report::printSlip(document()); }

} // namespace velmo::lockers
