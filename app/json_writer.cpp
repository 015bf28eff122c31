#include "app/json_writer.h"

#include "app/text_escapes.h"

namespace orvendel {

void JsonWriter::BeforeMember() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (open_.empty()) return;
    Open& open = open_.back();
    text_ += open.Empty ? open.Layout.First : open.Layout.Between;
    open.Empty = false;
}

JsonWriter& JsonWriter::Begin(const JsonLayout& Layout, char Bracket, char Close) {
    BeforeMember();
    text_ += Bracket;
    open_.push_back({Layout, Close});
    return *this;
}

JsonWriter& JsonWriter::End() {
    text_ += open_.back().Layout.Last;
    text_ += open_.back().Close;
    open_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginObject(const JsonLayout& Layout) { return Begin(Layout, '{', '}'); }
JsonWriter& JsonWriter::EndObject() { return End(); }
JsonWriter& JsonWriter::BeginArray(const JsonLayout& Layout) { return Begin(Layout, '[', ']'); }
JsonWriter& JsonWriter::EndArray() { return End(); }

JsonWriter& JsonWriter::Key(std::string_view Name) {
    BeforeMember();
    text_ += JsonString(Name) + ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::Put(std::string_view Json) {
    BeforeMember();
    text_ += Json;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view Utf8) { return Put(JsonString(Utf8)); }
JsonWriter& JsonWriter::Latin1String(std::string_view Bytes) { return Put(JsonLatin1String(Bytes)); }
JsonWriter& JsonWriter::StringOrNull(const std::optional<std::string>& Utf8) { return Utf8 ? String(*Utf8) : Null(); }
JsonWriter& JsonWriter::Number(std::uint64_t Value) { return Put(std::to_string(Value)); }
JsonWriter& JsonWriter::Null() { return Put("null"); }

}  // namespace orvendel
