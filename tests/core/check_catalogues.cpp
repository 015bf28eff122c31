// Checks every catalogue built into the program, or the compiled ones named,
// against its language's glossary and typography rules, and lists what it finds:
//   check_catalogues GLOSSARY_FOLDER [LANGUAGE=FILE.mo...]
// Exits 1 when anything is wrong, naming each language, entry and fault.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue_check.h"
#include "core/message_catalogue.h"

namespace {

// A file that cannot be opened gives nullopt and an empty one gives an empty string, so callers
// can tell the two apart.
std::optional<std::string> FileText(const std::filesystem::path& Path) {
    std::ifstream file(Path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The catalogues named as LANGUAGE=FILE.mo, or, without any, those built in.
std::map<std::string, std::string> Catalogues(int Count, char** Arguments) {
    // Keyed by language, so the output is sorted by name, and of two files named for one language
    // the later one counts.
    std::map<std::string, std::string> catalogues;
    for (int i = 2; i < Count; ++i) {
        const std::string argument = Arguments[i];
        // Splits at the first =, so the file name may hold another: fr=a=b.mo means language fr
        // and file a=b.mo.
        const std::size_t split = argument.find('=');
        // An argument without = takes the same path as an unreadable file and ends the program
        // with 2, which keeps it apart from the 1 that stands for faults.
        const std::optional<std::string> bytes =
            split == std::string::npos ? std::nullopt : FileText(argument.substr(split + 1));
        if (!bytes) {
            std::cerr << "check_catalogues: cannot read the catalogue \"" << argument << "\"\n";
            std::exit(2);
        }
        catalogues[argument.substr(0, split)] = *bytes;
    }
    if (catalogues.empty()) {
        for (const orvendel::CompiledCatalogue& built : orvendel::CompiledCatalogues()) {
            catalogues[std::string(built.Name)] = std::string(built.Bytes.begin(), built.Bytes.end());
        }
    }
    return catalogues;
}

}  // namespace

int main(int Count, char** Arguments) {
    if (Count < 2) {
        std::cerr << "usage: check_catalogues GLOSSARY_FOLDER [LANGUAGE=FILE.mo...]\n";
        return 2;
    }
    const std::filesystem::path glossaries = Arguments[1];
    std::map<std::string, std::size_t> faultsOf;
    for (const auto& [name, bytes] : Catalogues(Count, Arguments)) {
        // A missing glossary does not stop the run. It is passed on as nullopt, and CheckCatalogue
        // reports it as a fault of that language.
        const std::optional<std::string> glossary = FileText(glossaries / (name + ".tsv"));
        const std::vector<orvendel::CatalogueEntry> entries =
            orvendel::CatalogueEntries({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
        const std::vector<orvendel::CatalogueFault> faults = orvendel::CheckCatalogue(
            name, entries, glossary ? std::optional<std::string_view>(*glossary) : std::nullopt);
        for (const orvendel::CatalogueFault& fault : faults) std::cout << orvendel::DescribeFault(name, fault) << '\n';
        // The counts are kept for a summary printed after all the details, with a line for
        // languages without faults too.
        faultsOf[name] = faults.size();
    }
    bool clean = true;
    for (const auto& [name, faults] : faultsOf) {
        std::cout << name << ": " << (faults == 0 ? "no faults" : std::to_string(faults) + " faults") << '\n';
        clean = clean && faults == 0;
    }
    return clean ? EXIT_SUCCESS : EXIT_FAILURE;
}
