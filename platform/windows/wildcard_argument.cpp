/*
 * Expands a wildcard in the last part of an argument into the matching files. ExpandWildcard
 * splits off the folder part, has MatchingNames search and sort, then puts the folder text back
 * before each name, since the search yields bare names.
 */
#include "platform/windows/wildcard_argument.h"

#include <windows.h>

#include <algorithm>

#include "core/wide_text.h"
#include "platform/windows/wide_path.h"

namespace orvendel {

namespace {

// Up to and including the last separator, or the drive of "C:name".
std::size_t NameStart(const std::string& Argument) {
    const std::size_t separator = Argument.find_last_of("\\/");
    if (separator != std::string::npos) return separator + 1;
    // "C:*.txt" gives 2, so the drive stays in front of each match.
    return Argument.size() >= 2 && Argument[1] == ':' ? 2 : 0;
}

// Case aside first, as Explorer lists them, then exactly, so the order is total.
bool NameBefore(const std::wstring& Left, const std::wstring& Right) {
    const int folded = ::CompareStringOrdinal(Left.c_str(), -1, Right.c_str(), -1, TRUE);
    return folded == CSTR_EQUAL ? Left < Right : folded == CSTR_LESS_THAN;
}

std::vector<std::wstring> MatchingNames(const std::string& Pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileExW(SystemPath(Pattern).c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // Folders that match are passed over; if nothing else matches, the argument comes back
        // unchanged.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // The search promises no order of its own.
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}

}  // namespace

std::vector<std::string> ExpandWildcard(const std::string& Argument) {
    const std::size_t nameStart = NameStart(Argument);
    // Looking from nameStart on keeps the ? of a "\\?\" prefix, which stands before a separator,
    // from counting as a wildcard.
    if (Argument.find_first_of("*?", nameStart) == std::string::npos) return {Argument};
    const std::vector<std::wstring> names = MatchingNames(Argument);
    if (names.empty()) return {Argument};
    std::vector<std::string> files;
    for (const std::wstring& name : names) files.push_back(Argument.substr(0, nameStart) + Utf8FromWide(name));
    return files;
}

}  // namespace orvendel
