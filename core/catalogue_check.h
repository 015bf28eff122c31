#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_catalogue.h"

namespace orvendel {

// What a catalogue's check found wrong in one of its texts, or in the
// catalogue as a whole (then Entry is empty).
struct CatalogueFault {
    std::string Entry;                // the msgctxt; the English, quoted, of an entry without one
    std::optional<std::size_t> Form;  // msgstr[N] of an entry with plural forms
    std::string Problem;              // what is wrong, with the words around it
};

// Checks every form of every translated text of the catalogue Language
// ("ru", as po/LINGUAS names it) against the language's glossary (the text of
// po/glossary/<Language>.tsv, nothing where it has none, which is a fault
// itself) and against every typography rule of that language.
std::vector<CatalogueFault> CheckCatalogue(std::string_view Language, std::span<const CatalogueEntry> Entries,
                                           std::optional<std::string_view> GlossaryText);

// "ru ImageSize msgstr[2]: ...", as the check prints it.
std::string DescribeFault(std::string_view Language, const CatalogueFault& Fault);

}  // namespace orvendel
