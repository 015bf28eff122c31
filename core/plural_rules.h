#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/language.h"

namespace orvendel {

// A language's plural forms, as its catalogue's Plural-Forms header states
// them: how many a text has, and which of them a count takes. Written out
// here rather than read from the header, which is a C expression.
struct PluralRule {
    std::string_view Catalogue;  // as LanguageFacts::Catalogue
    std::size_t Forms;
    std::size_t (*FormOf)(std::uint64_t Count);
};

// A rule for every language the program speaks, English's included.
std::span<const PluralRule> PluralRules();

// Lang's rule; nullptr for a language that has none yet.
const PluralRule* PluralRuleOf(Language Lang);

}  // namespace orvendel
