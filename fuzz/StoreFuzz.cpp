// The saved game opened on a fuzzed prefs.sqlite3: read, written, closed. A file that is not a
// store must be moved aside, never crash the game or lose the next write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzQuiet.h"
#include "platform/storage/SqlitePreferencesStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ragdash::platform;
  namespace fs = std::filesystem;
  ragdash::fuzz::QuietLog();
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "ragdash-store-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) fs::remove_all(entry.path(), error);
  {
    std::ofstream file(dir / std::string(SqlitePreferencesStore::fileName), std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    SqlitePreferencesStore store(dir);
    (void)store.GetInt("MONEY", 0);
    (void)store.GetText("RACE_NAME", "");
    store.SetInt("MONEY", 7);
    store.SetText("RACE_NAME", "Harbour");
    store.Flush();
    if (store.GetInt("MONEY", 0) != 7) std::abort();  // the write just made reads back
  }
  return 0;
}
