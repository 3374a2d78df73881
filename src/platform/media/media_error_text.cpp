// Texts of the media control service's result codes, for logs.
#include <string>

#include "platform/media/media_control.h"

namespace melvora::platform {

// Each code maps to one fixed English sentence through the switch, with no state or lookup table,
// so the result is a fresh string the caller owns. Two constants with the same value would not
// compile as case labels here, so every code listed must stay distinct.
std::string mciErrorText(MCIERROR code) {
  switch (code) {
    case MCI_NO_ERROR:
      return "The command completed.";
    case MCIERR_INVALID_DEVICE_ID:
      return "The device identifier is not valid.";
    case MCIERR_UNRECOGNIZED_KEYWORD:
      return "The command holds a keyword that is not recognized.";
    case MCIERR_UNRECOGNIZED_COMMAND:
      return "The command is not recognized.";
    case MCIERR_HARDWARE:
      return "The media device reported a failure.";
    case MCIERR_INVALID_DEVICE_NAME:
      return "The device is not open or the device name is not valid.";
    case MCIERR_OUT_OF_MEMORY:
      return "There is not enough memory for this command.";
    case MCIERR_DEVICE_OPEN:
      return "The device name is already in use; open the file under an alias.";
    case MCIERR_CANNOT_LOAD_DRIVER:
      return "The media engine could not be started.";
    case MCIERR_MISSING_COMMAND_STRING:
      return "No command was given.";
    case MCIERR_MISSING_STRING_ARGUMENT:
      return "A keyword of the command needs a text after it.";
    case MCIERR_BAD_INTEGER:
      return "A number in the command is not a valid whole number.";
    case MCIERR_MISSING_PARAMETER:
      return "The command needs a parameter that is missing.";
    case MCIERR_UNSUPPORTED_FUNCTION:
      return "The device does not support this command.";
    case MCIERR_FILE_NOT_FOUND:
      return "The specified file was not found.";
    case MCIERR_DEVICE_NOT_READY:
      return "The device is not ready.";
    case MCIERR_INTERNAL:
      return "An internal error occurred in the media control service.";
    case MCIERR_CANNOT_USE_ALL:
      return "The name \"all\" cannot be used with this command.";
    case MCIERR_OUTOFRANGE:
      return "The value is beyond the range the device accepts.";
    case MCIERR_FLAGS_NOT_COMPATIBLE:
      return "The command holds parameters that exclude each other.";
    case MCIERR_DUPLICATE_ALIAS:
      return "The alias is already in use.";
    case MCIERR_MISSING_DEVICE_NAME:
      return "No device name was given.";
    case MCIERR_BAD_TIME_FORMAT:
      return "The time format is not valid.";
    case MCIERR_NO_CLOSING_QUOTE:
      return "A quoted text in the command has no closing quote.";
    case MCIERR_DUPLICATE_FLAGS:
      return "A keyword appears twice in the command.";
    // A directory, pipe or device node gets this code too: resolveLocalMediaFile returns it when
    // the path exists but is not a regular file.
    case MCIERR_INVALID_FILE:
      return "The file cannot be played: it may be damaged or of an unknown format.";
    case MCIERR_EXTRA_CHARACTERS:
      return "The command holds characters where none may stand (a quote or a NUL byte inside a name?).";
    // Comes from resolveLocalMediaFile when stat fails with EACCES, or when open fails with
    // anything but ENOENT.
    case MCIERR_FILE_READ:
      return "The file could not be read.";
    // A code without a case still gives a usable log line, because its number is kept: 9999 would
    // read "Unknown media control error 9999."
    default:
      return "Unknown media control error " + std::to_string(code) + ".";
  }
}

}  // namespace melvora::platform
