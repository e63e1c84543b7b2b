#pragma once
// TFFDecoder: opens one media file, describes it and decodes its pictures
// one after another (thumbnails, the media information window).
//
// Threads: a decoder is used by one thread at a time (normally the
// user-interface thread); it raises no notifications.
#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

struct AVFormatContext;

// What ReadFileInfo tells about the open file.
struct TFileStreamInfo {
  int64_t Duration = -1;     // microseconds, -1 when the file gives none
  int64_t StartTime = 0;     // microseconds of the first timestamp
  int64_t FileSize = -1;     // bytes, -1 unknown
  int64_t BitRate = 0;       // bit/s, 0 unknown
  QString FormatName;        // container short name, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
  int VideoStreams = 0;
  int AudioStreams = 0;
  int SubtitleStreams = 0;
  int Width = 0;             // coded size of the default video stream, 0 without video
  int Height = 0;
  int Rotation = 0;          // clockwise degrees (0, 90, 180, 270) that show it upright
  double FrameRate = 0.0;    // of the default video stream, frames per second
  int SampleRate = 0;        // of the default audio stream, Hz
  int Channels = 0;
  // Bits of a sample of the default audio stream where the source keeps
  // whole-number samples (PCM, FLAC: 16, 24); 0 for other sound.
  int SampleBits = 0;
};

class TFFDecoderPrivate;

class TFFDecoder : public QObject {
  Q_OBJECT
 public:
  explicit TFFDecoder(QObject *parent = nullptr);
  ~TFFDecoder() override;

  // folder: the LibAV folder. False with LastErrorText on failure.
  bool LoadLibraries(const QString &folder);
  bool LibrariesLoaded() const;

  // Closes what is open and opens the file (any path, spaces and Chinese
  // characters included). False with LastErrorText when it is not media
  // (nothing is open then). Still pictures open as media with one picture.
  bool OpenFile(const QString &fileName);
  void CloseFile();
  bool IsOpen() const;

  QString SourceFileName() const;   // the path given to OpenFile; empty when none
  // Lines ending in "\r\n": "Format Name: ", "File Size: ", "Duration: ",
  // "Bit Rate: " and per stream "Stream #0:i: Video: codec, pixfmt, WxH, ..."
  // (or Audio:/Subtitle:/Data:). Empty when nothing is open.
  QString FileInfoText() const;
  TFileStreamInfo ReadFileInfo() const;
  int VideoStreamCount() const;
  int AudioStreamCount() const;

  // Decodes the next picture of the given video stream (an index among the
  // file's streams; -1: the default video stream). False with LastErrorText
  // at the end of the stream, without video, or on a decoding error. The
  // pictures are decoded with one thread: frame threads would only delay
  // the first picture, and a decoder is asked for a few at most.
  bool DecodeNextPicture(int streamIndex = -1);
  // Copies the picture last decoded into picture (24-bit RGB, the video's
  // size). False with LastErrorText when there is none.
  bool CopyPictureTo(QImage &picture);
  int64_t PicturePTS() const;       // microseconds of the last decoded picture, -1 none

  QString LastErrorText() const;

 private:
  // An encoder task takes over the open file when nothing has been read from
  // it since it was probed (TFFEncoder::AddTask with a decoder); the decoder
  // is closed then. Null, and the decoder unchanged, otherwise.
  friend class TEncodeTask;
  AVFormatContext *ReleaseUnreadInput();

  bool Fail(const QString &text) const;
  std::unique_ptr<TFFDecoderPrivate> d;
  mutable QString FLastError;
};
