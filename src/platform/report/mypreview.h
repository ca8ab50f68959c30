#pragma once
// The print preview window every report goes through. A report form builds
// its ReportDocument and calls TMorvPreview::preview(doc): each call opens a
// new window (several may be open at once) that keeps its own copy of the
// prepared pages, so the form may be rebuilt or destroyed meanwhile. The
// window is not modal and frees itself when closed (also on Esc). Opened while
// a dialog runs modally, it belongs to that dialog and stays usable over it.
// Given a document, it lays the pages out itself: a long report shows its
// first pages at once and the rest are prepared in slices from the event
// loop, the page count growing, so the window answers all along.

#include "platform/report/document.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;
class QToolButton;

namespace velmo::report {

class TMorvPreview : public QWidget {
    Q_OBJECT
public:
    explicit TMorvPreview(const PreparedPages& pages, const QString& reportName = {},
                          QWidget* parent = nullptr);
    explicit TMorvPreview(ReportDocument document, QWidget* parent = nullptr);
    ~TMorvPreview() override;

    // Opens a new preview window, maximised, and returns it (it deletes
    // itself when closed).
    static TMorvPreview* preview(const PreparedPages& pages, const QString& reportName = {});
    static TMorvPreview* preview(ReportDocument document);

    // Details laid out before the window first shows; a document of no more
    // is complete at once, a longer one goes on in slices of about
    // kSliceMs of work each.
    static constexpr int kFirstDetails = 2000;
    static constexpr int kSliceMs = 15;

    // A PDF export shows its progress once it has taken this long, updated
    // every kPdfProgressStepMs.
    static constexpr int kPdfProgressAfterMs = 500;
    static constexpr int kPdfProgressStepMs = 100;

    // Asks the operator for the PDF file to write; returns "" when cancelled.
    // The default is a save-file dialog run through ui::execModal.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggestedPath)>;
    static void setPdfFileChooser(FileChooser chooser);  // empty restores the default

    static constexpr int kMinZoom = 10;   // the track bar at 0 would give 0 %
    static constexpr int kMaxZoom = 400;  // fitting a narrow receipt to the width

    // Pages ready to show: all of them once preparing() is over.
    int pageCount() const;
    int currentPage() const { return page_; }   // 1-based; 0 only with no pages
    int zoomPercent() const { return zoom_; }
    // Every page; only valid once preparing() is over.
    const PreparedPages& pages() const { return pages_; }
    // True while the pages of a long document are still being laid out.
    bool preparing() const { return layouter_ != nullptr; }
    // Lays out what is left at once (printing, the PDF and the last page need it).
    void finishPreparing();
    const QString& reportName() const { return name_; }
    // The current page as shown (at the current zoom).
    QImage pageImage() const { return shown_; }

    void setZoomPercent(int percent);   // clamped to kMinZoom..kMaxZoom
    void showPage(int number);          // clamped to 1..pageCount()
    // The printer the set-up dialog configures and "打印" prints on; made on
    // first use with the paper of the first page.
    QPrinter& printer();

    // Tool bar, in order.
    QToolButton* ToolButton1;    // 按页面高度显示
    QToolButton* ToolButton2;    // 按页面宽度显示
    QToolButton* ToolButton3;    // 按实际大小显示
    QSlider* TrackBar1;          // 任意比例调节
    QFrame* ToolButton4;         // divider
    QToolButton* ToolButton5;    // 第一页
    QToolButton* ToolButton6;    // 前一页
    QToolButton* ToolButton7;    // 后一页
    QToolButton* ToolButton8;    // 最后一页
    QFrame* ToolButton9;         // divider
    QToolButton* ToolButton10;   // 打印机和页面设置
    QToolButton* ToolButton11;   // 打印
    QToolButton* PdfButton;      // 导出PDF
    QFrame* ToolButton12;        // divider
    QPushButton* BitBtn1;        // 关闭
    QLabel* PageLabel;           // "第 n 页，共 m 页"
    QLabel* ZoomLabel;           // "66%"
    QScrollArea* QRPreview1;     // the page on screen

    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void TrackBar1Change();
    void ToolButton5Click();
    void ToolButton6Click();
    void ToolButton7Click();
    void ToolButton8Click();
    void ToolButton10Click();
    void ToolButton11Click();
    void PdfButtonClick();
    void BitBtn1Click();

signals:
    // Every page is laid out.
    void prepared();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void prepareSlice();
    void adoptPages();
    const PreparedPage& pageAt(int number) const;
    QString pageLabelText() const;
    double screenPxPerMm() const;
    QSizeF currentPageSize() const;
    void setZoomQuietly(int percent);   // zoom with the track bar following
    void refresh();

    PreparedPages pages_;
    // While preparing: the preview's own copy of the document and its layout.
    std::unique_ptr<ReportDocument> document_;
    std::unique_ptr<PageLayouter> layouter_;
    QTimer* slicer_ = nullptr;
    QString name_;
    int page_ = 0;
    int zoom_ = 100;
    QImage shown_;
    QLabel* view_;
    std::unique_ptr<QPrinter> printer_;
};

} // namespace velmo::report
