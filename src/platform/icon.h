#pragma once

namespace velmo {

// How a message is marked when it is shown. Logic results carry it, so it is
// defined apart from the widgets: Error marks missing input and refused
// rights, Warning business refusals, Exclamation success.
enum class Icon { Error, Warning, Exclamation, Question, Information };

} // namespace velmo
