#pragma once

// A scene file's JSON text: parsed with the place of every fault (line and column, or the path of
// the value), and the words the loader's messages use for places and values.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ragdash::platform::scenefile {

using Json = nlohmann::ordered_json;

// One parsed file; never changed after parsing, so pointers into `root` stay valid.
struct Document {
  std::string file;
  Json root;
};

// Parses `text` read from `file`; throws SceneFileError naming the place of a fault.
std::shared_ptr<const Document> ParseText(std::string_view text, const std::string& file);
std::shared_ptr<const Document> ReadFile(const std::string& path);

// "a, b, c" (or "none"), a key's and an element's place under `place`, how a value reads in an
// error message, and a place too long to read whole cut to its first and last steps.
std::string Join(const std::vector<std::string>& items);
std::string Key(const std::string& place, const std::string& key);
std::string Index(const std::string& place, std::size_t i);
std::string Kind(const Json& v);
std::string ShortPlace(const std::string& place);
// A name that can appear in a path and as a file name.
bool IsPlainName(const std::string& name);

}  // namespace ragdash::platform::scenefile
