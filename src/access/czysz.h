#pragma once
#include "access/gzrysingle.h"
#include "access/session.h"

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QSet>
#include <QTableView>

namespace velmo::access {

// Operators and their rights. The caller has already checked "操作权限".
// Ticks are held in the rights list and written together, in one transaction,
// when another operator is chosen or the window closes.
class TczszForm : public QDialog {
    Q_OBJECT
public:
    explicit TczszForm(Session& s, QWidget* parent = nullptr);

    void run();

    void FormShow();
    void FormClose();
    void DBGrid1CellClick(int row);
    void DBGrid2CellClick(const QModelIndex& index);
    void BitBtn1Click();
    void BitBtn2Click();

    // Whose rights the rights grid shows ("XXXYYYZZZ" when nobody's), and
    // whether ticks are waiting to be written.
    const QString& rightsOperator() const { return rightsOperator_; }
    bool hasHeldEdits() const { return !changed_.isEmpty(); }

    QFrame* Panel1;
    QTableView* DBGrid1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QFrame* Panel2;
    QTableView* DBGrid2;
    TgzrysingleForm* gzrysingle;

    void done(int r) override;

private:
    void openRights(const QString& name);
    bool writeHeldRights();
    void reopenOperators(int preferredRow);
    void selectOperatorRow(int row);

    Session& session_;
    QString rightsOperator_;
    QSet<int> changed_;  // rows of the rights list flipped since it was opened
    bool syncing_ = false;
};

} // namespace velmo::access
