#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash::platform {

struct FieldInfo;

// A JSON data file (comments allowed) read into a described struct. Unlike a scene file, keys
// the struct does not describe are skipped: such a file also holds what only the asset scripts
// read. Numbers, texts, flags, enumerations by name or number, lists and records only.
class DataFile {
 public:
  // Empty when `path` read into `target`; otherwise what is wrong and where ("file: key.path:
  // why"). A failed read may leave `target` partly filled.
  template <typename T>
  static std::string Read(const std::string& path, T& target) {
    return Read(path, StructFields<T>::Get(), &target);
  }
  static std::string Read(const std::string& path, const std::vector<FieldInfo>& fields, void* target);
};

}  // namespace ragdash::platform
