#pragma once
// The estimated output size of an item: (video + audio kilobytes per second)
// x seconds x 1024. Plain code over TMediaInfo, usable without widgets.
#include <QString>
#include <cstdint>

class TMediaInfo;

// Replaces a "default" VBitrate/ABitrate by the bitrate of the item's current
// video/audio entry (stored in the item: the option builder reads it later).
void ResolveDefaultBitrates(TMediaInfo &item);

// Bytes for the item's bitrates over its length (the applied trim span, or
// sourceDuration in microseconds, -1 for none). Resolves "default" first.
// Follows the item's current profile: 0 without one; no video part when the
// profile has no video entries or the source no picture; uncompressed sound
// (pcm_*) from sample rate x channels x sample size, FLAC half of that; the
// sample rate "原始采样率" and the depth the output keeps are the source's.
// Throws std::invalid_argument when VBitrate is neither empty nor a number
// before a capital "K".
int64_t EstimateOutputBytes(TMediaInfo &item, int64_t sourceDuration);

// FormatSize of EstimateOutputBytes (empty below 1024 bytes).
QString EstimateSizeText(TMediaInfo &item, int64_t sourceDuration);
