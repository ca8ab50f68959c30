#include "app/startup.h"
#include "data/qelvoDM.h"
#include "members/klxsz.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QFrame>

using namespace velmo;
using namespace velmo::test;

namespace {

// Every control of `box` lies inside it, whole.
void expectInside(const QWidget* box) {
    const QRect inner = box->contentsRect();
    for (const QWidget* w : box->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(box)) continue;
        const QRect r(w->mapTo(box, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inner.contains(r)) << w->objectName().toStdString() << " sticks out of "
                                       << box->objectName().toStdString();
    }
}

} // namespace

// The card-type editor at its fixed size shows all of its top group, its note
// wrapped or not, over either time set; also with a face larger than the program's.
class DialogLayout : public DbTest {};

TEST_F(DialogLayout, CardTypeEditorShowsItsWholeGroupInEitherMode) {
    const QFont before = QApplication::font();
    QFont larger(QStringLiteral("WenQuanYi Zen Hei"));
    larger.setPixelSize(14);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) app::chooseProgramFont();
        else QApplication::setFont(larger);
        members::TklxszForm f(*session);
        f.show();
        f.CheckBox1->setChecked(true);
        for (QRadioButton* mode : {f.RadioButton2, f.RadioButton1}) {
            mode->click();
            QApplication::processEvents();
            SCOPED_TRACE(QString("pass %1, %2").arg(pass).arg(mode->text()).toStdString());
            auto* note = f.GroupBox1->findChild<QLabel*>("Label8");
            ASSERT_NE(note, nullptr);
            EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note is cut";
            expectInside(f.GroupBox1);
            auto* panel = f.findChild<QFrame*>("Panel1");
            EXPECT_LE(f.GroupBox1->geometry().bottom(), panel->geometry().top());
            expectInside(panel);
            EXPECT_LE(panel->geometry().bottom(), f.BitBtn1->geometry().top());
        }
    }
    QApplication::setFont(before);
}
