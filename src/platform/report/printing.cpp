#include "platform/report/printing.h"

#include "platform/report/render.h"
#include "platform/report/slip.h"
#include "platform/ui/modal.h"

#include <QChildEvent>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPageSize>
#include <QPointer>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QtDebug>

#if __has_include(<cups/cups.h>)
#include <cups/cups.h>
#endif

namespace velmo::report {

namespace {
PrintSettingsSource& source() {
    static PrintSettingsSource s;
    return s;
}

// Qt's print engine on a print server hands the finished file over and drops
// the server's answer: read that answer back, so a queue that rejects jobs
// or a server gone since the dialog is not taken for a printed page.
bool serverTookJob(const QPrinter& printer) {
#if __has_include(<cups/cups.h>)
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty()) return true;
    const ipp_status_t status = cupsLastError();
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        qWarning().noquote() << "print job to" << printer.printerName()
                             << "refused:" << QString::fromUtf8(cupsLastErrorString());
        return false;
    }
#else
    (void)printer;
#endif
    return true;
}
// The print engine's list of print server options (name, value, name, …)
// the dialog's page set-up adds.
const auto kServerOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The paper choice of the print dialog's page set-up, set to `layout`: the
// matching paper of the printer's list, else its custom size.
void selectPaper(QDialog& setup, const QPageLayout& layout) {
    auto* sizes = setup.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    if (!sizes) return;
    const QSizeF want = layout.pageSize().size(QPageSize::Millimeter);
    int custom = -1;
    for (int i = 0; i < sizes->count(); ++i) {
        const QVariant data = sizes->itemData(i);
        if (!data.isValid()) {
            custom = i;
            continue;
        }
        const QSizeF have = qvariant_cast<QPageSize>(data).size(QPageSize::Millimeter);
        if (std::abs(have.width() - want.width()) < 0.6 && std::abs(have.height() - want.height()) < 0.6) {
            sizes->setCurrentIndex(i);
            custom = -2;
            break;
        }
    }
    auto* width = setup.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
    auto* height = setup.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
    if (custom >= 0 && width && height) {
        // The boxes count in the set-up's own unit: scale from what they show.
        const QSizeF shown = qvariant_cast<QPageSize>(sizes->currentData()).size(QPageSize::Millimeter);
        const bool landscape = layout.orientation() == QPageLayout::Landscape;
        const double perMm = shown.width() > 0 ? (landscape ? height : width)->value() / shown.width() : 1.0;
        sizes->setCurrentIndex(custom);
        width->setValue(want.width() * perMm);
        height->setValue(want.height() * perMm);
    }
    const char* side = layout.orientation() == QPageLayout::Landscape ? "landscape" : "portrait";
    if (auto* b = setup.findChild<QRadioButton*>(QString::fromLatin1(side)); b && !b->isChecked()) b->click();
}

// Watches the print dialog for its page set-up window: selects the
// document's paper when it first shows and remembers that it did.
class SetupWatch : public QObject {
public:
    SetupWatch(QDialog& dialog, QPageLayout layout) : layout_(std::move(layout)) { dialog.installEventFilter(this); }
    bool shown() const { return shown_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded) {
            // The print dialog makes its page set-up window when it is first asked for.
            if (QObject* child = static_cast<QChildEvent*>(e)->child(); child->isWidgetType())
                child->installEventFilter(this);
        } else if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
            auto* setup = qobject_cast<QDialog*>(o);
            if (setup && setup->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")) && !seen_.contains(setup)) {
                seen_ << setup;
                shown_ = true;
                selectPaper(*setup, layout_);
            }
        }
        return false;
    }

private:
    QPageLayout layout_;
    QList<QPointer<QDialog>> seen_;
    bool shown_ = false;
};
} // namespace

int execPrintDialog(QDialog& dialog, QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    SetupWatch watch(dialog, layout);
    const int result = ui::execModal(dialog);
    if (result != QDialog::Accepted || printer.outputFormat() != QPrinter::NativeFormat) return result;
    // Not shown, the page set-up applied the printer's default paper.
    if (!watch.shown()) printer.setPageLayout(layout);
    // The paper goes to the print server as the page size the printer is set
    // to; a page size option left from the set-up's defaults would override it.
    if (QPrintEngine* engine = printer.printEngine()) {
        const QStringList options = engine->property(kServerOptions).toStringList();
        QStringList kept;
        for (qsizetype i = 0; i + 1 < options.size(); i += 2)
            if (options[i] != QLatin1String("PageSize") && options[i] != QLatin1String("PageRegion") &&
                options[i] != QLatin1String("media"))
                kept << options[i] << options[i + 1];
        if (kept != options) engine->setProperty(kServerOptions, kept);
    }
    return result;
}

PrinterRole roleFor(const QSizeF& pageSizeMm) {
    return std::min(pageSizeMm.width(), pageSizeMm.height()) <= kMaxSlipWidthMm + 1e-6 ? PrinterRole::Slip
                                                                                      : PrinterRole::Report;
}

void setPrintSettingsSource(PrintSettingsSource s) { source() = std::move(s); }

PrintSettings printSettings() { return source() ? source()() : PrintSettings{}; }

QStringList installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString defaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

QString printerFor(PrinterRole role) {
    const QStringList installed = installedPrinters();
    if (installed.isEmpty()) return {};
    const PrintSettings s = printSettings();
    const QString& chosen = role == PrinterRole::Slip ? s.slipPrinter : s.reportPrinter;
    if (!chosen.isEmpty() && installed.contains(chosen)) return chosen;
    const QString def = defaultPrinter();
    return installed.contains(def) ? def : installed.first();
}

void preparePrinter(QPrinter& printer, const QString& printerName, const QSizeF& pageSizeMm,
                    const QString& documentName) {
    // The printer first: choosing one resets the paper to what it supports.
    if (!printerName.isEmpty() && printer.printerName() != printerName) printer.setPrinterName(printerName);
    printer.setDocName(documentName.isEmpty() ? QStringLiteral("报表") : documentName);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(pageSizeMm));
}

QString printJob(QPrinter& printer, const PreparedPages& pages, int fromPage, int toPage) {
    if (!printPages(printer, pages, fromPage, toPage) || !serverTookJob(printer)) return kPrintFailedText;
    return {};
}

ReportDocument testPage(PrinterRole role, const QString& printerName, const QString& atText) {
    const QString title = QStringLiteral("打印测试页");
    if (role == PrinterRole::Slip) {
        SlipStyle style{Font::pt(12, true), Font::pt(9)};
        return slipDocument(title,
                            {title, QStringLiteral("小票打印机：") + printerName,
                             QStringLiteral("纸宽：%1 毫米").arg(kSlipWidthMm), atText,
                             QStringLiteral("本页打印完整即设置正确。")},
                            style);
    }
    ReportDocument doc(PageSetup::a4());
    doc.setName(title);
    doc.setStandardTitle(title, QStringLiteral("报表打印机：") + printerName, atText);
    const double w = doc.contentWidth();
    Band& b = doc.titleBand();
    const double top = b.height() + 2;
    b.rect({0, top, w, 297 - 20 - top - 2});
    b.text(QStringLiteral("A4 纸（210 × 297 毫米），边框距纸边 10 毫米。本页打印完整即设置正确。"),
           {4, top + 4, w - 8, 8}, Font::pt(11), Qt::AlignLeft | Qt::AlignVCenter, true);
    b.setHeight(297 - 20);
    return doc;
}

} // namespace velmo::report
