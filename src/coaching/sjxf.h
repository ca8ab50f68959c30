#pragma once
#include "access/session.h"
#include "coaching/packages.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <memory>
#include <optional>

namespace velmo::frontdesk { class TxzjsrForm; }
namespace velmo::ui { class CountEdit; }

namespace velmo::coaching {

struct MemberBox;

// "私教消费": records lessons drawn from one of the member's packages, the
// one shown as current in the package list.
class TsjxfForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { None = 0, Management = 1, MemberPanel = 2 };
    explicit TsjxfForm(access::Session& session, QWidget* parent = nullptr);
    ~TsjxfForm() override;

    // For the member on the panel. True when a lesson was recorded.
    bool runFromPanel(const QString& card);
    // No member yet: picked with the member search button.
    bool runFromManagement();
    Mode mode() const { return mode_; }
    const std::optional<Lesson>& lastLesson() const { return lesson_; }
    // The package lessons are drawn from: 0 when none.
    qint64 selectedPackage() const { return packageId_; }

    QLineEdit* Edit1;              // 会员卡号 (disabled)
    QToolButton* SpeedButton1;     // member search, management mode only
    QLabel *Label12, *Label13, *Label14, *Label15, *Label16;   // name, type, expiry, lessons left, status
    QLabel* Label11;               // 教练姓名 of the package
    QLabel* Label18;               // 项目名称 of the package
    QLabel* Label19;               // 剩余数量 of the package
    ui::CountEdit* Edit2;          // 消费数量
    QDateEdit* DateEdit1;          // 消费日期
    QLineEdit* Edit3;              // 备注信息
    QTableView* DBGrid1;           // packages with lessons left (ADOQ_gmmx)
    QPushButton* BitBtn1;          // 确定
    QPushButton* BitBtn2;          // 取消

    void SpeedButton1Click();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    bool open(Mode mode, const QString& card);
    void showMember(const QString& card);
    void openPackages(const QString& card);
    void selectRow(int row);
    access::Session& session_;
    data::TqelvoDMForm& dm_;
    std::unique_ptr<frontdesk::TxzjsrForm> picker_;
    std::unique_ptr<MemberBox> memberBox_;
    Mode mode_ = Mode::None;
    qint64 packageId_ = 0;
    Money packagePrice_;
    bool saved_ = false;
    std::optional<Lesson> lesson_;
};

} // namespace velmo::coaching
