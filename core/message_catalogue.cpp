#include "core/message_catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvendel {

namespace {

constexpr std::size_t kMessageCount = 0
#define ORVENDEL_MESSAGE(Id, English) +1
#define ORVENDEL_PLURAL(Id, Singular, Plural) +1
#include "core/message_table.inc"
#undef ORVENDEL_PLURAL
#undef ORVENDEL_MESSAGE
    ;

struct MessageKey {
    std::string_view Name;
    std::string_view English;
};

// A text with plural forms is keyed by its singular and its plural, a NUL
// between them, as msgfmt writes msgid and msgid_plural.
constexpr MessageKey kKeys[] = {
#define ORVENDEL_MESSAGE(Id, English) {#Id, English},
#define ORVENDEL_PLURAL(Id, Singular, Plural) {#Id, ORVENDEL_PLURAL_FORMS(Singular, Plural)},
#include "core/message_table.inc"
#undef ORVENDEL_PLURAL
#undef ORVENDEL_MESSAGE
};

// The strings of a .mo file: a header of 32-bit words (magic, revision,
// count, then where the original and the translated tables start), each
// table a row of (length, offset) pairs. Bounds are checked, so a damaged
// catalogue leaves its language in English rather than reading astray.
class MoFile {
public:
    explicit MoFile(std::span<const unsigned char> Bytes) : Bytes_(Bytes) {
        // Swapped_ is still false here, so the word is read as little-endian. A big-endian file's
        // magic then comes out as 0xde120495, which turns swapping on for every later Word. Fewer
        // than 4 bytes give no magic and leave the file invalid.
        const std::optional<std::uint32_t> magic = Word(0);
        Swapped_ = magic == 0xde120495u;
        Valid_ = magic == 0x950412deu || Swapped_;
    }

    std::uint32_t Count() const { return Valid_ ? Word(8).value_or(0) : 0; }
    std::optional<std::string_view> Original(std::uint32_t Index) const { return Entry(12, Index); }
    std::optional<std::string_view> Translated(std::uint32_t Index) const { return Entry(16, Index); }

private:
    std::optional<std::uint32_t> Word(std::size_t Offset) const {
        // The first test keeps the unsigned subtraction from wrapping. With 10 bytes, offset 6
        // leaves 4 and passes, while 7 leaves 3 and fails.
        if (Offset > Bytes_.size() || Bytes_.size() - Offset < 4) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int shift = Swapped_ ? 24 - 8 * i : 8 * i;
            value |= static_cast<std::uint32_t>(Bytes_[Offset + static_cast<std::size_t>(i)]) << shift;
        }
        return value;
    }

    std::optional<std::string_view> Entry(std::size_t TableWord, std::uint32_t Index) const {
        const std::optional<std::uint32_t> table = Word(TableWord);
        if (!table) return std::nullopt;
        // A row is 8 bytes, length first: with the table at 28, entry 2 has its length at 44 and
        // its offset at 48.
        const std::size_t row = std::size_t{*table} + std::size_t{Index} * 8;
        const std::optional<std::uint32_t> length = Word(row);
        const std::optional<std::uint32_t> offset = Word(row + 4);
        if (!length || !offset || *offset > Bytes_.size() || Bytes_.size() - *offset < *length) return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(Bytes_.data()) + *offset, *length);
    }

    std::span<const unsigned char> Bytes_;
    bool Swapped_ = false;
    bool Valid_ = false;
};

const std::unordered_map<std::string_view, std::size_t>& IndexOfName() {
    static const std::unordered_map<std::string_view, std::size_t> index = [] {
        std::unordered_map<std::string_view, std::size_t> made;
        for (std::size_t i = 0; i < kMessageCount; ++i) made.emplace(kKeys[i].Name, i);
        return made;
    }();
    return index;
}

std::vector<std::vector<std::string_view>> AllTexts() {
    // Every language starts with a full row of empty views, so one without a catalogue can still
    // be indexed by any message.
    std::vector<std::vector<std::string_view>> all(Languages().size(), std::vector<std::string_view>(kMessageCount));
    for (const CompiledCatalogue& compiled : CompiledCatalogues()) {
        for (const LanguageFacts& facts : Languages()) {
            if (facts.Catalogue != compiled.Name) continue;
            all[static_cast<std::size_t>(facts.Lang)] = CatalogueTemplates(compiled.Bytes);
        }
    }
    return all;
}

}  // namespace

std::vector<CatalogueEntry> CatalogueEntries(std::span<const unsigned char> Bytes) {
    const MoFile catalogue(Bytes);
    std::vector<CatalogueEntry> entries;
    for (std::uint32_t i = 0; i < catalogue.Count(); ++i) {
        const std::optional<std::string_view> key = catalogue.Original(i);
        const std::optional<std::string_view> text = catalogue.Translated(i);
        if (key && text) entries.push_back({*key, *text});
    }
    return entries;
}

// A message's entry is keyed "<identifier>\x04<English>", as gettext keys a
// text with its context; an entry for other English words is out of date.
std::vector<std::string_view> CatalogueTemplates(std::span<const unsigned char> Bytes) {
    const std::unordered_map<std::string_view, std::size_t>& indexOfName = IndexOfName();
    std::vector<std::string_view> texts(kMessageCount);
    for (const CatalogueEntry& entry : CatalogueEntries(Bytes)) {
        const std::size_t split = entry.Key.find('\x04');
        if (split == std::string_view::npos) continue;  // the desktop files' texts
        const auto found = indexOfName.find(entry.Key.substr(0, split));
        if (found == indexOfName.end() || kKeys[found->second].English != entry.Key.substr(split + 1)) continue;
        texts[found->second] = entry.Text;
    }
    return texts;
}

std::string_view TemplateForm(std::string_view Forms, std::size_t Index) {
    for (std::size_t form = 0; form < Index; ++form) {
        const std::size_t end = Forms.find('\0');
        if (end == std::string_view::npos) return {};
        Forms.remove_prefix(end + 1);
    }
    return Forms.substr(0, Forms.find('\0'));
}

std::string_view TranslatedTemplate(MessageId Id, Language Lang) {
    // Built once, even when threads race to the first call. An out-of-range language or message
    // makes at() throw.
    static const std::vector<std::vector<std::string_view>> all = AllTexts();
    return all.at(static_cast<std::size_t>(Lang)).at(static_cast<std::size_t>(Id));
}

}  // namespace orvendel
