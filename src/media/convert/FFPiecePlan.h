#pragma once
// Where a task's picture may be cut into pieces that separate encoders work
// side by side: at the source's own keyframes, so that each piece is
// decoded from its first picture without repeating the pictures before it.
// Only tasks whose pieces join into the same stream as one encoder would
// write are cut: an encoder that starts every piece with an IDR picture
// (x264), the whole source from its start, picture hooks only where the
// pictures' numbers over the whole task follow from the times (constant
// rates), and a source long enough that every piece holds several keyframe
// intervals.
#include "FFCommon.h"
#include "FFOutputSetup.h"

#include <QString>

#include <vector>

namespace ff {

// A piece shorter than this is not worth its encoder's start and end.
constexpr int64_t MinPieceUs = 4 * AV_TIME_BASE;
// Keyframe intervals a piece holds at least.
constexpr int MinPieceKeyframes = 2;

// How many pieces the task could be cut into at most (1: not at all), from
// the plan and the open input's length and keyframe index, without reading it.
// plainInput: read from its start, without a chosen program or own options.
int MaxPieces(AVFormatContext *input, const TOutputPlan &plan, bool plainInput, bool hooked);

// Whether a piece's pictures can be numbered from its start time alone (for
// the picture hooks): a source of constant rate, and an output of constant
// rate. A later piece's first picture is then number StartUs x rate + 1.
bool PicturesCountable(AVFormatContext *input, const TOutputPlan &plan);
// The pictures before startUs at a constant rate.
int FramesBefore(int64_t startUs, AVRational rate);

// Where each piece begins, in microseconds from the file's start time: the
// presentation times of the keyframes nearest to even cuts, found by reading
// a keyframe packet at each (the index holds decoding times). The first is 0;
// fewer than `pieces` when keyframes are too sparse; one entry means one piece.
std::vector<int64_t> PlanPieceStarts(const QString &fileName, const QString &format, int pieces);

}  // namespace ff
