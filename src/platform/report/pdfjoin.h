#pragma once
// Joining PDF files written by Qt's PDF writer (each part a run of pages of
// one report, written on its own worker) into one file with every page in
// order. Only that writer's plain layout is understood: a cross-reference
// table, one page tree, no object streams.

#include <QByteArray>
#include <vector>

namespace velmo::report {

// The parts' pages in order in one PDF; the document information of the
// first part. Empty when a part is not laid out as expected.
QByteArray joinPdfParts(const std::vector<QByteArray>& parts);

} // namespace velmo::report
