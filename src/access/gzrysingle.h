#pragma once
#include "access/session.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmo::access {

// Adds one operator, with a refused rights row for every guarded function.
class TgzrysingleForm : public QDialog {
    Q_OBJECT
public:
    explicit TgzrysingleForm(Session& s, QWidget* parent = nullptr);

    // Empties the boxes and shows the dialog modally; Accepted once an
    // operator was added (addedName() tells who).
    int run();

    void FormShow();
    void BitBtn1Click();
    const QString& addedName() const { return added_; }

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    Session& session_;
    QString added_;
};

} // namespace velmo::access
