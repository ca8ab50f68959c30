#pragma once
#include "platform/report/mypreview.h"

#include <vector>

namespace velmo::test {

// The preview windows on screen, oldest first; closing them is the test's job.
std::vector<report::TMorvPreview*> openPreviews();
void closePreviews();

} // namespace velmo::test
