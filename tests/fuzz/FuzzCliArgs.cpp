// vconv-cli's command line over hostile bytes: the bytes split at NUL into
// arguments, parsed with the form checks of every option (trim, crop,
// watermark, font, jobs), then the value choices are resolved against a
// small catalog profile as the batch does.
#include "EntyAudioCodc.h"
#include "EntyMediaInfo.h"
#include "EntyProfile.h"
#include "EntyVideoCodc.h"
#include "UnitCliArgs.h"
#include "UnitCliValues.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const TProfile &SampleProfile() {
  static const std::unique_ptr<TProfile> profile = [] {
    auto p = std::make_unique<TProfile>();
    p->UniqueId = QStringLiteral("cli-mp4");
    p->Name = QStringLiteral("MP4");
    p->SetExtNameItems(QStringLiteral("mp4, mkv"));
    p->ExtName = QStringLiteral("mp4");
    auto v = std::make_unique<TVideoCodc>();
    v->Name = QStringLiteral("H264");
    v->Codec = QStringLiteral("libx264");
    v->SetSizeItems(QStringLiteral("320x240,\"原始 大小\""), QStringLiteral("320x240,ignore_me"));
    v->SetBitrateItems(QStringLiteral("200K,500K"));
    v->SetFrameRateItems(QStringLiteral("25,30"), QStringLiteral("25,30"));
    v->SetZoomItems(QStringLiteral("a,b,c"), QStringLiteral("stretch,letterbox,crop"));
    p->VideoCodecs.push_back(std::move(v));
    p->VCodecDefault = QStringLiteral("H264");
    auto a = std::make_unique<TAudioCodc>();
    a->Name = QStringLiteral("AAC");
    a->Codec = QStringLiteral("aac");
    a->SetBitrateItems(QStringLiteral("64K,128K"));
    a->SetSampleRateItems(QStringLiteral("22050,44100"));
    a->SetChannelsItems(QStringLiteral("mono,stereo"), QStringLiteral("1,2"));
    p->AudioCodecs.push_back(std::move(a));
    p->ACodecDefault = QStringLiteral("AAC");
    return p;
  }();
  return *profile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  QStringList arguments;
  for (const QByteArray &part : bytes.split('\0')) arguments << QString::fromUtf8(part);
  TCliOptions options;
  QString error;
  if (!ParseCommandLine(arguments, options, error)) return 0;
  TCliChoices choices;
  if (!ResolveChoices(SampleProfile(), options, choices, error)) return 0;
  TMediaInfo item;
  ApplyChoices(choices, item);
  return 0;
}
