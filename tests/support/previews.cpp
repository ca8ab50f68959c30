/*
 * Finds visible report previews among the application's top-level windows and closes them, then
 * lets pending events run.
 */
#include "support/previews.h"

#include <QApplication>

namespace velmo::test {

std::vector<report::TMorvPreview*> openPreviews() {
    std::vector<report::TMorvPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::TMorvPreview*>(w); p && p->isVisible()) out.push_back(p);
    return out;
}

void closePreviews() {
    // The loop walks a separate vector, so closing windows cannot disturb it.
    for (auto* p : openPreviews()) p->close();
    QApplication::processEvents();
}

} // namespace velmo::test
