#pragma once
#include "platform/db/error.h"
#include "platform/ui/msg.h"

namespace velmo::access {

// Runs one handler's work; a database failure is shown with the engine's text
// (the transaction inside has rolled back) and reported as false.
template <class F>
bool showingDbErrors(F&& work) {
    try {
        work();
        return true;
    } catch (const db::DbError& e) {
        ui::Msg::error(e.text());
        return false;
    }
}

} // namespace velmo::access
