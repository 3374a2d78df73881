#pragma once
// Media control service: the player's only way to play anything. A command text in, a result
// code out, and for queries a reply written into the caller's buffer.
//
// Contract (all calls on the user-interface thread):
//  - Keywords are case-insensitive; an operand may be double-quoted; the element name of a
//    device is the quoted path it was opened with.
//  - A reply is NUL-terminated and cut to replyLength characters (replyLength counts the NUL).
//    A failed command writes nothing into the reply buffer.
//  - Unknown or malformed commands return an error code and change nothing.
//  - A successful command that answers nothing writes the empty text; "open" answers the new
//    device's number.
//  - Positions and lengths are given in the device's time format. "frames" counts milliseconds
//    for every file (audio has no frames, and a video's frame rate is not a clock the player
//    could rely on), so a caller that switches
//    formats around its queries sees the same numbers; "status ... time format" still answers
//    "milliseconds" or "frames" as set.
//  - A device plays to its end (or the stop point of "play ... to n") and then stands there,
//    mode "stopped", position = that point; a "play" there plays nothing further.
//  - No command waits on the engine for long, whatever the sound server does: open returns
//    within 3 s, every other command within about a second. An engine that stops answering
//    leaves its device in mode "not ready": the commands that move it fail at once with
//    MCIERR_DEVICE_NOT_READY, and closing it does not wait for the engine.
// The command language itself is described in media_command.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace melvora::platform {

using MCIERROR = uint32_t;

// Result codes. The numbers never change: callers compare them, log them and look up their
// texts with mciErrorText.
constexpr MCIERROR MCI_NO_ERROR = 0;
constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 6;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr MCIERROR MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
constexpr MCIERROR MCIERR_DEVICE_OPEN = MCIERR_BASE + 9;
constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
constexpr MCIERROR MCIERR_MISSING_COMMAND_STRING = MCIERR_BASE + 11;
constexpr MCIERROR MCIERR_MISSING_STRING_ARGUMENT = MCIERR_BASE + 13;
constexpr MCIERROR MCIERR_BAD_INTEGER = MCIERR_BASE + 14;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
constexpr MCIERROR MCIERR_INTERNAL = MCIERR_BASE + 21;
constexpr MCIERROR MCIERR_CANNOT_USE_ALL = MCIERR_BASE + 23;
constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;
constexpr MCIERROR MCIERR_MISSING_DEVICE_NAME = MCIERR_BASE + 36;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = MCIERR_BASE + 37;
constexpr MCIERROR MCIERR_NO_CLOSING_QUOTE = MCIERR_BASE + 38;
constexpr MCIERROR MCIERR_DUPLICATE_FLAGS = MCIERR_BASE + 39;
constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;
constexpr MCIERROR MCIERR_EXTRA_CHARACTERS = MCIERR_BASE + 49;
constexpr MCIERROR MCIERR_FILE_READ = MCIERR_BASE + 92;

// Sends one command. callback is accepted and ignored: the service posts no notices. A
// command's work is done when the call returns (a play has started), and the player learns of
// a file's end by asking the device's mode.
MCIERROR mciSendStringA(const char* command, char* returnString, uint32_t returnLength,
                        void* callback = nullptr);
// The same with a counted text, for callers that build commands from names they did not write
// (playlist lines). A NUL byte anywhere in the text is refused with MCIERR_EXTRA_CHARACTERS:
// cut there, the text would be another command than the one built (a file named
// a.wav" notify<NUL>x would open a.wav with a keyword its name added).
MCIERROR mciSendStringA(std::string_view command, char* returnString, uint32_t returnLength,
                        void* callback = nullptr);

// A text for logs, for example "The specified file was not found.".
std::string mciErrorText(MCIERROR code);

class MediaEngine;  // media_engine.h

// The engine behind the service. The default is the libmpv engine; tests install the simulated
// one. Installing an engine first closes every open device (platform/core/backend_slot.h).
void setMediaEngine(std::shared_ptr<MediaEngine> engine);
std::shared_ptr<MediaEngine> mediaEngine();

// Closes every open device (as "close all"); used at orderly shutdown.
void closeAllMediaDevices();

// True when the device opened last is still open and plays without any sound output (no
// sound server was reachable when it opened): its clock runs, but nothing is heard.
bool mediaLastOpenedSoundless();

// The screen area (pixels) where an engine's own video window opens, for devices opened from
// now on: the window stands at the area's top-left corner and is shrunk to fit the area when
// larger. Empty for the engine's or the window manager's choice. The player sets the room
// beside itself, so a video never covers its list and buttons.
struct MediaVideoPlace {
  int x = 0, y = 0, width = 0, height = 0;
};
void setMediaVideoPlace(std::optional<MediaVideoPlace> place);
std::optional<MediaVideoPlace> mediaVideoPlace();

}  // namespace melvora::platform
