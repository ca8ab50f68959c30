#pragma once
// The program's widget style: the platform's own, with the few measures it
// gets wrong for Chinese texts put right.
#include <QProxyStyle>

namespace velmo::ui {

class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle();
    // A group box title gets the room its text takes when drawn: some styles
    // measure the ink only, which leaves a title starting with a full-width
    // bracket ("（张三）…") a character short.
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* option, SubControl sc,
                         const QWidget* widget = nullptr) const override;
};

} // namespace velmo::ui
