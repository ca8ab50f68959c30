/*
 * Builds the modal SMS window and links its three pages to the SmsService it is given. run and
 * runToNumbers follow one course: prepare loads the boxes from the service and opens the member
 * list, the modal loop handles the clicks, and FormClose closes the list and hands the signature
 * back. The member filters act on ADODS_hyxx, whose mobiles BitBtn5Click copies into Memo1;
 * BitBtn2Click passes Memo1 and Memo2 to the service. Results return as SmsOutcome values, while
 * the service's signals refresh the status bar and the wait cursor.
 */
#include "reminders/fsdx.h"
#include "platform/ime/ime.h"

#include "data/member.h"
#include "data/words.h"
#include "platform/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace velmo::reminders {

namespace {

// The value of 会员状态 that showActiveMembers filters on.
const QString& kActive = data::words::kMemberUsable;

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    return ui::dialogButton(name, caption, parent);
}

QLabel* hint(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #b00000;"));
    return l;
}

// One text a line, as the recipients box holds them.
void appendLines(QPlainTextEdit* box, const QStringList& lines) {
    // Returning early leaves the box untouched, cursor and undo history included; setPlainText
    // below resets both.
    if (lines.isEmpty()) return;
    QString text = box->toPlainText();
    // A box holding "a" that receives b and c ends up with three lines. Text already ending in a
    // line break gets no second one, so no blank line appears between old and new entries.
    // Duplicates are kept.
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    text += lines.join('\n');
    box->setPlainText(text);
}

} // namespace

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // Both the event position and rect() are in the label's own coordinates. Dragging off the
    // label before releasing the button therefore cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

// ADODS_hyxx is declared before session_ and so is initialised first; it has to use the parameter
// `session`, not the member. In the body, the pages and the status bar must exist before
// connectHandlers and showStatus, which dereference their widgets.
TfsdxForm::TfsdxForm(access::Session& session, SmsService& sms, QWidget* parent)
    : QDialog(parent), ADODS_hyxx(session.dm().mainADOC(), data::memberListSql(), this),
      session_(session), sms_(sms) {
    setObjectName("fsdxForm");
    setWindowTitle(QStringLiteral("发送短信"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(780, 540);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");

    // The order of the page builders is the order of the tabs, since each one ends with addTab.
    buildMembersPage();
    buildNumbersPage();
    buildAccountPage();
    buildStatusBar();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->setSpacing(2);
    v->addWidget(PageControl1, 1);
    v->addWidget(StatusBar1);

    ui::enterAsTab(this);

    connectHandlers();

    showStatus();
    // Centres on the whole primary screen: at 1920 x 1080 the centre is (959, 539), the window's
    // own is (389, 269), so its corner goes to (570, 270).
    if (QScreen* scr = QGuiApplication::primaryScreen()) move(scr->geometry().center() - rect().center());
    // Free-text fields switch to the preferred input method.
    ime::targets(this, {"Edit1", "Edit2", "Edit3", "Edit4", "Memo1", "Memo2"});
}

// The page 给会员发送短信: the member search and list, and its pop-up menu.
void TfsdxForm::buildMembersPage() {
    // Created without a parent; addTab at the end of the method gives the page to PageControl1,
    // which then owns it. The other two pages work the same way.
    TabSheet1 = new QWidget();
    TabSheet1->setObjectName("TabSheet1");
    Edit4 = new QLineEdit(TabSheet1);
    Edit4->setObjectName("Edit4");
    Edit4->setFixedWidth(150);
    BitBtn3 = button("BitBtn3", QStringLiteral("查询"), TabSheet1);
    BitBtn4 = button("BitBtn4", QStringLiteral("高级查询"), TabSheet1);
    BitBtn5 = button("BitBtn5", QStringLiteral("发送短信"), TabSheet1);
    CheckBox4 = new QCheckBox(QStringLiteral("显示禁用会员"), TabSheet1);
    CheckBox4->setObjectName("CheckBox4");
    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel(QStringLiteral("请输入会员卡号或姓名："), TabSheet1));
    search->addWidget(Edit4);
    search->addWidget(BitBtn3);
    search->addWidget(BitBtn4);
    search->addWidget(BitBtn5);
    search->addSpacing(8);
    search->addWidget(CheckBox4);
    search->addStretch();

    DBGrid1 = new QTableView(TabSheet1);
    DBGrid1->setObjectName("DBGrid1");
    // The view does not own its model: the dataset is a member of the form and is filtered, opened
    // and closed there.
    DBGrid1->setModel(&ADODS_hyxx);
    ui::setupGrid(DBGrid1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1 = PopupMenu1->addAction(QStringLiteral("显示所有有手机号的会员"));
    N1->setObjectName("N1");
    N2 = PopupMenu1->addAction(QStringLiteral("显示当天生日的会员"));
    N2->setObjectName("N2");
    N3 = PopupMenu1->addAction(QStringLiteral("综合查询"));
    N3->setObjectName("N3");
    // Stays off until setAdvancedQuery supplies a query.
    N3->setEnabled(false);

    auto* p1 = new QVBoxLayout(TabSheet1);
    p1->setContentsMargins(6, 6, 6, 6);
    p1->addLayout(search);
    p1->addWidget(DBGrid1, 1);
    PageControl1->addTab(TabSheet1, QStringLiteral("给会员发送短信"));
}

// The page 自定义号码发送短信: the typed numbers and the message with its signature.
void TfsdxForm::buildNumbersPage() {
    TabSheet2 = new QWidget();
    TabSheet2->setObjectName("TabSheet2");
    auto* numbers = new QGroupBox(QStringLiteral("输入要发送的手机号码"), TabSheet2);
    numbers->setObjectName("GroupBox1");
    numbers->setFixedWidth(230);
    Memo1 = new QPlainTextEdit(numbers);
    Memo1->setObjectName("Memo1");
    // Without wrapping, one visible line is one entry, which matches the rule of one number a
    // line.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Label2 = new ClickLabel(QStringLiteral("检查手机号"), numbers);
    Label2->setObjectName("Label2");
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    auto* n = new QVBoxLayout(numbers);
    n->addWidget(Memo1, 1);
    n->addWidget(hint(QStringLiteral("提示：一个手机号一行，手机号前请不要加0，否则发送不成功。"), numbers));
    n->addWidget(Label2, 0, Qt::AlignRight);

    auto* content = new QGroupBox(QStringLiteral("发送内容"), TabSheet2);
    content->setObjectName("GroupBox2");
    Memo2 = new QPlainTextEdit(content);
    Memo2->setObjectName("Memo2");
    Edit3 = new QLineEdit(content);
    Edit3->setObjectName("Edit3");
    Edit3->setFixedWidth(160);
    BitBtn2 = button("BitBtn2", QStringLiteral("发送短信"), content);
    auto* sign = new QHBoxLayout();
    sign->addWidget(new QLabel(QStringLiteral("设置签名："), content));
    sign->addWidget(Edit3);
    sign->addStretch();
    sign->addWidget(BitBtn2);
    auto* c = new QVBoxLayout(content);
    c->addWidget(Memo2, 1);
    c->addWidget(hint(QStringLiteral("提示：1、短信内容以签名为结束，如“【Velmo软件】”，不加签名，短信将发送不成功；"
                                     "短信最多输入70个文字（含签名，括号也算）；"),
                      content));
    c->addWidget(hint(QStringLiteral("2、此平台仅用于发送通知、提醒、物流、验证码等信息，杜绝发送一切商业广告。"
                                     "以免您误发广告给您关停帐号，带来金额损失。"),
                      content));
    c->addLayout(sign);

    auto* p2 = new QHBoxLayout(TabSheet2);
    p2->setContentsMargins(6, 6, 6, 6);
    p2->addWidget(numbers);
    p2->addWidget(content, 1);
    PageControl1->addTab(TabSheet2, QStringLiteral("自定义号码发送短信"));
}

// The page 用户管理: the gateway account and the switches of the automatic messages.
void TfsdxForm::buildAccountPage() {
    TabSheet3 = new QWidget();
    TabSheet3->setObjectName("TabSheet3");
    auto* account = new QFrame(TabSheet3);
    account->setFrameShape(QFrame::StyledPanel);
    Edit1 = new QLineEdit(account);
    Edit1->setObjectName("Edit1");
    Edit1->setFixedWidth(180);
    Edit2 = new QLineEdit(account);
    Edit2->setObjectName("Edit2");
    Edit2->setFixedWidth(180);
    // Masked with "*"; copying out is refused in this mode.
    Edit2->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*".
    Edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    BitBtn19 = button("BitBtn19", QStringLiteral("登录"), account);
    BitBtn20 = button("BitBtn20", QStringLiteral("注销"), account);
    Label18 = new QLabel(account);
    Label18->setObjectName("Label18");
    Label18->setStyleSheet(QStringLiteral("color: red;"));
    auto* a = new QGridLayout(account);
    a->setContentsMargins(24, 18, 24, 18);
    a->setHorizontalSpacing(10);
    a->setVerticalSpacing(12);
    a->addWidget(new QLabel(QStringLiteral("用户帐号："), account), 0, 0, Qt::AlignRight);
    a->addWidget(Edit1, 0, 1);
    a->addWidget(new QLabel(QStringLiteral("用户密码："), account), 1, 0, Qt::AlignRight);
    a->addWidget(Edit2, 1, 1);
    auto* loginRow = new QHBoxLayout();
    loginRow->setSpacing(10);
    loginRow->addWidget(BitBtn19);
    loginRow->addWidget(BitBtn20);
    loginRow->addStretch();
    a->addLayout(loginRow, 2, 1);
    a->addWidget(Label18, 3, 1);
    // The empty third column takes all spare width, so captions and boxes stay together on the
    // left.
    a->setColumnStretch(2, 1);

    auto* switches = new QFrame(TabSheet3);
    switches->setFrameShape(QFrame::StyledPanel);
    CheckBox1 = new QCheckBox(QStringLiteral("会员消费后给会员发送短信通知"), switches);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2 = new QCheckBox(QStringLiteral("会员充值后给会员发送短信通知"), switches);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox3 = new QCheckBox(QStringLiteral("会员上课登记后给会员发送短信通知"), switches);
    CheckBox3->setObjectName("CheckBox3");
    CheckBox5 = new QCheckBox(QStringLiteral("团课取消或候补转为预约后给会员发送短信通知"), switches);
    CheckBox5->setObjectName("CheckBox5");
    BitBtn1 = button("BitBtn1", QStringLiteral("保存"), switches);
    auto* s = new QVBoxLayout(switches);
    s->setContentsMargins(24, 18, 24, 18);
    s->setSpacing(12);
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox5}) s->addWidget(b);
    s->addWidget(BitBtn1, 0, Qt::AlignLeft);

    auto* p3 = new QVBoxLayout(TabSheet3);
    p3->setContentsMargins(6, 6, 6, 6);
    p3->addWidget(account);
    p3->addWidget(switches);
    p3->addStretch();
    PageControl1->addTab(TabSheet3, QStringLiteral("用户管理"));
}

// The status bar with the account, balance and state panels.
void TfsdxForm::buildStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // Together 510 of the window's 780 pixels, so the four panels fit without being squeezed.
    const int widths[4] = {130, 200, 130, 50};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(StatusBar1);
        // Object names count from 1, the array from 0: StatusPanel1 is StatusPanels[0].
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        l->setFixedWidth(widths[i]);
        l->setStyleSheet(QStringLiteral("color: blue;"));
        StatusBar1->addWidget(l);
        StatusPanels[i] = l;
    }
}

// The buttons and menu items to their handlers, the SMS service to the status bar.
void TfsdxForm::connectHandlers() {
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TfsdxForm::BitBtn3Click);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TfsdxForm::BitBtn4Click);
    ui::connectGuarded(N1, &QAction::triggered, this, &TfsdxForm::N1Click);
    ui::connectGuarded(N2, &QAction::triggered, this, &TfsdxForm::N2Click);
    ui::connectGuarded(N3, &QAction::triggered, this, &TfsdxForm::N3Click);
    ui::connectGuarded(BitBtn5, &QPushButton::clicked, this, &TfsdxForm::BitBtn5Click);
    // clicked, unlike toggled, is not emitted by setChecked, so the reset of this box in prepare
    // does not run the handler.
    ui::connectGuarded(CheckBox4, &QCheckBox::clicked, this, &TfsdxForm::CheckBox4Click);
    ui::connectGuarded(Label2, &ClickLabel::clicked, this, &TfsdxForm::Label2Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TfsdxForm::BitBtn2Click);
    ui::connectGuarded(BitBtn19, &QPushButton::clicked, this, &TfsdxForm::BitBtn19Click);
    ui::connectGuarded(BitBtn20, &QPushButton::clicked, this, &TfsdxForm::BitBtn20Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfsdxForm::BitBtn1Click);
    // The service can report changes at any point while the window exists. Qt drops both
    // connections when either side is destroyed.
    connect(&sms_, &SmsService::stateChanged, this, &TfsdxForm::showStatus);
    connect(&sms_, &SmsService::busyChanged, this, &TfsdxForm::busy);
}

// The override cursor belongs to the whole application and would outlive the window if it were
// destroyed during a request. The call does nothing when this window has set no cursor.
TfsdxForm::~TfsdxForm() { busy(false); }

void TfsdxForm::setAdvancedQuery(AdvancedQuery query) {
    advancedQuery_ = std::move(query);
    // Tests the member, because the parameter has been moved from. Passing an empty function
    // switches the menu item off again.
    N3->setEnabled(static_cast<bool>(advancedQuery_));
}

void TfsdxForm::layoutGrid() { layoutMemberList(DBGrid1, ADODS_hyxx); }

void layoutMemberList(QTableView* grid, const db::Dataset& members) {
    // Every column 70 wide but these; the locker, goals, visit terms and price
    // stay hidden, and so does the card password (a hash, or a legacy plain value).
    ui::ColumnWidths widths;
    // Takes the fields the dataset reports at this moment, so the dataset has to be open before
    // the layout is done.
    for (const QString& f : members.fieldNames()) widths.emplace_back(f, 70);
    const ui::ColumnWidths wide = {{"移动电话", 50}, {"证件名称", 90}, {"证件号码", 80},
                                   {"备注说明", 120}, {"会员积分", 100}, {"有效天数", 150}};
    // Overrides the default by name: 证件号码 goes from 70 to 80, 会员姓名 keeps 70. An entry of `wide`
    // with no matching field has no effect.
    for (auto& [field, width] : widths)
        for (const auto& [f, w] : wide)
            if (f == field) width = w;
    ui::layoutColumns(grid, widths, {"衣柜编号", "健身需求", "有效次数", "售价", "次数有效", "会员密码"});
}

void TfsdxForm::showStatus() {
    const QStringList panels = sms_.statusPanels();
    // value(i) gives an empty string past the end of the list, so a shorter list blanks the
    // remaining panels instead of leaving old text.
    for (int i = 0; i < 4; ++i) StatusPanels[i]->setText(panels.value(i));
}

void TfsdxForm::showActiveMembers() { ADODS_hyxx.setEqualsFilter("会员状态", kActive); }

// Resets everything a former opening may have left behind, since one form object can be shown
// repeatedly. The filter is set before the reopen, and layoutGrid comes last because it needs the
// field names.
void TfsdxForm::prepare() {
    Edit1->setText(sms_.account());
    Edit2->setText(sms_.password());
    Edit3->setText(sms_.signature());
    Edit4->clear();
    Memo1->clear();
    // The message starts as the bare signature in its brackets, for example "【Velmo软件】", and the
    // user types the text in front of it. A signature newly typed into Edit3 reaches the service
    // in FormClose.
    Memo2->setPlainText(QStringLiteral("【") + sms_.signature() + QStringLiteral("】"));
    const SmsSwitches& sw = sms_.switches();
    CheckBox1->setChecked(sw.consumption);
    CheckBox2->setChecked(sw.topUp);
    CheckBox3->setChecked(sw.checkIn);
    CheckBox5->setChecked(sw.classes);
    CheckBox4->setChecked(false);
    Label18->clear();
    showStatus();
    showActiveMembers();
    ADODS_hyxx.reopen();
    layoutGrid();
}

void TfsdxForm::run() {
    prepare();
    PageControl1->setCurrentWidget(TabSheet3);
    Edit1->setFocus();
    // Blocks until the window is closed by whatever means; FormClose then still finds the text of
    // Edit3, as closing only hides the form.
    ui::execModal(*this);
    FormClose();
}

void TfsdxForm::runToNumbers(const QStringList& numbers) {
    prepare();
    QStringList lines;
    for (const QString& m : numbers)
        if (!m.isEmpty()) lines << m;
    // Has to follow prepare, which empties Memo1.
    appendLines(Memo1, lines);
    PageControl1->setCurrentWidget(TabSheet2);
    Memo2->setFocus();
    ui::execModal(*this);
    FormClose();
}

// Called by run and runToNumbers after the modal loop, not by a close event. Showing the window in
// another way would leave the list open and the signature unsaved.
void TfsdxForm::FormClose() {
    ADODS_hyxx.clearFilter();
    ADODS_hyxx.close();
    sms_.setSignature(Edit3->text());
}

// --- members ---

void TfsdxForm::BitBtn3Click() {
    // The search starts from the unfiltered list, so the restriction to active members is dropped
    // too. A blank box stops here and leaves the list unfiltered.
    ADODS_hyxx.clearFilter();
    const QString text = Edit4->text().trimmed();
    if (!text.isEmpty()) ADODS_hyxx.setContainsFilter({"会员卡号", "会员姓名"}, text);
}

// popup returns at once; the chosen item arrives later through the triggered signals of N1 to N3.
void TfsdxForm::BitBtn4Click() { PopupMenu1->popup(QCursor::pos()); }

void TfsdxForm::N1Click() {
    ADODS_hyxx.setFilter([](const db::Dataset& ds, const db::Dataset::Row& r) {
        return !ds.field(r, "移动电话").toString().isEmpty();
    });
}

// 5 March is looked for as "03-05", so 会员生日 must hold month and day in that form, with no year, to
// match.
void TfsdxForm::N2Click() { ADODS_hyxx.setEqualsFilter("会员生日", Clock::today().toString("MM-dd")); }

void TfsdxForm::N3Click() {
    // The handler is public and can be called while the menu item is disabled; calling an empty
    // std::function would throw.
    if (!advancedQuery_) return;
    advancedQuery_(ADODS_hyxx);
}

// Sends nothing itself. It walks the rows of the dataset, not the grid's selection, and adds their
// mobiles below what Memo1 already holds. Several searches can thus be collected one after
// another, but a second click on the same list adds its numbers again.
void TfsdxForm::BitBtn5Click() {
    QStringList mobiles;
    for (int r = 0; r < ADODS_hyxx.recordCount(); ++r) {
        const QString m = ADODS_hyxx.text(r, "移动电话");
        if (!m.isEmpty()) mobiles << m;
    }
    appendLines(Memo1, mobiles);
    PageControl1->setCurrentWidget(TabSheet2);
}

void TfsdxForm::CheckBox4Click() {
    // Ticking removes whatever filter is set, a search result included; unticking returns to
    // active members, not to the earlier search.
    if (CheckBox4->isChecked()) ADODS_hyxx.clearFilter();
    else showActiveMembers();
}

// --- send ---

void TfsdxForm::Label2Click() {
    // Checks the text only and changes nothing in the box. A negative selStart means there is no
    // passage to mark.
    const NumberCheck c = SmsService::checkNumbers(Memo1->toPlainText());
    ui::Msg::show(c.icon, ui::kCaption, c.text);
    if (c.selStart >= 0) {
        // The box counts a line break as one position, as the checked text does.
        const int end = qMin(c.selStart + c.selLength, Memo1->document()->characterCount() - 1);
        QTextCursor cur(Memo1->document());
        cur.setPosition(c.selStart);
        // KeepAnchor leaves the anchor at selStart, which turns the move into a selection.
        cur.setPosition(end, QTextCursor::KeepAnchor);
        Memo1->setTextCursor(cur);
    }
    if (!c.ok) Memo1->setFocus();
}

void TfsdxForm::BitBtn2Click() {
    // Both boxes go to the service as typed and are not cleared afterwards, so a failed text can
    // be corrected and sent again.
    const SmsOutcome o = sms_.sendText(Memo1->toPlainText(), Memo2->toPlainText());
    showOutcome(o);
    // The note is separate from the result: it gets its own warning after the first message, even
    // if the result text was empty.
    if (!o.note.isEmpty()) ui::Msg::warning(o.note);
}

// --- account and switches ---

void TfsdxForm::BitBtn19Click() {
    const SmsOutcome o = sms_.login(Edit1->text(), Edit2->text());
    // An answer of kind Ok or GatewayError is written beside the login boxes without a message
    // box. Other kinds go through showOutcome, which also moves the focus to the field concerned.
    switch (o.kind) {
    case SmsOutcome::Kind::Ok:
    case SmsOutcome::Kind::GatewayError:
        Label18->setText(o.text);
        break;
    default:
        showOutcome(o);
        break;
    }
}

void TfsdxForm::BitBtn20Click() {
    // The boxes are emptied whatever text logout returns.
    Label18->setText(sms_.logout().text);
    Edit1->clear();
    Edit2->clear();
}

void TfsdxForm::BitBtn1Click() {
    // The values are positional and must keep the member order of the switches: consumption,
    // top-up, check-in, classes, as prepare reads them. CheckBox4 is left out because it belongs
    // to the member list.
    showOutcome(sms_.saveSwitches({CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(),
                                   CheckBox5->isChecked()}));
}

// --- helpers ---

void TfsdxForm::showOutcome(const SmsOutcome& o) {
    // An empty text means there is nothing to tell: no message, and the focus stays where it is.
    if (o.text.isEmpty()) return;
    ui::Msg::show(o.icon, ui::kCaption, o.text);
    focus(o.focus);
}

// Account also brings its page forward, so it works when the outcome comes from the send page. The
// other fields rely on their page being in front already.
void TfsdxForm::focus(SmsOutcome::Field f) {
    switch (f) {
    case SmsOutcome::Field::Account:
        PageControl1->setCurrentWidget(TabSheet3);
        Edit1->setFocus();
        break;
    case SmsOutcome::Field::Password: Edit2->setFocus(); break;
    case SmsOutcome::Field::Numbers: Memo1->setFocus(); break;
    case SmsOutcome::Field::Text: Memo2->setFocus(); break;
    case SmsOutcome::Field::None: break;
    }
}

// Qt stacks override cursors, so each set needs exactly one restore. Acting only on a change keeps
// them paired: on, on, off gives one set and one restore.
void TfsdxForm::busy(bool on) {
    // The request blocks input but not painting: a wait cursor says why.
    if (on == waitCursor_) return;
    waitCursor_ = on;
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

} // namespace velmo::reminders
