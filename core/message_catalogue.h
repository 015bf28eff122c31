#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "core/language.h"
#include "core/message.h"

namespace orvendel {

// A language's catalogue as msgfmt compiles it (a .mo file), built in.
struct CompiledCatalogue {
    std::string_view Name;  // as LanguageFacts::Catalogue
    std::span<const unsigned char> Bytes;
};

// Every catalogue the build compiled from po/; made at build time.
std::span<const CompiledCatalogue> CompiledCatalogues();

// An entry of a compiled catalogue as it stands: its key ("<msgctxt>\x04" when
// it has one, then msgid, and "\0<msgid_plural>" for plural forms) and its
// text (every form, separated by NULs). The header's key is empty.
struct CatalogueEntry {
    std::string_view Key;
    std::string_view Text;
};

// Every entry of a compiled catalogue, in its order; none of a damaged one.
std::vector<CatalogueEntry> CatalogueEntries(std::span<const unsigned char> Bytes);

// The texts a compiled catalogue holds, indexed by MessageId: empty where it
// has none, or has one for English words the table no longer holds (a
// catalogue not brought into step after an English text changed). A text
// with plural forms holds them all, separated by NULs (see TemplateForm).
std::vector<std::string_view> CatalogueTemplates(std::span<const unsigned char> Bytes);

// Id's text in Lang with its places unfilled; empty where the catalogue has
// none, or has one for English words the table no longer holds.
std::string_view TranslatedTemplate(MessageId Id, Language Lang);

// Form Index of a text that holds its forms separated by NULs (a text
// without plural forms has one); empty where it has no such form.
std::string_view TemplateForm(std::string_view Forms, std::size_t Index);

}  // namespace orvendel
