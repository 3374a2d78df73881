#pragma once
// The program's command line: melvora [--help | --version] [--] [FILE...]. Files, folders and
// playlists named join the playlist (OpenFiles.h). --help and --version are answered on
// standard output before any window or display is needed, so they work on a bare terminal.
#include <optional>
#include <string>
#include <vector>

namespace melvora {

// When argv asks for help or the version: writes the answer and returns the exit status;
// std::nullopt otherwise. Only arguments before a "--" are looked at.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// The files argv names once Qt has taken its own options out: every argument after the
// program's name, a first "--" left out.
std::vector<std::string> FileArguments(int argc, char** argv);

}  // namespace melvora
