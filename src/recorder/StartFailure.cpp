#include "recorder/StartFailure.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "wavout/Encoder.h"

namespace melvora {
namespace {

// True when the folder of output exists and this process may create files in it.
bool FolderTakesFiles(const std::string& output) {
  std::filesystem::path folder = std::filesystem::path(output).parent_path();
  if (folder.empty()) folder = ".";
  return ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::string StartFailureReason(const StartRefusal& refusal, const std::string& output) {
  if (refusal.rateRefused) return "A taxa da amostra deve estar entre 1 e 96000 Hz.";
  if (refusal.encoderResult == kEncoderStreamError)
    return "O formato de saída não pode ser produzido com esta taxa e estes canais.";
  if (refusal.encoderResult != kEncoderFileError) return "O codificador recusou a gravação.";
  switch (refusal.fileError) {
    case ENOENT:
    case ENOTDIR: return "A pasta do arquivo não existe.";
    case EROFS: return "A pasta do arquivo é somente leitura.";
    case EACCES:
    case EPERM:
      if (std::error_code error; !std::filesystem::exists(output, error) && !FolderTakesFiles(output))
        return "A pasta do arquivo é somente leitura.";
      return "Permissão negada para gravar o arquivo.";
    case EISDIR: return "O caminho escolhido é uma pasta, não um arquivo.";
    case EINVAL: return "O caminho escolhido não é um arquivo comum (um pipe ou um dispositivo).";
    case ENOSPC:
    case EDQUOT: return "Não há espaço livre no disco.";
    case ENAMETOOLONG: return "O nome do arquivo é longo demais.";
    case 0: return "O arquivo não pôde ser criado.";
    default: return "O arquivo não pôde ser criado (erro " + std::to_string(refusal.fileError) + " do sistema).";
  }
}

}  // namespace melvora
