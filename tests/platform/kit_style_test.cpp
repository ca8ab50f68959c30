// The program's style gives every group box title the room it is drawn in.
#include <QApplication>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

TEST(ProgramStyle, AGroupBoxTitleHasRoomForItsWholeText) {
    // The titles mix full-width brackets, Chinese and Latin text, whose glyph widths differ.
    for (const char* title : {"（张三）购买消费私教明细", "会员私教汇总", "（）", "Abc"}) {
        QGroupBox box(QString::fromUtf8(title));
        box.resize(500, 200);
        QStyleOptionGroupBox o;
        o.initFrom(&box);
        // initFrom copies only general widget state such as rectangle, palette and font metrics,
        // so the title, its alignment and the sub-controls have to be set by hand.
        o.text = box.title();
        o.textAlignment = box.alignment();
        o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, &box);
        EXPECT_GE(label.width(), box.fontMetrics().horizontalAdvance(box.title())) << title;
    }
}
