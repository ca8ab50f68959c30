#pragma once
// Which printer takes a document and how a job is sent to it. A desk has a
// slip printer (the 58 mm roll of tickets, payment slips, bills) and a report
// printer (A4 lists); the program's settings name them, empty meaning the
// system's default printer. A printer is asked for the document's own paper
// (a custom size where the printer offers none), and a job the printer or
// its server refuses is reported, never taken for printed.

#include "platform/report/document.h"

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QPrinter;

namespace velmo::report {

enum class PrinterRole { Slip, Report };

// Pages no wider than a receipt roll are slips.
inline constexpr double kMaxSlipWidthMm = 80;
PrinterRole roleFor(const QSizeF& pageSizeMm);

struct PrintSettings {
    QString slipPrinter;     // empty: the system default
    QString reportPrinter;   // empty: the system default
    bool directPrint = false;  // slips go to the slip printer without the preview
};

// Where the settings come from; the program reads its settings file each
// time. Without a source every setting is empty.
using PrintSettingsSource = std::function<PrintSettings()>;
void setPrintSettingsSource(PrintSettingsSource source);
PrintSettings printSettings();

// The printers installed on this machine, in the system's order; empty when
// there is none or no print service answers.
QStringList installedPrinters();
QString defaultPrinter();

// The printer a document of `role` goes to: the set one while it is
// installed, else the system default; empty when no printer is installed.
QString printerFor(PrinterRole role);

inline const QString kNoPrinterText = QStringLiteral("没有可用的打印机，请先安装打印机。");
inline const QString kPrintFailedText = QStringLiteral("打印失败：无法使用所选的打印机。");

// Points `printer` at `printerName` (when not empty) and asks it for paper of
// `pageSizeMm` in its orientation, borderless.
void preparePrinter(QPrinter& printer, const QString& printerName, const QSizeF& pageSizeMm,
                    const QString& documentName);

// Runs a print or page set-up dialog on `printer` (through the modal seam)
// and returns its result. Such a dialog would put the printer's default
// paper in place of the paper the printer is set to: its page set-up opens
// with the printer's paper selected, and a print dialog accepted without
// opening it leaves the printer on that paper.
int execPrintDialog(QDialog& dialog, QPrinter& printer);

// Prints pages fromPage..toPage (0: first / last) on `printer` as set up and
// checks that the printer took the job. Returns an error text, empty when the
// job was accepted.
QString printJob(QPrinter& printer, const PreparedPages& pages, int fromPage = 0, int toPage = 0);

// A test page for `role` with the printer's name and `atText`, on the paper
// that role prints on.
ReportDocument testPage(PrinterRole role, const QString& printerName, const QString& atText);

} // namespace velmo::report
