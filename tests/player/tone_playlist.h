#pragma once
// The two committed tones (first.wav: 1.0 s of 440 Hz, second.wav: 1.5 s of 660 Hz) written as
// the default playlist "musica.m3u" of a program folder, for the tests that play for real.
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>

namespace melvora {

struct TonePlaylist {
  std::string first;
  std::string second;
};

// Empty paths when MELVORA_FIXTURES (set by the test build) is missing.
inline TonePlaylist WriteTonePlaylist(const QTemporaryDir& folder) {
  const char* fixtures = std::getenv("MELVORA_FIXTURES");
  if (fixtures == nullptr) return {};
  TonePlaylist tones{std::string(fixtures) + "/player/first.wav",
                     std::string(fixtures) + "/player/second.wav"};
  std::ofstream(folder.path().toStdString() + "/musica.m3u", std::ios::binary)
      << tones.first << "\r\n"
      << tones.second << "\r\n";
  return tones;
}

}  // namespace melvora
