/*
 * Makes temporary folders with random names that are removed by their destructor, and writes and
 * reads whole files as bytes. Creating a folder and claiming its name are one step, so two
 * processes cannot end up sharing one.
 */
#include "tests/support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace orvendel {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& Prefix, const fs::path& Parent) {
    const fs::path parent = Parent.empty() ? fs::temp_directory_path() : Parent;
    // One generator, seeded once, serves all folders of the process.
    static std::mt19937 random{std::random_device{}()};
    // A name nobody else has, private to its owner as mkdtemp's would be.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = parent / (Prefix + "-" + std::to_string(random()));
        // False means that the name exists already, and another is tried; other errors throw.
        if (fs::create_directory(candidate)) {
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace);
            Path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("could not make a temporary folder in " + parent.string());
}

TempFolder::~TempFolder() {
    // Folders a test locked must be opened up again to be removed.
    std::error_code ec;
    std::vector<fs::path> folders{Path_};
    for (auto it = fs::recursive_directory_iterator(Path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // symlink_status looks at the link itself. A link to a folder elsewhere is thus left out,
        // and the permissions of its target are not changed below.
        if (fs::is_directory(it->symlink_status(ec))) folders.push_back(it->path());
    }
    // Errors go to ec, as a destructor must not throw.
    for (const fs::path& folder : folders) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Path_, ec);
}

void WriteFile(const fs::path& Path, const std::string& Bytes) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out) throw std::runtime_error("could not write " + Path.string());
}

std::string ReadFile(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    if (!in) return "<unreadable>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace orvendel
