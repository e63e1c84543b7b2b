#pragma once
// The FFmpeg libraries are linked; loading them means checking that the
// libraries found at run time match the versions the program was built
// against and that every codec, muxer and filter the program needs is there.
// Until that has succeeded in the process, media operations fail with the
// not-loaded texts. Thread-safe.
#include <QString>

namespace FFLibraries {

// folder is the LibAV folder (kept for the interface; the libraries are linked).
bool Load(const QString &folder, QString &errorText);
bool Loaded();
// "LibAVCodec not loaded." and its kin, for the first library not loaded.
QString NotLoadedText();

}  // namespace FFLibraries
