#pragma once
#include "access/session.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/document.h"
#include "reports/business.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <optional>

namespace velmo::reports {

// "会员消费情况".
struct ThyxfqkreportForm {
    static report::ReportDocument build(const db::Dataset& rows, const QString& periodText, const QString& now);
};
// "会员购买私教明细记录".
struct TgmsjqkreportForm {
    static report::ReportDocument build(const db::Dataset& rows, const QString& periodText, const QString& now);
};
// "营业综合情况": one page of the figures as the tab shows them.
struct TzhqkreportForm {
    // Caption -> value text, in the order of `rows`.
    static report::ReportDocument build(const QString& periodText, const std::vector<std::pair<QString, QString>>& rows,
                                        const QString& now);
};

// "营业报表": the day's, the month's or a chosen period's takings.
class TyybbForm : public QDialog {
    Q_OBJECT
public:
    explicit TyybbForm(access::Session& session, QWidget* parent = nullptr);

    // The top-up report of the billing desk, given the rows and the period
    // they were fetched for; wired by the program.
    using TopUpReport = std::function<report::ReportDocument(const db::Dataset&, const DayRange& fetched)>;
    void setTopUpReport(TopUpReport r) { topUpReport_ = std::move(r); }

    void run();
    void prepare();   // today, zero figures, the 综合情况 tab

    db::Dataset ADOQ_hycz, ADOQ_hyxfqk, ADOQ_gmsjqk;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;   // 当天营业, 当月营业, 自定义查询
    QPushButton* BitBtn1;   // 统计
    QTabWidget* PageControl1;
    QTableView *DBGrid1, *DBGrid2, *DBGrid3;
    QLabel* periodLabel;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;   // 打印, 导出, 退出

    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // The value shown after a caption of the 综合情况 tab ("开户收费：" ...).
    QString value(const QString& caption) const;
    const BusinessFigures& figures() const { return figures_; }
    const QString& periodText() const { return periodText_; }
    std::optional<report::ReportDocument> report() const;
    // What 导出 writes from the 综合情况 tab: the title, the period, then one
    // line per figure (group, caption, plain number).
    std::vector<QStringList> figureLines() const;

protected:
    void done(int r) override;

private:
    void choiceChanged();
    void showFigures();
    void openLists(const DayRange& range);
    access::Session& session_;
    BusinessFigures figures_;
    QString periodText_;
    DayRange fetched_;
    QMap<QString, QLabel*> values_;
    std::vector<QString> captions_;   // in layout order
    TopUpReport topUpReport_;
};

} // namespace velmo::reports
