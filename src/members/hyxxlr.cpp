/*
 * Runs one modal dialog for both enrolling a new member and editing a stored one. The constructor
 * builds the boxes once. Each opening then goes through prepareForAdding or prepareForEditing,
 * which reload the lists, fill every box and set mode_ and caller_ before the window is shown. On
 * saving, form() copies the boxes into a MemberForm, mode_ selects saveNew or saveEdited, and
 * enrolMember or members::editMember does the work. A refusal is shown against its box, while
 * success emits saved() and accepts the dialog. The photo path and the referrer's card have no box
 * of their own, so photoPath_ and referrerCard_ must be kept in step with what is shown.
 */
#include "members/hyxxlr.h"
#include "platform/cause.h"
#include "platform/ui/dateedit.h"

#include "access/passwordedit.h"
#include "frontdesk/memberpanel.h"
#include "frontdesk/xzjsr.h"
#include "data/cardtype.h"
#include "data/member.h"
#include "members/hyczdjreport.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/refusal.h"
#include "reminders/smsservice.h"
#include "staff/staffpicks.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace velmo::members {

using namespace enrol_text;

namespace {

// The first entry is the one prepareForAdding preselects, so the order matters here and in the two
// lists below.
const QStringList kPayments = {QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("支付宝"),
                               QStringLiteral("银行卡")};
const QStringList kDocuments = {QStringLiteral("身份证"), QStringLiteral("学生证"), QStringLiteral("驾驶证"),
                                QStringLiteral("其它")};
const QStringList kGenders = {QStringLiteral("男"), QStringLiteral("女")};
const QString kPickHint = QStringLiteral("请点击后面按钮进行查询选择");
// The picker field is narrow beside its button and wide without it: 97 plus 2 of spacing plus the
// 22-pixel button is 121, about the 120 used alone, so the column hardly shifts between adding and
// editing.
constexpr int kPickerFieldNarrow = 97;
constexpr int kPickerFieldWide = 120;

// One chooser serves every instance of the dialog. It is created empty on first use, and N1Click
// falls back to the file dialog while it is empty.
ThyxxlrForm::PhotoChooser& photoChooser() {
    static ThyxxlrForm::PhotoChooser chooser;
    return chooser;
}

// Returns an empty string on cancel, which N1Click takes as "keep the present photo". ExistingFile
// limits the choice to a single file that exists.
QString defaultChoosePhoto(QWidget* parent, const QString& folder) {
    QFileDialog dlg(parent, QStringLiteral("选择照片"), folder, photoFileFilter());
    dlg.setObjectName("OpenPictureDialog1");
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (ui::execModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QComboBox* combo(const char* name, QWidget* parent, bool editable = false) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    return c;
}

QToolButton* pickerButton(const char* name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setToolTip(kPickHint);
    b->setFixedSize(22, 22);
    // Its field is read-only: the button is the keyboard's way to choose
    // (Tab to it, Enter or Space opens the picker).
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// A pick list: `items`, then the stored value when it is no longer offered.
void fillList(QComboBox* box, const QStringList& items) {
    // Clearing and refilling move the current index, so the box's signals are held back until the
    // list is complete. The current entry afterwards is not meaningful: the prepare methods set it
    // explicitly.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
}

} // namespace

// Applies to dialogs already open as well as later ones. Passing an empty function brings the file
// dialog back.
void ThyxxlrForm::setPhotoChooser(PhotoChooser chooser) { photoChooser() = std::move(chooser); }

// The order of the build calls matters: buildFoot lays out the three group boxes, and
// connectHandlers uses widgets from all four build methods. `panel` may be null, so its uses test
// it first.
ThyxxlrForm::ThyxxlrForm(access::Session& session, reminders::SmsService& sms, frontdesk::MemberPanel* panel,
                         QWidget* parent)
    : QDialog(parent), session_(session), sms_(sms), panel_(panel) {
    setObjectName("ThyxxlrForm");
    setWindowTitle(QStringLiteral("会员信息录入"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(620, 500);

    // Both helper dialogs are children of this one, so Qt deletes them with it and they are reused
    // between openings.
    xzjsrForm_ = new frontdesk::TxzjsrForm(session_.dm(), this);
    photoForm_ = new TphotoForm(this);

    buildMemberBox();
    buildPhotoBox();
    buildOtherBox();
    buildFoot();
    connectHandlers();

    ui::enterAsTab(this);
    // The free-text fields switch to the preferred input method.
    ime::targets(this, {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10",
                        "Edit11", "Edit12", "Edit13", "Edit16", "Edit17", "Memo1"});

    // Centres by subtracting the dialog's own middle from the screen's. On a 1920 by 1080 screen
    // at the origin, (959, 539) minus (309, 249) puts the top left corner at (650, 290). This
    // relies on the fixed size set above.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

// The box 会员信息: card, name, type, dates, counts, amount, password and birthday.
void ThyxxlrForm::buildMemberBox() {
    GroupBox1 = new QGroupBox(QStringLiteral("会员信息"), this);
    GroupBox1->setObjectName("GroupBox1");
    Edit1 = ui::named<QLineEdit>("Edit1", GroupBox1);
    Edit2 = ui::named<QLineEdit>("Edit2", GroupBox1);
    ComboBox1 = combo("ComboBox1", GroupBox1);
    Edit3 = ui::named<QLineEdit>("Edit3", GroupBox1);
    Edit4 = ui::named<QLineEdit>("Edit4", GroupBox1);
    DateEdit1 = ui::dateBox("DateEdit1", GroupBox1);
    Edit5 = ui::named<ui::CountEdit>("Edit5", GroupBox1);
    Edit6 = ui::named<ui::CountEdit>("Edit6", GroupBox1);
    for (QLineEdit* e : {Edit5, Edit6}) {
        e->setStyleSheet("QLineEdit{color:red;font-weight:bold;}");
    }
    Label9 = new QLabel(GroupBox1);
    Label9->setObjectName("Label9");
    Label10 = caption(QStringLiteral("实收："), GroupBox1);
    Label10->setObjectName("Label10");
    CurrencyEdit1 = new ui::MoneyEdit(GroupBox1);  // two decimals when left
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    Edit7 = ui::named<QLineEdit>("Edit7", GroupBox1);
    Edit8 = ui::named<QLineEdit>("Edit8", GroupBox1);
    for (QLineEdit* e : {Edit7, Edit8}) access::maskWithStars(e);
    Edit9 = ui::named<QLineEdit>("Edit9", GroupBox1);
    Edit10 = ui::named<QLineEdit>("Edit10", GroupBox1);
    Edit15 = ui::named<ui::CountEdit>("Edit15", GroupBox1);
    // The birthday parts keep their typed form ("03"); only digits go in.
    for (QLineEdit* e : {Edit9, Edit10}) ui::countBox(e);
    Edit9->setFixedWidth(40);
    Edit10->setFixedWidth(40);
    ComboBox6 = combo("ComboBox6", GroupBox1);
    ComboBox6->addItems(kPayments);
    Edit16 = ui::named<QLineEdit>("Edit16", GroupBox1);
    ComboBox7 = combo("ComboBox7", GroupBox1, true);
    ComboBox7->addItems(kDocuments);
    Edit17 = ui::named<QLineEdit>("Edit17", GroupBox1);

    auto* g1 = new QGridLayout(GroupBox1);
    g1->setHorizontalSpacing(4);
    g1->setVerticalSpacing(5);
    int row = 0;
    // `row` is captured by reference, so both halves of a line land in the same grid row until
    // ++row moves on. The caption goes in `col` and the field in `col + 1`, hence the calls with 0
    // and 2.
    auto pair = [&](int col, const QString& text, QWidget* w) {
        g1->addWidget(caption(text, GroupBox1), row, col);
        g1->addWidget(w, row, col + 1);
    };
    pair(0, QStringLiteral("会员卡号："), Edit1);
    pair(2, QStringLiteral("会员姓名："), Edit2);
    ++row;
    pair(0, QStringLiteral("会员类型："), ComboBox1);
    pair(2, QStringLiteral("移动电话："), Edit3);
    ++row;
    pair(0, QStringLiteral("固定电话："), Edit4);
    pair(2, QStringLiteral("加入时间："), DateEdit1);
    ++row;
    pair(0, QStringLiteral("有效次数："), Edit5);
    pair(2, QStringLiteral("有效天数："), Edit6);
    ++row;
    // The list price spans the caption and field columns of the left half, leaving columns 2 and 3
    // for the amount received, which setAddingLook hides when editing.
    g1->addWidget(Label9, row, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    Label9->setIndent(12);
    g1->addWidget(Label10, row, 2);
    g1->addWidget(CurrencyEdit1, row, 3);
    ++row;
    pair(0, QStringLiteral("卡内密码："), Edit7);
    pair(2, QStringLiteral("确定密码："), Edit8);
    ++row;
    {
        auto* birthday = new QHBoxLayout();
        birthday->setSpacing(3);
        birthday->addWidget(Edit9);
        birthday->addWidget(new QLabel(QStringLiteral("月"), GroupBox1));
        birthday->addWidget(Edit10);
        birthday->addWidget(new QLabel(QStringLiteral("日"), GroupBox1));
        birthday->addStretch();
        g1->addWidget(caption(QStringLiteral("会员生日："), GroupBox1), row, 0);
        g1->addLayout(birthday, row, 1);
    }
    pair(2, QStringLiteral("会员积分："), Edit15);
    ++row;
    pair(0, QStringLiteral("结帐方式："), ComboBox6);
    pair(2, QStringLiteral("信息来源："), Edit16);
    ++row;
    pair(0, QStringLiteral("证件名称："), ComboBox7);
    pair(2, QStringLiteral("证件号码："), Edit17);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);
}

// The box 会员照片 with its pop-up menu.
void ThyxxlrForm::buildPhotoBox() {
    GroupBox3 = new QGroupBox(QStringLiteral("会员照片"), this);
    GroupBox3->setObjectName("GroupBox3");
    GroupBox3->setFixedWidth(170);
    Image1 = new QLabel(GroupBox3);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(140, 175);
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::StyledPanel);
    // A QLabel has no signal for a double click, so eventFilter catches it there, together with
    // the request for the context menu.
    Image1->installEventFilter(this);
    auto* note1 = new QLabel(QStringLiteral("双击添加照片或"), GroupBox3);
    auto* note2 = new QLabel(QStringLiteral("右击进行其它操作"), GroupBox3);
    for (QLabel* l : {note1, note2}) l->setStyleSheet("QLabel{color:#0000a0;}");
    auto* v3 = new QVBoxLayout(GroupBox3);
    v3->addWidget(Image1, 0, Qt::AlignHCenter);
    v3->addWidget(note1, 0, Qt::AlignHCenter);
    v3->addWidget(note2, 0, Qt::AlignHCenter);
    v3->addStretch();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    N1 = PopupMenu1->addAction(QStringLiteral("选择照片"));
    N1->setObjectName("N1");
    N2 = PopupMenu1->addAction(QStringLiteral("放大照片"));
    N2->setObjectName("N2");
    N3 = PopupMenu1->addAction(QStringLiteral("清除照片"));
    N3->setObjectName("N3");
}

// The box 其它信息: gender, coach, locker, consultant, referrer and remarks.
void ThyxxlrForm::buildOtherBox() {
    GroupBox2 = new QGroupBox(QStringLiteral("其它信息"), this);
    GroupBox2->setObjectName("GroupBox2");
    ComboBox2 = combo("ComboBox2", GroupBox2);
    ComboBox2->addItems(kGenders);
    ComboBox3 = combo("ComboBox3", GroupBox2);
    Edit11 = ui::named<QLineEdit>("Edit11", GroupBox2);
    Edit11->setReadOnly(true);
    Edit11->setToolTip(kPickHint);
    SpeedButton1 = pickerButton("SpeedButton1", GroupBox2);
    ComboBox4 = combo("ComboBox4", GroupBox2);
    Edit12 = ui::named<QLineEdit>("Edit12", GroupBox2);
    Edit13 = ui::named<QLineEdit>("Edit13", GroupBox2);
    Edit13->setReadOnly(true);
    Edit13->setToolTip(kPickHint);
    SpeedButton2 = pickerButton("SpeedButton2", GroupBox2);
    Memo1 = new QPlainTextEdit(GroupBox2);
    Memo1->setObjectName("Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this Tab would type a tab character into the remarks and break the keyboard path set
    // up in connectHandlers.
    Memo1->setTabChangesFocus(true);

    auto* g2 = new QGridLayout(GroupBox2);
    g2->setHorizontalSpacing(4);
    g2->setVerticalSpacing(5);
    auto withButton = [&](QLineEdit* e, QToolButton* b) {
        auto* h = new QHBoxLayout();
        h->setSpacing(2);
        h->addWidget(e);
        h->addWidget(b);
        h->addStretch();
        return h;
    };
    g2->addWidget(caption(QStringLiteral("会员性别："), GroupBox2), 0, 0);
    g2->addWidget(ComboBox2, 0, 1);
    g2->addWidget(caption(QStringLiteral("健身教练："), GroupBox2), 0, 2);
    g2->addWidget(ComboBox3, 0, 3);
    g2->addWidget(caption(QStringLiteral("衣柜编号："), GroupBox2), 0, 4);
    g2->addLayout(withButton(Edit11, SpeedButton1), 0, 5);
    g2->addWidget(caption(QStringLiteral("会籍顾问："), GroupBox2), 1, 0);
    g2->addWidget(ComboBox4, 1, 1);
    g2->addWidget(caption(QStringLiteral("健身需求："), GroupBox2), 1, 2);
    g2->addWidget(Edit12, 1, 3);
    g2->addWidget(caption(QStringLiteral("介 绍 人："), GroupBox2), 1, 4);
    g2->addLayout(withButton(Edit13, SpeedButton2), 1, 5);
    auto* memoCaption = caption(QStringLiteral("备注信息："), GroupBox2);
    memoCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    g2->addWidget(memoCaption, 2, 0);
    g2->addWidget(Memo1, 2, 1, 1, 5);
    g2->setColumnStretch(1, 1);
    g2->setColumnStretch(3, 1);
}

// The ticks and buttons at the foot, and the layout of the three boxes.
void ThyxxlrForm::buildFoot() {
    CheckBox1 = new QCheckBox(QStringLiteral("保存后按加入时间开卡"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2 = new QCheckBox(QStringLiteral("打印小票单据"), this);
    CheckBox2->setObjectName("CheckBox2");
    // The prepare methods set neither tick again, so the user's last choice carries over to the
    // next opening of the same dialog.
    CheckBox2->setChecked(true);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("保存"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("退出"), this);
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them.
        // Here Enter has to move to the next field instead.
        b->setAutoDefault(false);
        b->setFixedSize(86, 28);
    }

    auto* top = new QHBoxLayout();
    top->addWidget(GroupBox1, 1);
    top->addWidget(GroupBox3);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(CheckBox1);
    bottom->addSpacing(12);
    bottom->addWidget(CheckBox2);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addSpacing(10);
    bottom->addWidget(BitBtn2);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 8, 8);
    root->addLayout(top);
    root->addWidget(GroupBox2, 1);
    root->addLayout(bottom);
}

// The order of Tab and Enter, and the buttons and menu items to their handlers.
void ThyxxlrForm::connectHandlers() {
    // Enter and Tab follow the order of the boxes on the form.
    const QList<QWidget*> order = {Edit1, Edit2, ComboBox1, Edit3, Edit4, DateEdit1, Edit5, Edit6,
                                   CurrencyEdit1, Edit7, Edit8, Edit9, Edit10, Edit15, ComboBox6, Edit16,
                                   ComboBox7, Edit17, ComboBox2, ComboBox3, Edit11, SpeedButton1, ComboBox4,
                                   Edit12, Edit13, SpeedButton2, Memo1, CheckBox1, CheckBox2, BitBtn1, BitBtn2};
    // Links each widget to its successor, so 31 widgets give 30 links. The calls must run from
    // front to back for the chain to hold, and a new field needs its place in `order`.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThyxxlrForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &ThyxxlrForm::BitBtn2Click);
    // activated fires on the user's choice and not on setCurrentIndex. That is why
    // prepareForAdding calls ComboBox1Change itself, and why selecting a stored type in
    // prepareForEditing does not replace the member's counts with the type's defaults.
    ui::connectGuarded(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Change(); });
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &ThyxxlrForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &ThyxxlrForm::SpeedButton2Click);
    ui::connectGuarded(N1, &QAction::triggered, this, &ThyxxlrForm::N1Click);
    ui::connectGuarded(N2, &QAction::triggered, this, &ThyxxlrForm::N2Click);
    ui::connectGuarded(N3, &QAction::triggered, this, &ThyxxlrForm::N3Click);
}

ThyxxlrForm::~ThyxxlrForm() = default;

// ---------------------------------------------------------------- preparing

void ThyxxlrForm::reloadLists() {
    // Runs at each opening, so types and staff changed since the last one appear. It must come
    // before any selectText on these three boxes, because refilling also drops a value selectText
    // appended for an earlier member.
    db::Connection& c = session_.dm().mainADOC();
    // In the order the types were created: the first is preselected.
    fillList(ComboBox1, data::cardTypeNames(c));
    // An empty first entry: the member may have no coach or consultant.
    fillList(ComboBox3, QStringList{QString()} + staff::coaches(c));
    fillList(ComboBox4, QStringList{QString()} + staff::consultants(c));
}

// An editable box takes the text directly. Otherwise the text is matched exactly, and an empty
// text with no empty entry gives index -1, which leaves nothing selected.
void ThyxxlrForm::selectText(QComboBox* box, const QString& text) {
    const QSignalBlocker quiet(box);
    if (box->isEditable()) {
        box->setCurrentText(text);
        return;
    }
    int i = box->findText(text);
    if (i < 0 && !text.isEmpty()) {
        // A stored value the list no longer offers stays as it is.
        box->addItem(text);
        // The appended entry is the last one: with two genders in the list a third value gets
        // index 2. ComboBox2 and ComboBox6 are filled only once, so a value added there stays for
        // the dialog's lifetime.
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// Resets text, numbers, photo and referrer so that nothing from the previous member is carried
// over, the typed passwords included. The combo boxes and the date are left to the caller.
void ThyxxlrForm::clearBoxes() {
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit7, Edit8, Edit11, Edit12, Edit13, Edit16, Edit17})
        e->clear();
    for (QLineEdit* e : {Edit5, Edit6, Edit9, Edit10, Edit15}) e->setText(QStringLiteral("0"));
    CurrencyEdit1->setText(Money().toString());
    Memo1->clear();
    photoPath_.clear();
    referrerCard_.clear();
    // Must follow photoPath_.clear(), since the picture is drawn from that path.
    showPicture();
}

void ThyxxlrForm::showListPrice(Money price) {
    listPrice_ = price;
    Label9->setText(QStringLiteral("售价：") + price.toString());
}

// In editing, the card, type, counts, points, locker, referrer and payment boxes are disabled but
// keep their values, and form() still reads them. The buttons are hidden along with the amount and
// the tick for opening the card.
void ThyxxlrForm::setAddingLook(bool adding) {
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit5, Edit6, Edit11, Edit13, Edit15, ComboBox1,
                                                      ComboBox6, CurrencyEdit1})
        w->setEnabled(adding);
    SpeedButton1->setVisible(adding);
    SpeedButton2->setVisible(adding);
    const int width = adding ? kPickerFieldNarrow : kPickerFieldWide;
    Edit11->setFixedWidth(width);
    Edit13->setFixedWidth(width);
    Label10->setVisible(adding);
    CurrencyEdit1->setVisible(adding);
    CheckBox1->setVisible(adding);
}

// Empties and preselects first, then lets the chosen type fill in counts and price. Reversing this
// would let clearBoxes wipe the type's values.
void ThyxxlrForm::prepareForAdding(Caller caller) {
    reloadLists();
    clearBoxes();
    {
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    }
    selectText(ComboBox2, kGenders.first());
    selectText(ComboBox6, kPayments.first());
    ComboBox3->setCurrentIndex(0);
    ComboBox4->setCurrentIndex(0);
    ComboBox7->setCurrentText(kDocuments.first());
    DateEdit1->setDate(Clock::today());
    // Starting from zero covers the case of no card types at all, where ComboBox1Change is not
    // called and the counts and amount also stay at 0.
    showListPrice(Money());
    if (ComboBox1->currentIndex() >= 0) ComboBox1Change();
    // Comes before the setFocus below, because a disabled widget cannot take the focus and an
    // earlier edit leaves Edit1 disabled.
    setAddingLook(true);
    // A locker staged for an earlier, abandoned entry is not this member's.
    try {
        discardStagedLocker(session_.dm().mainADOC());
    } catch (const db::DbError&) {
        // The staging is only read with a locker number in the box, which is empty now.
    }
    mode_ = MemberMode::Adding;
    caller_ = caller;
    // A null date keeps keepJoined false, so the join date of a new member is taken from the box.
    joinedShown_ = QDate();
    Edit1->setFocus();
}

// Returns false, with the boxes' member data and mode_ untouched, when the card is not found;
// editMember then does not open the window.
bool ThyxxlrForm::prepareForEditing(const QString& card, Caller caller) {
    reloadLists();
    const auto m = data::readMember(session_.dm().mainADOC(), card);
    if (!m) {
        ui::Msg::warning(kUnknownCard);
        // The main window's panel is showing the member that was just found missing, so it is
        // emptied. Other callers may be showing something else there.
        if (caller == Caller::MainWindow && panel_) panel_->clear();
        return false;
    }
    clearBoxes();
    Edit1->setText(m->card);
    Edit2->setText(m->name);
    Edit3->setText(m->mobile);
    Edit4->setText(m->phone);
    Edit11->setText(m->locker);
    // A type that is no longer on offer is added to the list by selectText, so the stored name is
    // shown and read back unchanged.
    selectText(ComboBox1, m->type);
    selectText(ComboBox3, m->coach);
    selectText(ComboBox4, m->consultant);
    Edit5->setText(QString::number(m->remaining));
    Edit6->setText(QString::number(m->validDays));
    // Takes two characters each from positions 0 and 3, skipping the separator: "03-15" gives "03"
    // and "15". An empty birthday leaves both boxes blank, replacing the zeros clearBoxes put
    // there.
    Edit9->setText(m->birthday.mid(0, 2));
    Edit10->setText(m->birthday.mid(3, 2));
    Edit12->setText(m->goal);
    Edit13->setText(m->referrer);
    Edit15->setText(QString::number(m->points));
    Edit16->setText(m->source);
    Edit17->setText(m->documentNo);
    selectText(ComboBox2, m->gender);
    selectText(ComboBox6, m->payment);
    selectText(ComboBox7, m->documentKind);
    DateEdit1->setDate(m->joined.isValid() ? m->joined : Clock::today());
    // No join date stored: the box shows today, which is not written unless changed.
    joinedShown_ = m->joined.isValid() ? QDate() : DateEdit1->date();
    CurrencyEdit1->setText(m->price.toString());
    Memo1->setPlainText(m->remarks);
    photoPath_ = m->photo;
    referrerCard_ = m->referrerCard;
    // The label shows the price stored with the member, not the type's present price.
    showListPrice(m->price);
    showPicture();
    setAddingLook(false);
    mode_ = MemberMode::Editing;
    caller_ = caller;
    Edit2->setFocus();
    return true;
}

// Returns true when the member was stored and the dialog accepted, false when the user left it.
// After a refusal the window stays open, so one call can cover several attempts.
bool ThyxxlrForm::addMember(Caller caller) {
    prepareForAdding(caller);
    return ui::execModal(*this) == QDialog::Accepted;
}

// Edits the member the panel shows. Without a panel or a member on it, the user is warned and the
// dialog is not opened.
bool ThyxxlrForm::editFromMainWindow() {
    if (!panel_ || !panel_->hasMember()) {
        ui::Msg::warning(kNoMember);
        return false;
    }
    return editMember(panel_->card(), Caller::MainWindow);
}

bool ThyxxlrForm::editMember(const QString& card, Caller caller) {
    if (!prepareForEditing(card, caller)) return false;
    return ui::execModal(*this) == QDialog::Accepted;
}

// Takes a snapshot without checking anything: counts, amount and birthday parts go out as typed
// text, and a refusal of them comes back from the save call.
MemberForm ThyxxlrForm::form() const {
    MemberForm f;
    f.card = Edit1->text();
    f.name = Edit2->text();
    f.type = ComboBox1->currentText();
    f.mobile = Edit3->text();
    f.phone = Edit4->text();
    f.joined = DateEdit1->date();
    // True only when editing a member with no stored join date whose box still shows the day put
    // there at opening. Moving the date by one day makes it false. Choosing the same day by hand
    // cannot be told apart from leaving it alone.
    f.keepJoined = mode_ == MemberMode::Editing && joinedShown_.isValid() && f.joined == joinedShown_;
    f.visits = Edit5->text();
    f.days = Edit6->text();
    f.amount = CurrencyEdit1->text();
    f.password = Edit7->text();
    f.password2 = Edit8->text();
    f.month = Edit9->text();
    f.day = Edit10->text();
    f.points = Edit15->text();
    f.payment = ComboBox6->currentText();
    f.source = Edit16->text();
    f.documentKind = ComboBox7->currentText();
    f.documentNo = Edit17->text();
    f.gender = ComboBox2->currentText();
    f.coach = ComboBox3->currentText();
    f.locker = Edit11->text();
    f.consultant = ComboBox4->currentText();
    f.goal = Edit12->text();
    f.referrer = Edit13->text();
    f.referrerCard = referrerCard_;
    f.remarks = Memo1->toPlainText();
    f.photo = photoPath_;
    f.openOnJoin = CheckBox1->isChecked();
    return f;
}

// ---------------------------------------------------------------- handlers

void ThyxxlrForm::ComboBox1Change() {
    // The lookup is by name. If the type has been removed meanwhile, the boxes keep their values;
    // if found, its defaults replace any counts and amount already typed.
    const auto t = data::findCardType(session_.dm().mainADOC(), ComboBox1->currentText());
    if (!t) return;
    Edit5->setText(QString::number(t->visits));
    Edit6->setText(QString::number(t->days));
    CurrencyEdit1->setText(t->price.toString());
    showListPrice(t->price);
}

void ThyxxlrForm::SpeedButton1Click() {
    // Until the locker picker is plugged in the button does nothing.
    if (!lockerPicker_) return;
    // The picker receives card, name and type as they stand in the boxes, so they need not be
    // saved yet. An empty answer keeps the locker already chosen.
    const QString chosen = lockerPicker_(Edit1->text().trimmed(), Edit2->text().trimmed(), ComboBox1->currentText());
    if (!chosen.isEmpty()) Edit11->setText(chosen);
}

void ThyxxlrForm::SpeedButton2Click() {
    const auto picked = xzjsrForm_->pick(frontdesk::TxzjsrForm::Mode::Referrer);
    if (!picked) return;
    // Name and card are set together. Edit13 is read-only, so the name shown cannot drift from the
    // card held in referrerCard_, and cancelling leaves both as they were.
    Edit13->setText(picked->name);
    referrerCard_ = picked->card;
}

// Clears first, so a missing or unreadable file shows as blank rather than as the previous
// picture. photoPath_ is not changed here: a member whose file is temporarily absent keeps the
// path when saved.
void ThyxxlrForm::showPicture() {
    Image1->clear();
    if (photoPath_.isEmpty() || !QFileInfo(photoPath_).isFile()) return;
    QImageReader reader(photoPath_);
    // Applies the orientation stored in the image, so a photo taken with the camera turned appears
    // upright.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (!img.isNull()) Image1->setPixmap(QPixmap::fromImage(img));
}

void ThyxxlrForm::N1Click() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen = photoChooser() ? photoChooser()(this, folder) : defaultChoosePhoto(this, folder);
    if (chosen.isEmpty()) return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    QImageReader reader(path);
    // Checked before photoPath_ is assigned, so a rejected file leaves the earlier photo in place.
    if (!reader.canRead()) {
        // A file that is no picture would leave the member with a photo nobody can see.
        ui::Msg::error(QStringLiteral("无法读取图片文件“%1”！").arg(QDir::toNativeSeparators(path)));
        return;
    }
    photoPath_ = path;
    showPicture();
}

void ThyxxlrForm::N2Click() { photoForm_->enlarge(photoPath_, parentWidget() ? parentWidget() : this); }

// Forgets the path and leaves the image file on disk. The member's record is not touched until the
// form is saved.
void ThyxxlrForm::N3Click() {
    photoPath_.clear();
    showPicture();
}

void ThyxxlrForm::Image1DblClick() {
    if (photoPath_.isEmpty()) N1Click();
    else N2Click();
}

// Returning true ends the handling of the two mouse gestures on the photo. Everything else,
// including other events of Image1, goes on to QDialog.
bool ThyxxlrForm::eventFilter(QObject* o, QEvent* e) {
    if (o == Image1) {
        if (e->type() == QEvent::MouseButtonDblClick) {
            Image1DblClick();
            return true;
        }
        if (e->type() == QEvent::ContextMenu) {
            PopupMenu1->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Maps the refused field to its widget. Month and Birthday share Edit9, but Birthday concerns the
// pair, so both parts are emptied for it to be typed again.
void ThyxxlrForm::showRefusal(const MemberRefusal& r) {
    ui::showRefusal(r, {{MemberField::Card, Edit1},
                        {MemberField::Name, Edit2},
                        {MemberField::Type, ComboBox1},
                        {MemberField::Password, Edit7},
                        {MemberField::Month, Edit9},
                        {MemberField::Birthday, Edit9},
                        {MemberField::Day, Edit10},
                        {MemberField::Visits, Edit5},
                        {MemberField::Days, Edit6},
                        {MemberField::Points, Edit15},
                        {MemberField::Amount, CurrencyEdit1},
                        {MemberField::Locker, Edit11}});
    if (r.field == MemberField::Birthday) {
        Edit9->clear();
        Edit10->clear();
    }
}

void ThyxxlrForm::BitBtn1Click() {
    if (mode_ == MemberMode::Adding) saveNew();
    else saveEdited();
}

// Ends the dialog without saving, so addMember or editMember returns false and saved() is not
// emitted.
void ThyxxlrForm::BitBtn2Click() { reject(); }

// The order is store, receipt, message, signal, close. A refusal returns before any of the later
// steps, with the dialog still open and the entries intact.
void ThyxxlrForm::saveNew() {
    const MemberForm f = form();
    data::TqelvoDMForm& dm = session_.dm();
    MemberOutcome<Enrolment> r;
    r = enrolMember(dm, f, session_.operatorName(), sms_.needsLogin(reminders::SmsEvent::TopUp));
    if (!r) {
        showRefusal(r.refusal);
        return;
    }
    // The boxes show what was stored.
    for (QLineEdit* e : {Edit5, Edit6, Edit15, Edit9, Edit10})
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));

    const Enrolment& e = *r;
    if (CheckBox2->isChecked()) {
        // The member is already stored at this point, so a database error in the receipt is
        // reported and the method carries on. Letting it escape would skip the message and
        // saved(), and leave the form open for a second enrolment.
        try {
            ThyczdjreportForm receipt(dm);
            receipt.fill(e);
            receipt.QuickRep1Preview();
        } catch (const db::DbError& err) {
            ui::showDbError(err);
        }
    }
    // The message needs both a payment and a mobile number; an enrolment lacking either goes on to
    // the signal without it.
    if (e.paid && !e.mobile.isEmpty())
        sms_.notify(reminders::SmsEvent::TopUp, e.name, e.card, e.mobile, e.amount);
    // Emitted before accept(), so directly connected receivers run before addMember returns to its
    // caller.
    emit saved(e.card, caller_);
    accept();
}

void ThyxxlrForm::saveEdited() {
    const MemberForm f = form();
    data::TqelvoDMForm& dm = session_.dm();
    MemberOutcome<MemberEdit> r;
    // The namespace is required: inside the class, plain editMember would find the method that
    // opens the dialog.
    r = members::editMember(dm, f);
    if (!r) {
        showRefusal(r.refusal);
        // With the member gone there is nothing left to correct, so the dialog closes as rejected.
        // For other refusals it stays open with the user's changes.
        if (r.refusal.memberGone) {
            if (caller_ == Caller::MainWindow && panel_) panel_->clear();
            reject();
        }
        return;
    }
    const MemberEdit& e = *r;
    emit saved(e.card, caller_);
    accept();
}

} // namespace velmo::members
