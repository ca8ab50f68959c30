#pragma once
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace velmo::maintenance {

// "设置输入法": the input method the program switches to at the next start,
// kept in the settings file (key "Input").
class TsrfForm : public QDialog {
    Q_OBJECT
public:
    explicit TsrfForm(QWidget* parent = nullptr);
    // Lists the input methods the desktop offers (the stored one kept when the
    // desktop no longer lists it); says so and opens nothing when there are none.
    void run();

    QComboBox* ComboBox1;
    QPushButton *BitBtn1, *BitBtn2;

    void BitBtn1Click();
};

namespace srf_text {
inline const QString kNone = QStringLiteral("没有找到可供选择的输入法（本机未安装或无法列出输入法）！");
inline const QString kWriteFailed = QStringLiteral("输入法设置保存失败：");
} // namespace srf_text

} // namespace velmo::maintenance
