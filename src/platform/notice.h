#pragma once
#include "platform/icon.h"

#include <QString>
#include <functional>

namespace velmo {

// Tells the operator `text`, marked by `icon`, under the usual caption.
// Logic that has to say something while it runs (a refused right, an SMS
// reminder after a commit) is given one of these instead of reaching for a
// message box; the program passes the windows' ui::showMessage.
using ShowMessage = std::function<void(Icon icon, const QString& text)>;

} // namespace velmo
