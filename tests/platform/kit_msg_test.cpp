// The message box as it shows: the mark each kind of message carries.
#include "platform/ui/msg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velmo;
using namespace velmo::ui;

// The zero-delay timer is queued before Msg::show because show returns only once the box is
// answered. Its callback then runs from the box's own event loop, while the box is the active
// modal widget.
TEST(MsgBox, EachKindShowsItsMarkAndTheAnswerComesBack) {
    const struct {
        Icon icon;
        QMessageBox::Icon shown;
    } cases[] = {
        {Icon::Error, QMessageBox::Critical},
        {Icon::Warning, QMessageBox::Warning},
        // Success ("恭喜，您已经备份数据成功！") carries the exclamation mark, not the "i".
        {Icon::Exclamation, QMessageBox::Warning},
        {Icon::Question, QMessageBox::Question},
        {Icon::Information, QMessageBox::Information},
    };
    for (const auto& c : cases) {
        QMessageBox::Icon seen = QMessageBox::NoIcon;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            seen = box->icon();
            title = box->windowTitle();
            // The icon and title must be read before this click, which closes the box and lets
            // show return; without a click the test would wait at show indefinitely.
            box->buttons().first()->click();
        });
        EXPECT_EQ(Msg::show(c.icon, kCaption, QStringLiteral("文字")), Answer::Ok);
        EXPECT_EQ(seen, c.shown) << int(c.icon);
        EXPECT_EQ(title, kCaption);
    }
}
