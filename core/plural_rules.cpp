#include "core/plural_rules.h"

namespace orvendel {

namespace {

// nplurals=2; plural=(n != 1);
constexpr std::size_t OneApart(std::uint64_t N) { return N != 1 ? 1 : 0; }

// nplurals=2; plural=(n > 1);
constexpr std::size_t ZeroWithOne(std::uint64_t N) { return N > 1 ? 1 : 0; }

// nplurals=1; plural=0;
constexpr std::size_t OneForAll(std::uint64_t) { return 0; }

// nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 &&
// (n%100<10 || n%100>=20) ? 1 : 2);
constexpr std::size_t Slavic(std::uint64_t N) {
    if (N % 10 == 1 && N % 100 != 11) return 0;
    if (N % 10 >= 2 && N % 10 <= 4 && (N % 100 < 10 || N % 100 >= 20)) return 1;
    return 2;
}

// Checked against each catalogue's header, as glibc evaluates it, by
// tests/core/plural_rules_test.cpp.
constexpr PluralRule kRules[] = {
    {"en", 2, OneApart}, {"pt_BR", 2, ZeroWithOne}, {"es", 2, OneApart},  {"fr", 2, ZeroWithOne},
    {"de", 2, OneApart}, {"it", 2, OneApart},       {"ja", 1, OneForAll}, {"ru", 3, Slavic},
};

}  // namespace

std::span<const PluralRule> PluralRules() { return kRules; }

const PluralRule* PluralRuleOf(Language Lang) {
    const std::string_view catalogue = FactsOf(Lang).Catalogue;
    for (const PluralRule& rule : kRules) {
        if (rule.Catalogue == catalogue) return &rule;
    }
    return nullptr;
}

}  // namespace orvendel
