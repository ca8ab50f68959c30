/*
 * Widens a group box title's rectangle when the base style reports less than the text needs, and
 * passes other subcontrol rectangles through unchanged.
 */
#include "platform/ui/style.h"

#include <QStyleOptionGroupBox>

namespace velmo::ui {

ProgramStyle::ProgramStyle() : QProxyStyle() {}

QRect ProgramStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* option, SubControl sc,
                                   const QWidget* widget) const {
    QRect r = QProxyStyle::subControlRect(cc, option, sc, widget);
    if (cc != CC_GroupBox || sc != SC_GroupBoxLabel) return r;
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (!box || box->text.isEmpty()) return r;
    // Text width plus 2 pixels: a title measuring 80 needs 82, so a rectangle 76 wide grows by 6
    // unless the box edge stops it.
    const int need = box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width() + 2;
    if (r.width() >= need) return r;
    // Grow away from the title's alignment edge, within the box.
    const int grow = need - r.width();
    if (box->textAlignment & Qt::AlignRight) r.setLeft(std::max(box->rect.left(), r.left() - grow));
    else r.setRight(std::min(box->rect.right(), r.right() + grow));
    return r;
}

} // namespace velmo::ui
