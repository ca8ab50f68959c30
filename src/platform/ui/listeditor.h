#pragma once
// The list-plus-editor window shape: a grid over a Dataset of records with
// "add", "edit" and "delete" buttons and an editor dialog that reports the key
// of the record it saved. The window keeps its own buttons and handlers
// (SpeedButton1Click, ...) and lets them call add(), edit() and remove().
//
//     ListEditor::Setup s;
//     s.keyField = "编号";                  // the record's key in the list
//     s.cursorField = "类型编号";           // the column the cursor lands on
//     s.layout = [this] { layoutGrid(); };   // widths after every reopen
//     s.editor = klxszForm;                  // run modally by add() / edit()
//     s.prepareAdd = [this] { klxszForm->prepareForAdding(); };
//     s.prepareEdit = [this](qint64 key) {   // false: deleted meanwhile
//         auto t = cardTypeById(conn, key);
//         if (t) klxszForm->prepareForModifying(*t);
//         return t.has_value(); };
//     s.goneText = kTypeGone;
//     s.deleteRefusal = [this](int row) { ... return QString(); };  // optional
//     s.remove = [this](qint64 key) { ...; return QString(); };     // refusal text or empty
//     list_ = new ui::ListEditor(DBGrid1, ADODS_hyklx, s, this);
//     connect(klxszForm, &TklxszForm::saved, list_, &ui::ListEditor::reloadAt);
#include "platform/db/dataset.h"

#include <QObject>
#include <functional>

class QDialog;
class QTableView;

namespace velmo::ui {

class ListEditor : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString keyField = QStringLiteral("编号");
        // The column the grid cursor is put on (the first visible one when empty).
        QString cursorField;
        // Called after every reopen of the list (column widths, hidden fields).
        std::function<void()> layout;
        // The editor, run modally through the modal seam by add() and edit().
        QDialog* editor = nullptr;
        std::function<void()> prepareAdd;
        // Loads the record `key` (read again from the database) into the editor;
        // false when it no longer exists.
        std::function<bool(qint64 key)> prepareEdit;
        // Warning shown when the record to edit was deleted meanwhile; the list
        // is then reopened as it is now.
        QString goneText;
        // Checked before the deletion question: a refusal text (shown as a
        // warning, nothing deleted) or empty. Optional.
        std::function<QString(int row)> deleteRefusal;
        // Deletes the record `key`: a refusal text (shown as a warning) or empty.
        // The list is reopened after. A DbError is not caught here: it reaches
        // the application's guard, which shows the engine's text.
        std::function<QString(qint64 key)> remove;
    };

    ListEditor(QTableView* grid, db::Dataset& list, Setup setup, QObject* parent = nullptr);

    // Reopens the list, lays out the columns, puts the cursor on the first row.
    void open();
    // The record the grid cursor is on, -1 when there is none.
    int currentRow() const;
    qint64 currentKey() const;   // -1 when there is no current record
    // Puts the cursor on the record `key`; false when the list does not show it.
    bool select(qint64 key);

    // Prepares the editor for a new record and runs it.
    void add();
    // Loads the current record into the editor and runs it; a record deleted
    // meanwhile gives the warning and a reopened list. Nothing when the list is empty.
    void edit();
    // Refusal check, confirmDelete(), the deletion, a reopened list with the
    // cursor on the same position (or the last row). Nothing when the list is empty.
    void remove();

    // After the editor saved record `key`: reopens the list (its filter stays)
    // and puts the cursor on that record.
    void reloadAt(qint64 key);
    // Reopens the list and lays out the columns; the cursor goes to row
    // `row` (clamped to the last) when row >= 0.
    void reload(int row = -1);

    db::Dataset& list() { return list_; }

private:
    void setCursor(int row);
    QTableView* grid_;
    db::Dataset& list_;
    Setup setup_;
};

} // namespace velmo::ui
