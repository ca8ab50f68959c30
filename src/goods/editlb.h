#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::goods {

// "商品类别": the name of a category being added or renamed. It only collects
// the name; the catalogue window writes it.
class TeditlbForm : public QDialog {
    Q_OBJECT
public:
    explicit TeditlbForm(QWidget* parent = nullptr);

    // mode 1 adding, 0 renaming; `name` is the shown text.
    void prepare(int mode, const QString& name);
    int mode() const { return mode_; }
    QString name() const { return Edit1->text().trimmed(); }

    QLineEdit* Edit1;
    QPushButton* BitBtn1;   // 确定
    QPushButton* BitBtn2;   // 取消

    // "确定": an empty name is refused ("类别名称不能为空！"); otherwise accepts.
    void BitBtn1Click();

private:
    int mode_ = 1;
};

} // namespace velmo::goods
