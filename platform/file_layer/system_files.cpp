/*
 * Hands out one SystemFiles shared by every caller, made on first use.
 */
#include "file_layer/system_files.h"
#include "platform/system.h"

namespace platform {

FileLayer &systemFiles() {
  static file_layer::SystemFiles files;
  return files;
}

} // namespace platform
