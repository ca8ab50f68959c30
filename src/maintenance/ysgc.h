#pragma once
#include "platform/db/dbcopy.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace velmo::maintenance {

// The borderless "please wait" window of long maintenance work. It is shown
// without being modal and painted at once; while the work runs, progress()
// keeps it (and every other window) painted but lets no input through.
class TysgcForm : public QWidget {
    Q_OBJECT
public:
    explicit TysgcForm(QWidget* parent = nullptr);

    // Sets caption and text, shows the window centred and paints it now.
    void start(const QString& caption, const QString& text);
    // The share done (0..1; negative while it cannot be told).
    void progress(double done);
    void finish();
    // A progress callback for the database-file work that drives this window.
    db::Progress reporter();

    QLabel* Panel1;
    QProgressBar* ProgressBar1;

private:
    QElapsedTimer sincePaint_;
};

} // namespace velmo::maintenance
