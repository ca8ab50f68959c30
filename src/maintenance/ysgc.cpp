/*
 * Shows a small frameless window with a text and a bar while long work runs. start() puts it on
 * screen, the callback from reporter() feeds progress(), and finish() hides it, so one window can
 * serve many jobs. Between reports nothing here runs, so the work has to call back often enough to
 * keep it painted.
 */
#include "maintenance/ysgc.h"

#include <QApplication>
#include <QFrame>
#include <QScreen>
#include <QVBoxLayout>

namespace velmo::maintenance {

TysgcForm::TysgcForm(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("TysgcForm");
    setFixedSize(320, 90);
    auto* frame = new QFrame(this);
    frame->setObjectName("Panel1Frame");
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    Panel1 = new QLabel(frame);
    Panel1->setObjectName("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(frame);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(10);
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(16, 12, 16, 12);
    v->addWidget(Panel1, 1);
    v->addWidget(ProgressBar1);
}

void TysgcForm::start(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    Panel1->setText(text);
    // A range of 0 to 0 is Qt's busy bar, shown until a share is reported.
    ProgressBar1->setRange(0, 0);
    if (QScreen* s = (parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen()))
        move(s->availableGeometry().center() - rect().center());
    show();
    repaint();
    QApplication::processEvents();
    sincePaint_.start();
}

void TysgcForm::progress(double done) {
    if (done < 0) {
        ProgressBar1->setRange(0, 0);
    } else {
        ProgressBar1->setRange(0, 1000);
        // Shares are clamped first: 0.25 sets 250 of 1000, and 1.2 sets 1000.
        ProgressBar1->setValue(int(qBound(0.0, done, 1.0) * 1000));
    }
    // Painting only: a click now would reach windows while the database is away.
    if (!sincePaint_.isValid() || sincePaint_.elapsed() >= 40) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sincePaint_.restart();
    }
}

void TysgcForm::finish() { hide(); }

db::Progress TysgcForm::reporter() {
    // The callback holds a bare pointer to this window, so the window must outlive the work that
    // uses it.
    return [this](double done) { progress(done); };
}

} // namespace velmo::maintenance
