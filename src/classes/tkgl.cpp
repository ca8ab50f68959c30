/*
 * Runs the week window of the class timetable: a grid of seven days, navigation by week or date,
 * and the buttons that plan, change, cancel, delete, list and print classes. WeekGrid1 holds the
 * state shared by the handlers, namely the Monday on display, the classes loaded and the one
 * chosen. showWeek sets the Monday and reload fills that week from the database, so handlers that
 * change data end by calling one of them. The planning form reports back through onSaved, while
 * cancelling and deleting call the timetable functions directly. Messages to members go out after
 * the database work is done.
 */
#include "classes/tkgl.h"

#include "classes/booking.h"
#include "classes/classnotify.h"
#include "classes/classreports.h"
#include "classes/tkpq.h"
#include "classes/tkxm.h"
#include "platform/clock.h"
#include "platform/report/mypreview.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/refusal.h"
#include "platform/ui/toolstrip.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmo::classes {

TtkglForm::TtkglForm(access::Session& session, reminders::SmsService& sms, ClassCheckIn checkIn, QWidget* parent)
    : QDialog(parent), session_(session), sms_(sms) {
    setObjectName("tkglForm");
    setWindowTitle(QStringLiteral("团课管理"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    const auto tool = [this](const char* name, const char* text, QStyle::StandardPixmap glyph) {
        return ui::makeToolButton(name, QString::fromUtf8(text), glyph, this);
    };
    SpeedButton1 = tool("SpeedButton1", "增加排期", QStyle::SP_FileDialogNewFolder);
    SpeedButton2 = tool("SpeedButton2", "修改", QStyle::SP_FileDialogDetailedView);
    SpeedButton3 = tool("SpeedButton3", "取消课程", QStyle::SP_DialogCancelButton);
    SpeedButton4 = tool("SpeedButton4", "删除", QStyle::SP_TrashIcon);
    SpeedButton5 = tool("SpeedButton5", "项目管理", QStyle::SP_FileDialogListView);
    SpeedButton6 = tool("SpeedButton6", "名单", QStyle::SP_FileDialogInfoView);
    SpeedButton7 = tool("SpeedButton7", "打印", QStyle::SP_FileDialogContentsView);
    SpeedButton8 = tool("SpeedButton8", "退出", QStyle::SP_DialogCloseButton);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("上一周"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("本周"), this);
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("下一周"), this);
    DateEdit1 = ui::dateBox("DateEdit1", this);
    Label1 = ui::named<QLabel>("Label1", this);
    Label1->setStyleSheet(QStringLiteral("color:#104e8b;font-weight:bold;"));
    WeekGrid1 = new WeekGrid(this);
    WeekGrid1->setObjectName("WeekGrid1");
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setWidget(WeekGrid1);
    // The day captions are drawn at the top of what is in sight.
    connect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, WeekGrid1, qOverload<>(&QWidget::update));

    auto* nav = new QHBoxLayout();
    nav->addWidget(BitBtn1);
    nav->addWidget(BitBtn2);
    nav->addWidget(BitBtn3);
    nav->addSpacing(12);
    nav->addWidget(new QLabel(QStringLiteral("日期："), this));
    nav->addWidget(DateEdit1);
    nav->addSpacing(12);
    nav->addWidget(Label1);
    nav->addStretch();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6,
                                SpeedButton7, SpeedButton8}));
    v->addLayout(nav);
    v->addWidget(ScrollBox1, 1);
    resize(980, 660);

    // The three forms are made once, belong to this window as its children and are reused at each
    // opening. That is why the planning form is prepared again before it is shown.
    tkpqForm = new TtkpqForm(session, this);
    tkxmForm = new TtkxmForm(session, this);
    tkmdForm = new TtkmdForm(session, sms, std::move(checkIn), this);
    // Called with the number of classes planned; 0 means that an existing class was changed. The
    // planning form's date decides which week to show.
    tkpqForm->onSaved = [this](int planned, const std::vector<Promoted>& promoted) {
        if (planned == 0) {
            // A class moved to another week by 修改 is shown there, still chosen.
            const QDate day = tkpqForm->DateEdit1->date();
            // Read before showWeek, which first empties the grid and would lose the choice.
            const qint64 kept = WeekGrid1->selectedId();
            if (mondayOf(day) == WeekGrid1->monday()) {
                reload();
            } else {
                showWeek(day);
                WeekGrid1->select(kept);
            }
        } else {
            // The week of the new class comes into view, a single new class chosen in it.
            const QDate day = tkpqForm->DateEdit1->date();
            showWeek(day);
            qint64 newest = 0;
            // Numbers grow with each insert, so the highest one on that day is the class just
            // added, even where others were already planned for the same day.
            for (const ClassSession& s : WeekGrid1->classes())
                if (s.date == day) newest = std::max(newest, s.id);
            if (planned == 1) WeekGrid1->select(newest);
            else ui::Msg::exclamation(QStringLiteral("已增加%1节课。").arg(planned));
        }
        // Members can only be promoted by a change of a class, and editSession has committed
        // before it returns them, so nobody is told of a place that was not stored.
        tellPromoted(sms_, session_.dm().mainADOC(), promoted);
    };

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TtkglForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TtkglForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TtkglForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TtkglForm::SpeedButton4Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { tkxmForm->run(); });
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TtkglForm::SpeedButton6Click);
    ui::connectGuarded(SpeedButton7, &QToolButton::clicked, this, &TtkglForm::SpeedButton7Click);
    ui::connectGuarded(SpeedButton8, &QToolButton::clicked, this, &QDialog::reject);
    // Seven days from the Monday on display give the Monday of the week before, and the date box
    // follows to that day.
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { showWeek(WeekGrid1->monday().addDays(-7)); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, [this] { showWeek(Clock::today()); });
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, [this] { showWeek(WeekGrid1->monday().addDays(7)); });
    connect(DateEdit1, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // Picking another day of the same week needs no new load. The box still keeps the day, and
        // SpeedButton1Click offers it for the next class.
        if (mondayOf(d) != WeekGrid1->monday()) showWeek(d);
    });
    ui::connectGuarded(WeekGrid1, &WeekGrid::activated, this, [this](qint64) { SpeedButton6Click(); });
    // These four buttons act on a chosen class, and id 0 means none is chosen.
    const auto enable = [this](qint64 id) {
        for (QToolButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton6}) b->setEnabled(id != 0);
    };
    connect(WeekGrid1, &WeekGrid::selectionChanged, this, enable);
    // A class chosen with the arrow keys comes into sight, clear of the day
    // captions drawn over the top of the view.
    connect(WeekGrid1, &WeekGrid::selectionChanged, this, [this](qint64 id) {
        // The margins are measured from the centre of the class: half its size, plus 4 at the
        // sides and 44 above and below. A block 60 high gets 30 + 44 = 74 from its centre, so the
        // whole block and a strip for the captions are visible.
        const QRect r = WeekGrid1->rectOf(id);
        if (!r.isEmpty()) ScrollBox1->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 4, r.height() / 2 + 44);
    });
    // Sets the buttons for the empty grid, as no selection signal has arrived yet.
    enable(0);
}

// Loads again the week the grid already stands on, leaving the date box and the scroll position to
// showWeek. The count in the caption includes cancelled classes, since the week's statement does
// not filter by state.
void TtkglForm::reload() {
    const QDate monday = WeekGrid1->monday();
    WeekGrid1->setWeek(monday, week(session_.dm().mainADOC(), monday));
    Label1->setText(QStringLiteral("%1 至 %2，共%3节课")
                        .arg(monday.toString("yyyy-MM-dd"), monday.addDays(6).toString("yyyy-MM-dd"))
                        .arg(WeekGrid1->classes().size()));
}

// Takes any day of the wanted week. The date box keeps that day, while the grid gets its Monday.
void TtkglForm::showWeek(const QDate& anyDay) {
    const QDate monday = mondayOf(anyDay);
    // reload asks the grid for its Monday, so the new one has to be set first; the empty list also
    // removes the classes of the week left behind.
    WeekGrid1->setWeek(monday, {});
    {
        // The date is set by the program here, so the dateChanged handler is kept from treating it
        // as a choice by the user.
        const QSignalBlocker quiet(DateEdit1);
        DateEdit1->setDate(anyDay);
    }
    reload();
    // A new week opens at its first class, not at dawn.
    ScrollBox1->verticalScrollBar()->setValue(std::max(0, WeekGrid1->firstClassTop() - 40));
}

// settleEnded comes before the first load, so that anything it changes is already in the week
// shown. The window is kept between openings, and showWeek brings it back to the current week each
// time.
void TtkglForm::run() {
    settleEnded(session_.dm().mainADOC(), Clock::now());
    showWeek(Clock::today());
    WeekGrid1->setFocus();
    ui::execModal(*this);
}

// Returns the chosen class, or null after telling the user to choose one, so callers just return.
// The pointer comes from the grid: take what is needed from it before a reload replaces the
// classes.
const ClassSession* TtkglForm::chosen() {
    const ClassSession* s = WeekGrid1->selected();
    if (!s) ui::Msg::warning(QStringLiteral("请首先选择课程！"));
    return s;
}

void TtkglForm::SpeedButton1Click() {
    // Without a usable item planSessions would refuse whatever is typed, so the user is sent to
    // the item list before the form opens.
    if (items(session_.dm().mainADOC(), true).empty()) {
        ui::Msg::warning(QStringLiteral("还没有可用的团课项目，请先在“项目管理”中添加！"));
        return;
    }
    const QDate today = Clock::today();
    const QDate shown = DateEdit1->date();
    // A past day would be refused as well, so today is offered instead: with last Friday in the
    // date box the form opens on today, with next Friday on that Friday.
    tkpqForm->prepareForAdding(shown < today ? today : shown);
    ui::execModal(*tkpqForm);
}

void TtkglForm::SpeedButton2Click() {
    const ClassSession* s = chosen();
    if (!s) return;
    // The grid shows the class as it was at the last load, and another desk may have changed or
    // deleted it since. The form is therefore filled from the database, and a class that is gone
    // refreshes the week.
    const auto fresh = sessionById(session_.dm().mainADOC(), s->id);
    if (!fresh) {
        ui::Msg::warning(timetable_text::kSessionGone);
        return reload();
    }
    tkpqForm->prepareForEditing(*fresh);
    ui::execModal(*tkpqForm);
}

void TtkglForm::SpeedButton3Click() {
    const ClassSession* chosenClass = chosen();
    if (!chosenClass) return;
    // A copy, because reload replaces the grid's classes and the message text below still needs
    // the name, date and time.
    const ClassSession s = *chosenClass;
    if (!ui::Msg::confirm(QStringLiteral("确定取消“%1 %2 %3”这节课吗？已预约和候补的会员将一并取消。")
                              .arg(s.itemName, s.date.toString("yyyy-MM-dd"), s.start)))
        return;
    const auto o = cancelSession(session_.dm().mainADOC(), s.id, Clock::now());
    if (!o) {
        // A refusal usually means the week on display is out of date, for instance when the class
        // was cancelled elsewhere, so it is loaded again.
        ui::showRefusal(o.refusal);
        return reload();
    }
    reload();
    std::vector<QString> mobiles;
    for (const Released& r : *o) {
        mobiles.push_back(r.mobile);
    }
    // cancelSession has committed by now, so the result of the sending can't undo the
    // cancellation. If no message went out, the text below gives the number of bookings cancelled,
    // which may be 0.
    const int sent = tellMembers(sms_, mobiles, cancelledText(s));
    ui::Msg::exclamation(sent > 0 ? QStringLiteral("课程已取消，已短信通知%1位会员。").arg(sent)
                                  : QStringLiteral("课程已取消，%1位会员的预约一并取消。").arg(o->size()));
}

void TtkglForm::SpeedButton4Click() {
    const ClassSession* s = chosen();
    if (!s) return;
    if (!ui::Msg::confirm(QStringLiteral("确定删除这节课吗？"))) return;
    const auto o = deleteSession(session_.dm().mainADOC(), s->id);
    if (!o) ui::showRefusal(o.refusal);
    // Done after a refusal too, so that a class found to be gone or booked is shown as it stands
    // now.
    reload();
}

void TtkglForm::SpeedButton6Click() {
    const ClassSession* s = chosen();
    if (!s) return;
    // Bookings may change while the list is open, so the week is loaded again when it closes,
    // whatever was done there.
    tkmdForm->run(s->id);
    reload();
}

void TtkglForm::SpeedButton7Click() {
    // Prints the classes the grid holds, without asking the database again, so the paper matches
    // the screen; the time of printing is passed along.
    report::TMorvPreview::preview(weekTimetable(WeekGrid1->monday(), WeekGrid1->classes(), Clock::nowText()));
}

} // namespace velmo::classes
