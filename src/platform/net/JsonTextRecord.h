#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace ragdash::platform {

// The text fields of one JSON object, matched by exact, case-sensitive key. A value that is
// not a JSON string reads as empty, like a missing key; text that is not one JSON object
// parses to a record that is "not JSON". Parsing never throws.
//
//   struct Doc { std::string title; std::string id; };
//   auto record = JsonTextRecord::Parse(text);
//   if (!record.IsJson()) return;
//   Doc doc;
//   record.Fill(doc, {{"Title", &Doc::title}, {"Id", &Doc::id}});
class JsonTextRecord {
 public:
  template <typename Record>
  struct Field {
    std::string_view key;
    std::string Record::*member;
  };

  static JsonTextRecord Parse(std::string_view text);

  bool IsJson() const { return isJson_; }
  // Why the text is not JSON ("not JSON: ..."); empty when it is.
  const std::string& Error() const { return error_; }

  // The string value under key; empty when the key is missing or its value is not a string.
  const std::string& Text(std::string_view key) const;
  // The key is present with a string value.
  bool Has(std::string_view key) const;

  // Characters (UTF-8 code points) in text.
  static std::size_t CharCount(std::string_view text);
  // The first maxChars characters of text, never cutting one in half.
  static std::string_view FirstChars(std::string_view text, std::size_t maxChars);

  // Sets each named member to the text under its key (empty when missing or not a string).
  template <typename Record>
  void Fill(Record& record, std::initializer_list<Field<Record>> fields) const {
    for (const Field<Record>& field : fields) record.*(field.member) = Text(field.key);
  }

 private:
  bool isJson_ = false;
  std::string error_;
  std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace ragdash::platform
