#pragma once
// Why a recording could not start, in the words the recorder's message shows on its second
// line, below "Não poderia iniciar o codificador!". Plain C++, no Qt, so it is tested alone.
#include <cstdint>
#include <string>

namespace melvora {

// What refused the start: the rate (outside what the effects processor takes), or the
// encoder with its result code and, for a file that could not be made, the system's error
// number (EncoderWAV::FileError).
struct StartRefusal {
  bool rateRefused = false;
  int32_t encoderResult = 0;
  int fileError = 0;
};

// The reason in Portuguese, one sentence. output is the file that was to be written: a
// refused permission on a folder that takes no new files reads as a read-only folder.
std::string StartFailureReason(const StartRefusal& refusal, const std::string& output);

}  // namespace melvora
