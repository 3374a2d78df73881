#include "platform/media/media_command.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/text.h"

namespace melvora::platform {

namespace {

// A word of the command text, viewed in place: the text outlives the parse.
struct Word {
  std::string_view text;
  bool quoted = false;
};

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A keyword is always a bare word: a quoted "from" is an operand, never the keyword.
bool isKeyword(const Word& w, std::string_view keyword) {
  return !w.quoted && equalsIgnoringCase(w.text, keyword);
}

MCIERROR splitWords(std::string_view text, std::vector<Word>& words) {
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    if (i == text.size()) return MCI_NO_ERROR;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return MCIERR_NO_CLOSING_QUOTE;
      // "a"b" would otherwise read as a path holding a quote.
      if (close + 1 < text.size() && !isSeparator(text[close + 1])) return MCIERR_EXTRA_CHARACTERS;
      words.push_back({text.substr(i + 1, close - i - 1), true});
      i = close + 1;
    } else {
      std::size_t end = i;
      while (end < text.size() && !isSeparator(text[end])) {
        if (text[end] == '"') return MCIERR_EXTRA_CHARACTERS;
        ++end;
      }
      words.push_back({text.substr(i, end - i), false});
      i = end;
    }
  }
}

MCIERROR parseNumber(const Word& w, uint32_t& value) {
  if (w.text.empty() || w.text.size() > 10) return MCIERR_BAD_INTEGER;
  uint64_t v = 0;
  for (char c : w.text) {
    if (c < '0' || c > '9') return MCIERR_BAD_INTEGER;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > UINT32_MAX) return MCIERR_BAD_INTEGER;
  value = static_cast<uint32_t>(v);
  return MCI_NO_ERROR;
}

struct VerbName {
  std::string_view name;
  MediaVerb verb;
};

constexpr std::array<VerbName, 9> kVerbs{{{"open", MediaVerb::Open},
                                          {"close", MediaVerb::Close},
                                          {"play", MediaVerb::Play},
                                          {"stop", MediaVerb::Stop},
                                          {"pause", MediaVerb::Pause},
                                          {"resume", MediaVerb::Resume},
                                          {"seek", MediaVerb::Seek},
                                          {"set", MediaVerb::Set},
                                          {"status", MediaVerb::Status}}};

// Device types a caller may name with "open ... type". The engine picks the decoder from the
// file itself, so the type only has to be one a media file can have.
constexpr std::array<std::string_view, 5> kDeviceTypes{"waveaudio", "mpegvideo", "avivideo",
                                                       "digitalvideo", "sequencer"};

// Reads the flags after the device name. i is the index of the word being read.
class FlagReader {
 public:
  FlagReader(const std::vector<Word>& words, MediaCommand& cmd) : words_(words), cmd_(cmd) {}

  MCIERROR read() {
    for (i_ = 2; i_ < words_.size();) {
      const Word& w = words_[i_];
      if (w.quoted) return MCIERR_UNRECOGNIZED_KEYWORD;
      const std::string key = toLowerAscii(w.text);
      if (std::find(seen_.begin(), seen_.begin() + seenCount_, key) != seen_.begin() + seenCount_)
        return MCIERR_DUPLICATE_FLAGS;
      if (seenCount_ == seen_.size()) return MCIERR_EXTRA_CHARACTERS;
      seen_[seenCount_++] = key;
      ++i_;
      if (key == "notify") continue;  // completion messages are never sent: nothing to do
      if (key == "wait") {
        // Every command here completes before it returns, except play, which would block the
        // caller for the whole file; refusing is honest where ignoring it would not be.
        if (cmd_.verb == MediaVerb::Play) return MCIERR_UNSUPPORTED_FUNCTION;
        continue;
      }
      const MCIERROR e = readVerbFlag(key);
      if (e != MCI_NO_ERROR) return e;
    }
    return finish();
  }

 private:
  const Word* next() { return i_ < words_.size() ? &words_[i_++] : nullptr; }

  // The value after a keyword (an alias, a type, a number). It is always a bare word: only the
  // device name may be quoted. A path holding quotes, put between quotes by its caller, can
  // then never read as a name followed by keywords (a file named  x" alias "y  would otherwise
  // open x).
  MCIERROR value(const Word*& w, MCIERROR missing) {
    w = next();
    if (!w) return missing;
    return w->quoted ? MCIERR_EXTRA_CHARACTERS : MCI_NO_ERROR;
  }

  // The "format" of "time format", which set and status both name.
  MCIERROR readFormatWord() {
    const Word* f = next();
    if (!f) return MCIERR_MISSING_PARAMETER;
    return isKeyword(*f, "format") ? MCI_NO_ERROR : MCIERR_UNRECOGNIZED_KEYWORD;
  }

  MCIERROR readVerbFlag(const std::string& key) {
    switch (cmd_.verb) {
      case MediaVerb::Open:
        if (key == "alias") {
          const Word* a = nullptr;
          const MCIERROR e = value(a, MCIERR_MISSING_STRING_ARGUMENT);
          if (e != MCI_NO_ERROR) return e;
          cmd_.alias = std::string(a->text);
          return MCI_NO_ERROR;
        }
        if (key == "type") {
          const Word* t = nullptr;
          const MCIERROR e = value(t, MCIERR_MISSING_STRING_ARGUMENT);
          if (e != MCI_NO_ERROR) return e;
          const std::string type = toLowerAscii(t->text);
          for (std::string_view known : kDeviceTypes)
            if (type == known) {
              cmd_.type = type;
              return MCI_NO_ERROR;
            }
          return MCIERR_INVALID_DEVICE_NAME;
        }
        if (key == "shareable") return MCI_NO_ERROR;
        return MCIERR_UNRECOGNIZED_KEYWORD;
      case MediaVerb::Play:
        if (key == "from" || key == "to") {
          const Word* n = nullptr;
          MCIERROR e = value(n, MCIERR_MISSING_PARAMETER);
          if (e != MCI_NO_ERROR) return e;
          uint32_t v = 0;
          e = parseNumber(*n, v);
          if (e != MCI_NO_ERROR) return e;
          (key == "from" ? cmd_.from : cmd_.to) = v;
          return MCI_NO_ERROR;
        }
        return MCIERR_UNRECOGNIZED_KEYWORD;
      case MediaVerb::Seek:
        if (key == "to") {
          const Word* n = nullptr;
          const MCIERROR e = value(n, MCIERR_MISSING_PARAMETER);
          if (e != MCI_NO_ERROR) return e;
          if (isKeyword(*n, "start")) {
            cmd_.seekTarget = MediaSeekTarget::Start;
          } else if (isKeyword(*n, "end")) {
            cmd_.seekTarget = MediaSeekTarget::End;
          } else {
            const MCIERROR e = parseNumber(*n, cmd_.seekPosition);
            if (e != MCI_NO_ERROR) return e;
            cmd_.seekTarget = MediaSeekTarget::Position;
          }
          return MCI_NO_ERROR;
        }
        return MCIERR_UNRECOGNIZED_KEYWORD;
      case MediaVerb::Set:
        if (key == "time") {
          const MCIERROR e = readFormatWord();
          if (e != MCI_NO_ERROR) return e;
          const Word* v = next();
          if (!v) return MCIERR_MISSING_PARAMETER;
          if (isKeyword(*v, "milliseconds") || isKeyword(*v, "ms")) {
            cmd_.timeFormat = MediaTimeFormat::Milliseconds;
          } else if (isKeyword(*v, "frames")) {
            cmd_.timeFormat = MediaTimeFormat::Frames;
          } else {
            return MCIERR_BAD_TIME_FORMAT;
          }
          return MCI_NO_ERROR;
        }
        return MCIERR_UNRECOGNIZED_KEYWORD;
      case MediaVerb::Status: {
        std::optional<MediaStatusItem> item;
        if (key == "position") item = MediaStatusItem::Position;
        if (key == "length") item = MediaStatusItem::Length;
        if (key == "mode") item = MediaStatusItem::Mode;
        if (key == "ready") item = MediaStatusItem::Ready;
        if (key == "time") {
          const MCIERROR e = readFormatWord();
          if (e != MCI_NO_ERROR) return e;
          item = MediaStatusItem::TimeFormat;
        }
        if (!item) return MCIERR_UNRECOGNIZED_KEYWORD;
        if (cmd_.statusItem) return MCIERR_FLAGS_NOT_COMPATIBLE;
        cmd_.statusItem = item;
        return MCI_NO_ERROR;
      }
      case MediaVerb::Close:
      case MediaVerb::Stop:
      case MediaVerb::Pause:
      case MediaVerb::Resume:
        return MCIERR_UNRECOGNIZED_KEYWORD;
    }
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }

  // Checks that what a verb needs was given.
  MCIERROR finish() {
    switch (cmd_.verb) {
      case MediaVerb::Seek:
        return cmd_.seekTarget == MediaSeekTarget::None ? MCIERR_MISSING_PARAMETER : MCI_NO_ERROR;
      case MediaVerb::Set:
        return cmd_.timeFormat ? MCI_NO_ERROR : MCIERR_MISSING_PARAMETER;
      case MediaVerb::Status:
        return cmd_.statusItem ? MCI_NO_ERROR : MCIERR_MISSING_PARAMETER;
      default:
        return MCI_NO_ERROR;
    }
  }

  const std::vector<Word>& words_;
  MediaCommand& cmd_;
  std::size_t i_ = 2;
  // The flags read so far. Every verb knows fewer flags than this, and an unknown one ends the
  // reading, so a command that fills it repeats a flag. Kept in place: the position tick sends
  // a few of these commands every 10 ms.
  std::array<std::string, 16> seen_;
  std::size_t seenCount_ = 0;
};

}  // namespace

MCIERROR parseMediaCommand(std::string_view text, MediaCommand& out) {
  if (text.find('\0') != std::string_view::npos) return MCIERR_EXTRA_CHARACTERS;
  std::vector<Word> words;
  words.reserve(10);  // a well-formed command has at most 9 words: one allocation per command
  const MCIERROR split = splitWords(text, words);
  if (split != MCI_NO_ERROR) return split;
  if (words.empty()) return MCIERR_MISSING_COMMAND_STRING;

  out = MediaCommand{};
  bool known = false;
  if (!words[0].quoted)
    for (const VerbName& v : kVerbs)
      if (equalsIgnoringCase(words[0].text, v.name)) {
        out.verb = v.verb;
        known = true;
      }
  if (!known) return MCIERR_UNRECOGNIZED_COMMAND;

  if (words.size() < 2) return MCIERR_MISSING_DEVICE_NAME;
  const Word& name = words[1];
  if (isKeyword(name, "all")) {
    if (out.verb != MediaVerb::Close) return MCIERR_CANNOT_USE_ALL;
    out.all = true;
  } else {
    if (out.verb == MediaVerb::Open && name.text.empty()) return MCIERR_MISSING_DEVICE_NAME;
    out.device = std::string(name.text);
  }

  FlagReader reader(words, out);
  return reader.read();
}

}  // namespace melvora::platform
