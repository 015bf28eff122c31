#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvendel {

// Where a container's members go: before the first, between two, and before
// the closing bracket. The program's JSON is meant to be read by people too.
struct JsonLayout {
    std::string_view First;
    std::string_view Between;
    std::string_view Last;
};

// {"a": 1, "b": 2}
inline constexpr JsonLayout kJsonOneLine{"", ", ", ""};
// One member a line, unindented.
inline constexpr JsonLayout kJsonLines{"", ",\n", ""};
// One member a line, indented by two spaces, the brackets on lines of their own.
inline constexpr JsonLayout kJsonIndentedLines{"\n  ", ",\n  ", "\n"};

// Builds one JSON text, members in the order written. Strings are escaped as
// JsonString (app/text_escapes.h) says, so that the text stays valid UTF-8
// and shows nothing that could steer a terminal.
class JsonWriter {
public:
    JsonWriter& BeginObject(const JsonLayout& Layout = kJsonOneLine);
    JsonWriter& EndObject();
    JsonWriter& BeginArray(const JsonLayout& Layout = kJsonOneLine);
    JsonWriter& EndArray();

    // The name of the object member whose value comes next.
    JsonWriter& Key(std::string_view Name);

    JsonWriter& String(std::string_view Utf8);
    // Single-byte (Latin-1) characters, a header field's.
    JsonWriter& Latin1String(std::string_view Bytes);
    JsonWriter& StringOrNull(const std::optional<std::string>& Utf8);
    JsonWriter& Number(std::uint64_t Value);
    JsonWriter& Null();

    const std::string& Text() const { return Text_; }

private:
    struct Container {
        JsonLayout Layout;
        char Close;
        bool Empty = true;
    };

    JsonWriter& Begin(const JsonLayout& Layout, char Bracket, char Close);
    JsonWriter& End();
    JsonWriter& Put(std::string_view Json);
    void BeforeMember();

    std::string Text_;
    std::vector<Container> Open_;  // innermost last
    bool AfterKey_ = false;
};

}  // namespace orvendel
