#pragma once

#include <cstddef>
#include <span>
#include <string_view>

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

// Id's text in Lang with its places unfilled; empty where the catalogue has
// none, or has one for English words the table no longer holds.
std::string_view TranslatedTemplate(MessageId Id, Language Lang);

}  // namespace orvendel
