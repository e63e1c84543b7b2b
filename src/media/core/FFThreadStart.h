#pragma once
// The first thing every thread of the engine and the player does.
//
// A new thread starts with the register state of the thread that created
// it. When that state has dirty upper halves of the AVX registers, the SSE
// code of the codecs pays a transition penalty on every instruction that
// follows; libavcodec's own worker threads inherit the state of the thread
// that opens the codec. Clearing it is one instruction and harmless when it
// is clean.
namespace ff {

// Clears the upper halves of the vector registers (vzeroupper) on x86-64
// processors with AVX; does nothing elsewhere. Called first on every thread
// the engine and the player create, and again just before a codec is
// opened, so that the codec's own threads start clean.
void ClearVectorState();

}  // namespace ff
