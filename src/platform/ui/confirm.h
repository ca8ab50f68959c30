#pragma once
// The one deletion question of the program.

namespace velmo::ui {

// Asks "是否要删除当前记录？" under the caption "删除" (question icon, OK /
// Cancel) through Msg; true when the operator agreed.
bool confirmDelete();

} // namespace velmo::ui
