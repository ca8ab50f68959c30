#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace velmo::maintenance {

// "打印机设置": which of the machine's printers takes the slips and which the
// reports, kept in the settings file ("SlipPrinter", "ReportPrinter"; the
// first entry of each list, the system default, stores nothing), and whether
// a ticked slip prints without the preview ("DirectPrint"). Each printer can
// print a test page on its own paper.
class TdyjszForm : public QDialog {
    Q_OBJECT
public:
    explicit TdyjszForm(QWidget* parent = nullptr);
    // Lists the printers installed now, with the stored choices selected.
    void run();

    QLabel* Label1;          // "小票打印机："
    QComboBox* ComboBox1;    // the slip printer
    QPushButton* BitBtn3;    // its test page
    QLabel* Label2;          // "报表打印机："
    QComboBox* ComboBox2;    // the report printer
    QPushButton* BitBtn4;    // its test page
    QCheckBox* CheckBox1;    // DirectPrint
    QLabel* Label3;          // no printer installed / a stored printer missing
    QPushButton* BitBtn1;    // 确定
    QPushButton* BitBtn2;    // 取消

    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();

    static inline const QString kDefaultEntry = QStringLiteral("（系统默认打印机）");
    static inline const QString kMissingMark = QStringLiteral("（未安装）");

private:
    void fill(QComboBox* box, const QStringList& installed, const QString& stored);
    // The printer an entry stands for: empty for the system default.
    static QString chosen(const QComboBox* box);
    void testPage(bool slip, const QComboBox* box);
};

} // namespace velmo::maintenance
