/*
 * Hands library loading to FFLibraries and otherwise answers as a decoder without a file: nothing
 * is open, the stream counts are 0, and opening, decoding or copying a picture fails. Failures go
 * through Fail, whose text LastErrorText returns.
 */
#include "FFDecoder.h"

#include "FFLibraries.h"

class TFFDecoderPrivate {};

TFFDecoder::TFFDecoder(QObject *parent) : QObject(parent) {}
TFFDecoder::~TFFDecoder() = default;
bool TFFDecoder::LoadLibraries(const QString &folder) { return FFLibraries::Load(folder, FLastError); }
bool TFFDecoder::LibrariesLoaded() const { return FFLibraries::Loaded(); }
bool TFFDecoder::OpenFile(const QString &) { return Fail(QStringLiteral("Not implemented yet.")); }
void TFFDecoder::CloseFile() {}
bool TFFDecoder::IsOpen() const { return false; }
QString TFFDecoder::SourceFileName() const { return {}; }
QString TFFDecoder::FileInfoText() const { return {}; }
TFileStreamInfo TFFDecoder::ReadFileInfo() const { return {}; }
int TFFDecoder::VideoStreamCount() const { return 0; }
int TFFDecoder::AudioStreamCount() const { return 0; }
bool TFFDecoder::DecodeNextPicture(int) { return Fail(QStringLiteral("No file open.")); }
bool TFFDecoder::CopyPictureTo(QImage &) { return Fail(QStringLiteral("No picture.")); }
// Minus one, since 0 can be a real timestamp.
int64_t TFFDecoder::PicturePTS() const { return -1; }
QString TFFDecoder::LastErrorText() const { return FLastError; }
// Returns false so that callers can record and report a failure in one statement.
bool TFFDecoder::Fail(const QString &text) const {
  FLastError = text;
  return false;
}
