/*
 * Holds a language's translated texts against its glossary and typography rules and gathers every
 * fault found instead of stopping at the first. CheckCatalogue splits each entry into its forms
 * and passes them to CheckForm, which appends a fault, with an Excerpt of the place, for each
 * rejected word or broken rule. Faults of the glossary itself come first in the list, then those
 * of the entries in their order. DescribeFault turns one fault into a line of text.
 */
#include "core/catalogue_check.h"

#include <utility>

#include "core/code_points.h"
#include "core/glossary.h"
#include "core/text_split.h"
#include "core/typography_rules.h"

namespace orvendel {

namespace {

constexpr std::size_t kLongestName = 40;
constexpr std::size_t kCharactersAround = 16;

// The entry as a translator finds it in po/<language>.po.
std::string EntryName(std::string_view Key) {
    // A key with a context has it before the \x04, and that alone names the entry. Otherwise the
    // English up to the first code 0 does, which leaves out a plural.
    const std::size_t context = Key.find('\x04');
    if (context != std::string_view::npos) return std::string(Key.substr(0, context));
    std::string_view english = Key.substr(0, Key.find('\0'));
    if (english.size() > kLongestName) {
        // Moves the cut back to the start of a character: if a two-byte character takes bytes 39
        // and 40, the cut falls at 39 and the character is dropped whole.
        std::size_t end = kLongestName;
        while (end > 0 && (static_cast<unsigned char>(english[end]) & 0xC0) == 0x80) --end;
        return '"' + std::string(english.substr(0, end)) + "...\"";
    }
    return '"' + std::string(english) + '"';
}

// The words around At, with the spaces the rules are about made visible.
std::string Excerpt(std::string_view Text, std::size_t At) {
    std::size_t start = At, end = At;
    // Counts characters, not bytes, so 16 Cyrillic letters take 32 bytes and neither end splits a
    // character.
    for (std::size_t i = 0; i < kCharactersAround && start > 0; ++i) start -= CodePointBefore(Text, start).Length;
    for (std::size_t i = 0; i < kCharactersAround && end < Text.size(); ++i) end += CodePointAt(Text, end).Length;
    std::string shown = start > 0 ? "\"..." : "\"";
    for (std::size_t at = start; at < end;) {
        const CodePoint found = CodePointAt(Text, at);
        if (found.Value == U'\n')
            shown += "\\n";
        else if (found.Value == 0x00A0)
            shown += "<U+00A0>";
        else if (found.Value == 0x202F)
            shown += "<U+202F>";
        else
            shown += Text.substr(at, found.Length);
        at += found.Length;
    }
    return shown + (end < Text.size() ? "...\"" : "\"");
}

// Where comes by value as a template: add changes only its Problem, and each fault stored is a
// copy with the same Entry and Form. Terms is null for a language without a glossary, and then the
// typography rules alone are checked.
void CheckForm(std::string_view Language, const Glossary* Terms, std::string_view Text, CatalogueFault Where,
               std::vector<CatalogueFault>& Faults) {
    const auto add = [&](std::string Problem) {
        Where.Problem = std::move(Problem);
        Faults.push_back(Where);
    };
    if (Terms) {
        for (const RejectedUse& use : Terms->RejectedIn(Text)) {
            add("uses \"" + std::string(use.Form) + "\", which the glossary rejects for \"" + use.Term->English +
                "\" (it says \"" + use.Term->Used + "\"): " + Excerpt(Text, use.At));
        }
    }
    for (const TypographyRule& rule : TypographyRules()) {
        if (!AppliesTo(rule, Language)) continue;
        for (const std::size_t at : TypographyFaults(rule, Text))
            add(std::string(rule.Message) + ": " + Excerpt(Text, at));
    }
}

}  // namespace

std::vector<CatalogueFault> CheckCatalogue(std::string_view Language, std::span<const CatalogueEntry> Entries,
                                           std::optional<std::string_view> GlossaryText) {
    std::vector<CatalogueFault> faults;
    std::optional<Glossary> terms;
    if (GlossaryText) {
        terms.emplace(*GlossaryText);
        // Malformed lines are reported, but the glossary is still used for the texts below.
        for (const std::size_t line : terms->MalformedLines()) {
            faults.push_back(
                {"", std::nullopt,
                 "glossary line " + std::to_string(line) + " is not \"English<TAB>the word used<TAB>rejected|forms\""});
        }
    } else {
        faults.push_back({"", std::nullopt, "has no glossary, po/glossary/" + std::string(Language) + ".tsv"});
    }
    for (const CatalogueEntry& entry : Entries) {
        if (entry.Key.empty()) continue;  // the header
        // Only a key with a plural gets its forms numbered, 0 to 2 for three forms; the text of
        // any other entry leaves Form empty, and DescribeFault then prints no msgstr.
        const bool plural = entry.Key.find('\0') != std::string_view::npos;
        const std::vector<std::string_view> forms = SplitText(entry.Text, '\0');
        for (std::size_t form = 0; form < forms.size(); ++form) {
            const std::optional<std::size_t> index = plural ? std::optional(form) : std::nullopt;
            CheckForm(Language, terms ? &*terms : nullptr, forms[form], {EntryName(entry.Key), index, ""}, faults);
        }
    }
    return faults;
}

// A fault of the whole catalogue has neither Entry nor Form and reads "ru: has no glossary, ...".
std::string DescribeFault(std::string_view Language, const CatalogueFault& Fault) {
    std::string described(Language);
    if (!Fault.Entry.empty()) described += ' ' + Fault.Entry;
    if (Fault.Form) described += " msgstr[" + std::to_string(*Fault.Form) + ']';
    return described + ": " + Fault.Problem;
}

}  // namespace orvendel
