#include "platform/scenefile/SceneFileText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scenefile/SceneFileError.h"

namespace ragdash::platform::scenefile {
namespace {

// Deeper than this, a file is refused before anything is built: building walks the nesting on the
// stack, and real scenes stay under a dozen levels.
constexpr std::size_t kMaxJsonDepth = 128;

// Line and column of byte `offset` of `text`, for a place in text that is not JSON.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t end = std::min(offset, text.size());
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A JSON path too long to read whole keeps its first and last steps.
std::string ShortPath(const std::vector<std::string>& steps) {
  auto join = [&](std::size_t from, std::size_t to) {
    std::string path;
    for (std::size_t i = from; i < to; ++i)
      path += (i == 0 || steps[i].starts_with('[')) ? steps[i] : "." + steps[i];
    return path;
  };
  constexpr std::size_t kKeep = 4;
  if (steps.size() <= 3 * kKeep) return join(0, steps.size());
  std::string tail = join(steps.size() - kKeep, steps.size());
  return join(0, kKeep) + " ... " + (tail.starts_with('.') ? tail.substr(1) : tail);
}

// Builds the document like the library's own parser, and keeps the JSON path of the value being
// read, so that a number out of range or nesting too deep names its place.
class PlacedDomBuilder {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

  PlacedDomBuilder(Json& root, std::string_view text, const std::string& file) : dom_(root), text_(text), file_(file) {}

  bool null() { return Value(dom_.null()); }
  bool boolean(bool v) { return Value(dom_.boolean(v)); }
  bool number_integer(Json::number_integer_t v) { return Value(dom_.number_integer(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Value(dom_.number_unsigned(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return Value(dom_.number_float(v, s)); }
  bool string(Json::string_t& v) { return Value(dom_.string(v)); }
  bool binary(Json::binary_t& v) { return Value(dom_.binary(v)); }
  bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
  bool key(Json::string_t& k) {
    frames_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() { return Close(dom_.end_object()); }
  bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_array() { return Close(dom_.end_array()); }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    if (e.id == 406)  // a number the library cannot hold
      throw SceneFileError(file_, ShortPath(Steps()),
                           "the number " + token + " is out of range (" + LineAndColumn(text_, position) + ")");
    // Place a syntax fault by line and column; the library's own text follows its "...: ".
    std::size_t byte = position == 0 ? 0 : position - 1;
    if (const auto* parse = dynamic_cast<const nlohmann::detail::parse_error*>(&e)) byte = parse->byte == 0 ? 0 : parse->byte - 1;
    std::string message = e.what();
    std::string problem = message;
    if (auto at = message.find("parse error"); at != std::string::npos) {
      if (auto colon = message.find(": ", at); colon != std::string::npos) problem = message.substr(colon + 2);
    }
    throw SceneFileError(file_, LineAndColumn(text_, byte), "not valid JSON: " + problem);
  }

 private:
  struct Frame {
    bool array;
    std::size_t next = 0;  // an array's element being read
    std::string key;       // an object's value being read
  };

  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const Frame& f : frames_) steps.push_back(f.array ? "[" + std::to_string(f.next) + "]" : f.key);
    return steps;
  }
  bool Open(bool array) {
    if (frames_.size() >= kMaxJsonDepth)
      throw SceneFileError(file_, ShortPath(Steps()),
                           "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels of objects and arrays");
    frames_.push_back(Frame{array, 0, {}});
    return true;
  }
  bool Close(bool ok) {
    frames_.pop_back();
    return Value(ok);
  }
  // One value of the innermost container is complete.
  bool Value(bool ok) {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().next;
    return ok;
  }
  Dom dom_;
  std::string_view text_;
  const std::string& file_;
  std::vector<Frame> frames_;
};

}  // namespace

std::string Join(const std::vector<std::string>& items) {
  std::string joined;
  for (const auto& item : items) joined += (joined.empty() ? "" : ", ") + item;
  return joined.empty() ? "none" : joined;
}

std::string Key(const std::string& place, const std::string& key) { return place.empty() ? key : place + "." + key; }
std::string Index(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

// How a value reads in an error message.
std::string Kind(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + v.dump();
    case Json::value_t::string: {
      std::string text = v.get<std::string>();
      if (text.size() > 40) text = text.substr(0, 40) + "...";
      return "the text \"" + text + "\"";
    }
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unusable value";
  }
}

std::string ShortPlace(const std::string& place) {
  std::vector<std::string> steps;
  for (std::size_t from = 0; from <= place.size();) {
    std::size_t dot = std::min(place.find('.', from), place.size());
    steps.push_back(place.substr(from, dot - from));
    from = dot + 1;
  }
  return ShortPath(steps);
}

std::shared_ptr<const Document> ParseText(std::string_view text, const std::string& file) {
  auto doc = std::make_shared<Document>();
  doc->file = file;
  PlacedDomBuilder builder(doc->root, text, file);
  Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                  /*ignore_comments=*/true);
  return doc;
}

std::shared_ptr<const Document> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path)) throw SceneFileError(path, "", "the file cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SceneFileError(path, "", "the file cannot be read");
  return ParseText(text.str(), path);
}

// A name that can appear in a path and as a file name.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

}  // namespace ragdash::platform::scenefile
