#pragma once

#include <string>
#include <string_view>

namespace orvendel {

// Text as the program keeps it, UTF-8, from and to wide characters: UTF-16
// where wchar_t has 16 bits (Windows), UTF-32 elsewhere. A surrogate without
// its other half, which Windows' names may hold, is kept as the three bytes
// it would take were it a character, and read back from them, so that such
// a name still leads to its file; the escapes shown to users mark those
// bytes. Other bytes that are no UTF-8 become U+FFFD, as many as Windows
// makes of them.
std::wstring WideFromUtf8(std::string_view Text);
std::string Utf8FromWide(std::wstring_view Text);

}  // namespace orvendel
