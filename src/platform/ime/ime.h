#pragma once
#include <QObject>
#include <QString>

class QWidget;

namespace velmo::ime {

// The preferred keyboard input method of the free-text fields. A field that
// was registered switches to it when it gets the focus; an empty name leaves
// the keyboard alone.
void apply(const QString& name);
QString current();
// Registers a field (names, remarks, search and card boxes).
void target(QWidget* field);
// Registers the fields of `window` with these object names.
void targets(QWidget* window, const QStringList& objectNames);
// Switches the system input method by name now. On Linux through ibus when it
// is installed; elsewhere nothing. Returns whether a switch was started.
bool switchTo(const QString& name);
// The input methods the system offers (for the settings dialog).
QStringList available();

} // namespace velmo::ime
