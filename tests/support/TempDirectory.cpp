/*
 * Claims a unique directory with mkdtemp and deletes its tree on destruction.
 */
#include "support/TempDirectory.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace ragdash::test {

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ragdash-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
  path_ = pattern;
}

TempDirectory::~TempDirectory() {
  // With an error_code, a failed removal does not throw from the destructor.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace ragdash::test
