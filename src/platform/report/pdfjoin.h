#pragma once
// Joining PDF files written by Qt's PDF writer (each part a run of pages of
// one report, written on its own worker) into one file with every page in
// order. Only that writer's plain layout is understood: a cross-reference
// table, one page tree, no object streams.

#include <QByteArray>
#include <vector>

class QIODevice;

namespace velmo::report {

// Writes the parts' pages in order as one PDF into `device`, with the
// document information of the first part. False, with nothing written, when
// a part is not laid out as expected; false also when the device fails.
bool joinPdfParts(const std::vector<QByteArray>& parts, QIODevice& device);

} // namespace velmo::report
