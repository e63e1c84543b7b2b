/*
 * Works out how far a task's video can be split for side-by-side encoding and where each piece
 * begins. MaxPieces gives an upper bound from the plan and the open input's keyframe index.
 * PlanPieceStarts opens the file for itself and moves even cuts onto keyframes it has actually
 * read, so it may return fewer pieces than asked. PicturesCountable and FramesBefore deal with
 * numbering pictures from a start time.
 */
#include "FFPiecePlan.h"

#include "FFDecodeUtil.h"

#include <algorithm>
#include <cstring>

namespace ff {

namespace {
int VideoStream(AVFormatContext *input) {
  const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // A cover picture is reported as a video stream too, but it has no run of pictures to cut.
  if (index < 0 || (input->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC)) return -1;
  return index;
}

std::vector<int64_t> KeyframeTimes(AVStream *stream) {
  std::vector<int64_t> times;
  const int count = avformat_index_get_entries_count(stream);
  for (int i = 0; i < count; ++i) {
    const AVIndexEntry *entry = avformat_index_get_entry(stream, i);
    if (entry && (entry->flags & AVINDEX_KEYFRAME) && entry->timestamp != AV_NOPTS_VALUE) times.push_back(entry->timestamp);
  }
  // Sorted and without repeats, so that a keyframe indexed twice counts once towards
  // MinPieceKeyframes.
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

int64_t FileStartUs(const AVFormatContext *input) { return input->start_time == AV_NOPTS_VALUE ? 0 : input->start_time; }

// The presentation time of the keyframe whose index time is `ts`, in
// microseconds from the file's start; -1 when no keyframe is read there.
// The seek may land a keyframe early: the packets are read on to it.
int64_t KeyframePtsUs(AVFormatContext *input, int video, int64_t ts) {
  // This moves the input's read position, which is why PlanPieceStarts works on an input of its
  // own.
  if (av_seek_frame(input, video, ts, AVSEEK_FLAG_BACKWARD) < 0) return -1;
  Packet packet = NewPacket();
  // The limit counts packets of all streams, so a wrong index cannot make this read a whole long
  // file.
  for (int tries = 0; tries < 20000; ++tries) {
    if (av_read_frame(input, packet.get()) < 0) return -1;
    const bool key = packet->stream_index == video && (packet->flags & AV_PKT_FLAG_KEY);
    const int64_t pts = packet->pts;
    av_packet_unref(packet.get());
    // A packet is not shown before it is decoded, so the wanted keyframe has pts >= ts even where
    // the index holds decoding times.
    if (!key || pts == AV_NOPTS_VALUE || pts < ts) continue;
    const AVRational tb = input->streams[video]->time_base;
    // Rounded down so that the start never falls after the keyframe: pts 100 at 1/90000 is 1111.1
    // us and gives 1111.
    return av_rescale_q_rnd(pts, tb, AVRational{1, AV_TIME_BASE}, AV_ROUND_DOWN) - FileStartUs(input);
  }
  return -1;
}
}  // namespace

int MaxPieces(AVFormatContext *input, const TOutputPlan &plan, bool plainInput, bool hooked) {
  if (!input || !plainInput || hooked || !plan.VideoWanted || !plan.VideoCodec) return 1;
  if (strcmp(plan.VideoCodec->name, "libx264") != 0) return 1;
  if (!plan.Format || (plan.Format->flags & AVFMT_NOFILE)) return 1;
  if (plan.StartOffset != 0 || plan.RecordingTime > 0 || plan.MaxVideoFrames > 0 || plan.CopyTimestamps) return 1;
  if (plan.ExtraVideo > 0 || !plan.VideoFilters.trimmed().isEmpty()) return 1;
  // Each piece begins in the middle of the file, which needs an input that can seek.
  if (!input->pb || !(input->pb->seekable & AVIO_SEEKABLE_NORMAL)) return 1;
  if (input->duration == AV_NOPTS_VALUE || input->duration <= 0) return 1;
  const int video = VideoStream(input);
  if (video < 0) return 1;
  const int64_t keyframes = int64_t(KeyframeTimes(input->streams[video]).size());
  const int64_t byLength = input->duration / MinPieceUs;
  const int64_t byKeyframes = keyframes / MinPieceKeyframes;
  // The scarcer of length and keyframes decides: 60 s with 20 keyframes allows min(15, 10) = 10
  // pieces. A short source gives 0 here, which is raised to 1.
  return int(std::max<int64_t>(1, std::min<int64_t>({byLength, byKeyframes, 64})));
}

bool PicturesCountable(AVFormatContext *input, const TOutputPlan &plan) {
  const int video = input ? VideoStream(input) : -1;
  if (video < 0) return false;
  const AVStream *st = input->streams[video];
  // Compared by value, so 50/2 equals 25/1.
  const bool constantSource = st->avg_frame_rate.num > 0 && av_cmp_q(st->avg_frame_rate, st->r_frame_rate) == 0;
  const bool constantOutput = plan.VideoSync == -1 || plan.VideoSync == 1 || plan.FrameRate.num > 0;
  return constantSource && constantOutput;
}

int FramesBefore(int64_t startUs, AVRational rate) {
  // Rounding to nearest makes up for a start that was rounded down: picture 100 at 30000/1001
  // starts at 3336666 us, which gives 99.99998 and so 100.
  return rate.num > 0 && rate.den > 0 ? int(av_rescale_q(startUs, AVRational{1, AV_TIME_BASE}, av_inv_q(rate))) : 0;
}

std::vector<int64_t> PlanPieceStarts(const QString &fileName, const QString &format, int pieces) {
  std::vector<int64_t> starts{0};
  if (pieces <= 1) return starts;
  QString error;
  InputContext input = OpenInput(fileName, format, nullptr, error);
  if (!input || input->duration == AV_NOPTS_VALUE || input->duration <= 0) return starts;
  const int video = VideoStream(input.get());
  if (video < 0) return starts;
  AVStream *stream = input->streams[video];
  const std::vector<int64_t> keyframes = KeyframeTimes(stream);
  const int64_t lengthUs = input->duration;
  const int64_t startTs = av_rescale_q(FileStartUs(input.get()), AVRational{1, AV_TIME_BASE}, stream->time_base);
  for (int k = 1; k < pieces; ++k) {
    // Index times count from the stream's own clock, so the file's start is added to the even cut.
    // 60 s in 3 pieces asks for cuts at 20 s and 40 s after it.
    const int64_t wantedTs = startTs + av_rescale_q(lengthUs * k / pieces, AVRational{1, AV_TIME_BASE}, stream->time_base);
    const auto nearest = std::min_element(keyframes.begin(), keyframes.end(), [wantedTs](int64_t a, int64_t b) {
      return std::llabs(a - wantedTs) < std::llabs(b - wantedTs);
    });
    // Reached only when the index has no keyframes at all.
    if (nearest == keyframes.end()) break;
    const int64_t us = KeyframePtsUs(input.get(), video, *nearest);
    if (us < 0) return {0};  // the index does not lead to keyframes: one piece
    // Two cuts may share a nearest keyframe or land close together; the later one is then dropped
    // and the piece before it grows.
    if (us - starts.back() >= MinPieceUs) starts.push_back(us);
  }
  // The last piece may fall short by the keyframe's distance from an even cut.
  while (starts.size() > 1 && lengthUs - starts.back() < MinPieceUs * 9 / 10) starts.pop_back();
  return starts;
}

}  // namespace ff
