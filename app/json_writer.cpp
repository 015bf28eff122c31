/*
 * Appends JSON to one string while a stack of open containers supplies the separators and closing
 * brackets. Keys, values and opening brackets pass through BeforeMember first. Calls must nest,
 * and inside an object a Key has to precede each value.
 */
#include "app/json_writer.h"

#include "app/text_escapes.h"

namespace orvendel {

// A value straight after its key gets no separator, since the key already took it; nor does a
// value outside any container.
void JsonWriter::BeforeMember() {
    if (AfterKey_) {
        AfterKey_ = false;
        return;
    }
    if (Open_.empty()) return;
    Container& open = Open_.back();
    Text_ += open.Empty ? open.Layout.First : open.Layout.Between;
    open.Empty = false;
}

JsonWriter& JsonWriter::Begin(const JsonLayout& Layout, char Bracket, char Close) {
    // Must precede the push: the separator belongs to the enclosing container, not the new one.
    BeforeMember();
    Text_ += Bracket;
    Open_.push_back({Layout, Close});
    return *this;
}

JsonWriter& JsonWriter::End() {
    // Needs an open container. Last is written even for an empty one.
    Text_ += Open_.back().Layout.Last;
    Text_ += Open_.back().Close;
    Open_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginObject(const JsonLayout& Layout) { return Begin(Layout, '{', '}'); }
JsonWriter& JsonWriter::EndObject() { return End(); }
JsonWriter& JsonWriter::BeginArray(const JsonLayout& Layout) { return Begin(Layout, '[', ']'); }
JsonWriter& JsonWriter::EndArray() { return End(); }

JsonWriter& JsonWriter::Key(std::string_view Name) {
    BeforeMember();
    Text_ += JsonString(Name) + ": ";
    AfterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::Put(std::string_view Json) {
    BeforeMember();
    Text_ += Json;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view Utf8) { return Put(JsonString(Utf8)); }
JsonWriter& JsonWriter::Latin1String(std::string_view Bytes) { return Put(JsonLatin1String(Bytes)); }
JsonWriter& JsonWriter::StringOrNull(const std::optional<std::string>& Utf8) { return Utf8 ? String(*Utf8) : Null(); }
JsonWriter& JsonWriter::Number(std::uint64_t Value) { return Put(std::to_string(Value)); }
JsonWriter& JsonWriter::Null() { return Put("null"); }

}  // namespace orvendel
