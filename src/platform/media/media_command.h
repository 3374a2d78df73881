#pragma once
// The command language of the media control service, parsed into a plain record. Parsing
// looks at the text only (no device table, no engine), so a text that fails here has changed
// nothing.
//
// Grammar (keywords case-insensitive, words separated by spaces or tabs):
//   open <element> [alias <name>] [type <device type>] [shareable] [wait] [notify]
//   close <device>|all [wait] [notify]
//   play <device> [from <n>] [to <n>] [notify]
//   stop|pause|resume <device> [wait] [notify]
//   seek <device> to <n>|start|end [wait] [notify]
//   set <device> time format milliseconds|ms|frames [wait] [notify]
//   status <device> position|length|mode|ready|time format [wait] [notify]
// The device name may be double-quoted ("/music/a b.mp3"); the quotes are not part of it.
// Every other word is bare: a quoted keyword is unrecognized and a quoted value (alias, type,
// number) is malformed. A quote inside a bare word, or a closing quote followed by anything but
// a separator, makes the text malformed too. Together these refuse every operand made by
// putting quotes around a path that holds a double quote. A NUL byte anywhere makes the text
// malformed as well, so a path holding one cannot be an operand either. <n> is a decimal number in the
// device's time format, 0 to 4294967295.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/media_control.h"

namespace melvora::platform {

enum class MediaVerb { Open, Close, Play, Stop, Pause, Resume, Seek, Set, Status };

enum class MediaTimeFormat { Milliseconds, Frames };

enum class MediaStatusItem { Position, Length, Mode, Ready, TimeFormat };

enum class MediaSeekTarget { None, Start, End, Position };

struct MediaCommand {
  MediaVerb verb = MediaVerb::Open;
  // open: the element name (the file); every other verb: the device name. Empty for "all".
  std::string device;
  bool all = false;                  // close all
  std::optional<std::string> alias;  // open
  std::optional<std::string> type;   // open, lower-cased
  std::optional<uint32_t> from;      // play, in the device's time format
  std::optional<uint32_t> to;        // play
  MediaSeekTarget seekTarget = MediaSeekTarget::None;
  uint32_t seekPosition = 0;                  // seek to <n>
  std::optional<MediaTimeFormat> timeFormat;  // set
  std::optional<MediaStatusItem> statusItem;  // status
};

// Parses one command text. Returns MCI_NO_ERROR and fills out, or an error code and leaves out
// in an unspecified state.
MCIERROR parseMediaCommand(std::string_view text, MediaCommand& out);

}  // namespace melvora::platform
