/*
 * Builds a profile in memory with one video and one audio codec entry, varying only in frame size
 * and video bitrate; the caller owns the result.
 */
#include "ListTestProfile.h"

std::unique_ptr<TProfile> MakeMpeg4Profile(const QString &size, const QString &videoBitrate) {
  auto profile = std::make_unique<TProfile>();
  profile->Name = QStringLiteral("TEST");
  profile->FullName = QStringLiteral("测试 MPEG-4");
  profile->ExtName = QStringLiteral("avi");
  // The defaults repeat the Name of the entries added below, "MPEG4" and "MP3", not their Codec,
  // "mpeg4" and "libmp3lame".
  profile->VCodecDefault = QStringLiteral("MPEG4");
  profile->ACodecDefault = QStringLiteral("MP3");
  auto v = std::make_unique<TVideoCodc>();
  v->Name = QStringLiteral("MPEG4");
  v->Codec = QStringLiteral("mpeg4");
  v->Size = size;
  v->Bitrate = videoBitrate;
  v->FrameRate = QStringLiteral("25");
  profile->VideoCodecs.push_back(std::move(v));
  auto a = std::make_unique<TAudioCodc>();
  a->Name = QStringLiteral("MP3");
  a->Codec = QStringLiteral("libmp3lame");
  a->Bitrate = QStringLiteral("128K");
  a->SampleRate = QStringLiteral("44100");
  a->Channels = QStringLiteral("2");
  profile->AudioCodecs.push_back(std::move(a));
  return profile;
}
