#pragma once
#include "access/session.h"
#include "members/enrolment.h"
#include "members/photo.h"
#include "platform/money.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

namespace velmo::frontdesk {
class MemberPanel;
class TxzjsrForm;
}
namespace velmo::reminders {
class SmsService;
}

namespace velmo::members {

// "会员信息录入": enrols a new member (card, payment, receipt, SMS, referral
// points) or edits an existing member's personal details. Made once; its two
// check boxes keep their ticks from one opening to the next.
//
// The caller checks "添加会员" / "修改会员" before calling an entry.
class ThyxxlrForm : public QDialog {
    Q_OBJECT
public:
    enum class Caller { Register = 1, MainWindow = 2 };

    // `panel` is the main window's member panel (may be null outside it).
    ThyxxlrForm(access::Session& session, reminders::SmsService& sms, frontdesk::MemberPanel* panel,
                QWidget* parent = nullptr);
    ~ThyxxlrForm() override;
    // The desk's SMS service, for the register's other writes that tell members.
    reminders::SmsService& sms() const { return sms_; }

    // --- entries ---
    // "添加会员": prepared for adding and shown modally; true when a member was enrolled.
    bool addMember(Caller caller);
    // "修改会员" of the main window: the member on the panel ("请首先选择会员！"
    // without one); true when the member was saved.
    bool editFromMainWindow();
    // "修改会员" of the register: the member `card` (its current row).
    bool editMember(const QString& card, Caller caller = Caller::Register);

    // Preparing without showing (the entries do this first). Editing returns
    // false, after "会员卡号不存在！", when the member is gone.
    void prepareForAdding(Caller caller);
    bool prepareForEditing(const QString& card, Caller caller);

    MemberMode mode() const { return mode_; }
    Caller caller() const { return caller_; }
    const QString& photoPath() const { return photoPath_; }
    const QString& referrerCard() const { return referrerCard_; }
    Money listPrice() const { return listPrice_; }
    // The boxes as they stand.
    MemberForm form() const;

    // The locker picker in its enrolment mode (the lockers' window plugs in
    // here): given the card number, name and type being entered, it stages
    // the chosen locker and returns its number, or "" when none was chosen.
    using LockerPicker = std::function<QString(const QString& card, const QString& name, const QString& type)>;
    void setLockerPicker(LockerPicker picker) { lockerPicker_ = std::move(picker); }

    // The photo file dialog: returns the chosen file, "" when cancelled. The
    // default is an open-picture dialog run through ui::execModal.
    using PhotoChooser = std::function<QString(QWidget* parent, const QString& initialFolder)>;
    static void setPhotoChooser(PhotoChooser chooser);   // empty restores the default

    TphotoForm& photoForm() { return *photoForm_; }
    frontdesk::TxzjsrForm& memberPicker() { return *xzjsrForm_; }

    // --- handlers ---
    void BitBtn1Click();        // 保存
    void BitBtn2Click();        // 退出
    void ComboBox1Change();     // another card type chosen
    void SpeedButton1Click();   // locker picker
    void SpeedButton2Click();   // referrer (member picker)
    void N1Click();             // 选择照片
    void N2Click();             // 放大照片
    void N3Click();             // 清除照片
    void Image1DblClick();

    // --- controls ---
    QGroupBox* GroupBox1;       // 会员信息
    QLineEdit* Edit1;           // 会员卡号
    QLineEdit* Edit2;           // 会员姓名
    QComboBox* ComboBox1;       // 会员类型
    QLineEdit* Edit3;           // 移动电话
    QLineEdit* Edit4;           // 固定电话
    QDateEdit* DateEdit1;       // 加入时间
    QLineEdit* Edit5;           // 有效次数
    QLineEdit* Edit6;           // 有效天数
    QLabel* Label9;             // "售价：" + list price
    QLabel* Label10;            // "实收："
    QLineEdit* CurrencyEdit1;   // 实收
    QLineEdit* Edit7;           // 卡内密码
    QLineEdit* Edit8;           // 确定密码
    QLineEdit* Edit9;           // birthday month
    QLineEdit* Edit10;          // birthday day
    QLineEdit* Edit15;          // 会员积分
    QComboBox* ComboBox6;       // 结帐方式
    QLineEdit* Edit16;          // 信息来源
    QComboBox* ComboBox7;       // 证件名称
    QLineEdit* Edit17;          // 证件号码
    QGroupBox* GroupBox2;       // 其它信息
    QComboBox* ComboBox2;       // 会员性别
    QComboBox* ComboBox3;       // 健身教练
    QLineEdit* Edit11;          // 衣柜编号
    QToolButton* SpeedButton1;
    QComboBox* ComboBox4;       // 会籍顾问
    QLineEdit* Edit12;          // 健身需求
    QLineEdit* Edit13;          // 介绍人
    QToolButton* SpeedButton2;
    QPlainTextEdit* Memo1;      // 备注信息
    QGroupBox* GroupBox3;       // 会员照片
    QLabel* Image1;
    QMenu* PopupMenu1;
    QAction *N1, *N2, *N3;
    QCheckBox* CheckBox1;       // 保存后按加入时间开卡
    QCheckBox* CheckBox2;       // 打印小票单据
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

signals:
    // A member was written (after the commit); the register reopens its list.
    void saved(const QString& card, velmo::members::ThyxxlrForm::Caller caller);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The parts of the constructor, in the order it runs them.
    void buildMemberBox();
    void buildPhotoBox();
    void buildOtherBox();
    void buildFoot();
    void connectHandlers();
    void reloadLists();
    void clearBoxes();
    void setAddingLook(bool adding);
    void showListPrice(Money price);
    void showPicture();
    void showRefusal(const MemberRefusal& r);
    void saveNew();
    void saveEdited();
    static void selectText(QComboBox* box, const QString& text);

    access::Session& session_;
    reminders::SmsService& sms_;
    frontdesk::MemberPanel* panel_;
    frontdesk::TxzjsrForm* xzjsrForm_;
    TphotoForm* photoForm_;
    MemberMode mode_ = MemberMode::Adding;
    // Editing a member without a (readable) join date: the date the box was given.
    QDate joinedShown_;
    Caller caller_ = Caller::MainWindow;
    QString photoPath_;
    QString referrerCard_;
    Money listPrice_;
    LockerPicker lockerPicker_;
};

} // namespace velmo::members
