/*
 * Scans the raw arguments in two independent passes: one answers help or version requests with an
 * exit status, the other collects file names. Both treat the first "--" as the end of the options,
 * and neither changes argv.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace melvora {
namespace {

const char kHelp[] =
    "Uso: melvora [OPÇÃO] [--] [ARQUIVO...]\n"
    "Toca áudio e vídeo de uma lista de reprodução, grava a entrada da placa de som em\n"
    "arquivos WAV e mostra um osciloscópio.\n"
    "\n"
    "Os arquivos, pastas e listas de reprodução (.m3u) dados entram na lista de reprodução,\n"
    "e o primeiro deles toca. Com o Melvora já aberto, eles vão para a janela aberta.\n"
    "\n"
    "  -h, --help      mostra esta ajuda e sai\n"
    "  -v, --version   mostra a versão e sai\n"
    "  --              o que vem depois são arquivos, mesmo começando com \"-\"\n"
    "\n"
    "Um Melvora instalado guarda \"musica.m3u\" e a pasta \"Playlists\" em\n"
    "$XDG_DATA_HOME/melvora (normalmente ~/.local/share/melvora).\n";

}  // namespace

// The first match wins: "-v -h" prints only the version.
std::optional<int> AnswerCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) break;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(kHelp, stdout);
      // Flushing here brings out a failed write, such as to a full disk, while the exit status can
      // still report it.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0) {
      std::fputs("melvora " MELVORA_VERSION "\n", stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  return std::nullopt;
}

std::vector<std::string> FileArguments(int argc, char** argv) {
  std::vector<std::string> files;
  bool terminatorSeen = false;
  for (int i = 1; i < argc; ++i) {
    // Only the first "--" is dropped, so "a -- --" yields "a" and "--".
    if (!terminatorSeen && std::strcmp(argv[i], "--") == 0) {
      terminatorSeen = true;
      continue;
    }
    files.emplace_back(argv[i]);
  }
  return files;
}

}  // namespace melvora
