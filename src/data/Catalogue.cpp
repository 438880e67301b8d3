/*
 * Reads the catalogue file over a freshly reset struct, so nothing from an earlier read survives.
 */
#include "data/Catalogue.h"

#include "platform/scenefile/DataFile.h"

namespace ragdash {

std::string Catalogue::Read(const std::string& assetsDir, Catalogue& out) {
  out = Catalogue{};
  return platform::DataFile::Read(PathIn(assetsDir), out);
}

}  // namespace ragdash
