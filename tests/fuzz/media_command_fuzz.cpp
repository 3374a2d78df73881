// Fuzz target: the media control service against the simulated engine.
//
// An input is up to 64 lines, each one command text sent through the counted channel the player
// uses ("advance N" moves the engine's clock instead, "close windows" closes the engine's own
// windows). Each command gets a reply buffer whose length depends on its place, from none to
// 128 characters. After every command:
//  - a reply is NUL-terminated within its length and nothing past the length is touched;
//  - a failed command wrote nothing and changed no device (mode, position, length, time format
//    of every open device, and the number of devices open);
//  - no device reports a position beyond its length;
//  - a command holding a NUL byte was refused.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/media/media_command.h"
#include "platform/media/media_control.h"
#include "platform/sim/media_engine_sim.h"

namespace {

using namespace melvora::platform;

constexpr std::size_t kMaxCommands = 64;
constexpr uint32_t kReplyLengths[] = {0, 1, 2, 5, 7, 30, 128};
constexpr std::size_t kGuard = 16;
constexpr char kFill = '\x5a';

// What one device answers to the four queries that read without moving it.
struct DeviceState {
  MCIERROR code = 0;
  std::string mode, position, length, format;
  bool operator==(const DeviceState&) const = default;
};

struct Snapshot {
  int open = 0;
  std::vector<DeviceState> devices;
  bool operator==(const Snapshot&) const = default;
};

std::string Query(const std::string& command, MCIERROR& code) {
  char reply[128];
  code = mciSendStringA(std::string_view(command), reply, sizeof reply);
  return code == MCI_NO_ERROR ? std::string(reply) : std::string();
}

bool Digits(const std::string& s) {
  return !s.empty() && s.size() <= 10 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads every device the input has opened. The names are those the service took at open; a
// name that no longer answers was closed and is dropped when prune is set.
Snapshot Take(const SimulatedMediaEngine& sim, std::vector<std::string>& names, bool prune) {
  Snapshot s;
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    const std::string op = "\"" + name + "\"";
    DeviceState d;
    d.mode = Query("status " + op + " mode", d.code);
    if (d.code == MCIERR_INVALID_DEVICE_NAME && prune) continue;
    kept.push_back(name);
    if (d.code == MCI_NO_ERROR) {
      MCIERROR c = 0;
      d.position = Query("status " + op + " position", c);
      FUZZ_CHECK(c == MCI_NO_ERROR && Digits(d.position), name + " position: " + d.position);
      d.length = Query("status " + op + " length", c);
      FUZZ_CHECK(c == MCI_NO_ERROR && Digits(d.length), name + " length: " + d.length);
      d.format = Query("status " + op + " time format", c);
      FUZZ_CHECK(c == MCI_NO_ERROR, name + " time format");
      FUZZ_CHECK(std::stoull(d.position) <= std::stoull(d.length),
                 name + ": position " + d.position + " beyond length " + d.length);
    }
    s.devices.push_back(d);
  }
  if (prune) names = kept;
  s.open = sim.openDevices();
  return s;
}

// The name later commands use for the device a successful open made.
void NoteOpen(std::string_view command, std::vector<std::string>& names) {
  MediaCommand c;
  if (parseMediaCommand(command, c) != MCI_NO_ERROR || c.verb != MediaVerb::Open) return;
  names.push_back(c.alias ? *c.alias : c.device);
}

std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char ch : text.substr(0, 200)) {
    if (ch >= 0x20 && ch < 0x7f) {
      out += static_cast<char>(ch);
    } else {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[ch >> 4];
      out += hex[ch & 15];
    }
  }
  return out;
}

void Run(std::string_view command, std::size_t index, SimulatedMediaEngine& sim,
         std::vector<std::string>& names) {
  const Snapshot before = Take(sim, names, true);
  const uint32_t length = kReplyLengths[index % std::size(kReplyLengths)];
  std::vector<char> reply(length + kGuard, kFill);
  // Length 0 comes with a null buffer on every other use, as the player sends its commands.
  char* buffer = length == 0 && index % 2 == 0 ? nullptr : reply.data();
  const MCIERROR code = mciSendStringA(command, buffer, length);
  const std::string what = "command " + std::to_string(index) + " \"" + Printable(command) +
                           "\" gave " + std::to_string(code);

  if (command.find('\0') != std::string_view::npos)
    FUZZ_CHECK(code != MCI_NO_ERROR, what + ": a text holding a NUL was taken");

  const std::size_t untouchedFrom = code == MCI_NO_ERROR && length > 0 ? length : 0;
  if (code == MCI_NO_ERROR && length > 0)
    FUZZ_CHECK(std::memchr(reply.data(), '\0', length) != nullptr,
               what + ": reply not NUL-terminated");
  for (std::size_t i = untouchedFrom; i < reply.size(); ++i)
    FUZZ_CHECK(reply[i] == kFill, what + ": byte " + std::to_string(i) + " of a " +
                                      std::to_string(length) + "-character reply written");

  if (code != MCI_NO_ERROR) {
    const Snapshot after = Take(sim, names, false);
    FUZZ_CHECK(after == before, what + ": a failed command changed a device");
    return;
  }
  NoteOpen(command, names);
  Take(sim, names, true);  // positions within lengths after the command too
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto sim = std::make_shared<SimulatedMediaEngine>();
  sim->addFile("/m/a.mp3", 205000);
  sim->addFile("/m/b b.wav", 3000);
  sim->addFile("/m/empty.wav", 0);
  sim->addInvalidFile("/m/bad.mp3");
  setMediaEngine(sim);  // closes whatever the previous input left open

  std::vector<std::string> names;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (std::size_t index = 0; index < kMaxCommands && start <= text.size(); ++index) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("advance ", 0) == 0) {
      int64_t ms = 0;
      for (char c : line.substr(8, 9))
        if (c >= '0' && c <= '9') ms = ms * 10 + (c - '0');
      sim->advance(ms);
    } else if (line == "close windows") {
      sim->closeWindows();
    } else {
      Run(line, index, *sim, names);
    }
  }
  setMediaEngine(nullptr);
  return 0;
}
