#pragma once
#include "access/session.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace velmo::coaching {

class TgmsjForm;
class TsjxfForm;
class TsjxmglForm;

// "私教管理": who has lessons left with which coach, the packages sold and
// the lessons taken in a period, with their printed lists and CSV exports;
// packages are sold, lessons recorded and items kept from here too.
class TsjglForm : public QDialog {
    Q_OBJECT
public:
    TsjglForm(access::Session& session, TgmsjForm* buy, TsjxfForm* lesson, TsjxmglForm* items,
              QWidget* parent = nullptr);

    // Fills the pick lists, sets both periods to the last 30 days, queries
    // and runs the window modally; the lists are closed after.
    void run();

    // The window's query: the summary and both period lists (each with its
    // page's dates) are due again. Only the list on show is read now, in
    // slices; another is read for the period asked here when its view is
    // first shown, so the operator is answered without reading three lists.
    void queryLists();

    db::Dataset ADODS_hysjhz;   // lessons left per member, coach and item
    db::Dataset ADOQ_hysjmx;    // the summary's current member's packages
    db::Dataset ADOQ_gmsj;      // packages sold in a period
    db::Dataset ADOQ_sjxf;      // lessons in a period

    QTabWidget* PageControl1;   // 私教购买, 私教消费
    QWidget *TabSheet1, *TabSheet2;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton8, *SpeedButton4, *SpeedButton9;
    QRadioButton *RadioButton1, *RadioButton2;   // 汇总记录, 明细记录
    QTabWidget* PageControl2;   // the two views, tabs hidden
    QWidget *TabSheet3, *TabSheet4;
    QLineEdit* Edit1;
    QComboBox *ComboBox1, *ComboBox4;
    QPushButton* BitBtn1;
    QTableView *DBGrid1, *DBGrid2;
    QGroupBox* Panel3;          // "（name）购买消费私教明细"
    QLineEdit* Edit2;
    QDateEdit *DateEdit1, *DateEdit2;
    QComboBox *ComboBox2, *ComboBox5;
    QPushButton* BitBtn2;
    QTableView* DBGrid3;
    QToolButton *SpeedButton5, *SpeedButton6, *SpeedButton7, *SpeedButton10;
    QDateEdit *DateEdit3, *DateEdit4;
    QLineEdit* Edit3;
    QComboBox *ComboBox3, *ComboBox6;
    QPushButton* BitBtn3;
    QTableView* DBGrid4;

    // The list a view shows; each is read when due and its view is shown.
    enum class List { Summary, Packages, Lessons };
    List listShown() const;
    // Reads `list` now if the last query asked for it and it is not read yet.
    void readIfDue(List list);

    // The periods the two lists were last fetched for (the reports state them).
    const DayRange& packagesPeriod() const { return packagesFetched_; }
    const DayRange& lessonsPeriod() const { return lessonsFetched_; }

    void SpeedButton1Click();   // 购买私教
    void SpeedButton2Click();   // 删除记录
    void SpeedButton3Click();   // 打印 (私教购买)
    void SpeedButton8Click();   // 项目管理
    void SpeedButton4Click();   // 退出
    void SpeedButton9Click();   // 导出 (私教购买)
    void SpeedButton5Click();   // 增加消费
    void SpeedButton6Click();   // 打印 (私教消费)
    void SpeedButton7Click() { SpeedButton4Click(); }
    void SpeedButton10Click();  // 导出 (私教消费)
    void RadioButton1Click();
    void RadioButton2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The parts of the constructor, in the order it runs them.
    void buildPurchasePage();
    void buildLessonPage();
    void connectHandlers();
    void layoutGrid(QTableView* grid);
    void showMemberPackages(int summaryRow);
    // Makes the summary's first row current and shows its member's packages.
    void showFirstMember();
    void readShown() { readIfDue(listShown()); }
    void openPackagesPeriod(const DayRange& range);
    void openLessonsPeriod(const DayRange& range);
    void reopenSummary();
    void closeLists();
    // "所有项目" and the coaching items, in the three item lists.
    void fillItemLists();
    QString coachOf(const QComboBox* box) const;
    QString itemOf(const QComboBox* box) const;
    access::Session& session_;
    TgmsjForm* buy_;
    TsjxfForm* lesson_;
    TsjxmglForm* items_;
    DayRange packagesFetched_, lessonsFetched_;
    // What the last query asked for and is not read yet.
    bool summaryDue_ = false, packagesDue_ = false, lessonsDue_ = false;
    DayRange packagesWanted_, lessonsWanted_;
};

} // namespace velmo::coaching
