#pragma once

#include <string>
#include <string_view>

namespace orvendel {

// The name a result called ResultTitle is offered under: the title with
// ".bin", each character that a common file system refuses in a name
// ("/", "\", ":", "*", "?", """, "<", ">", "|" and control characters)
// replaced by "_", and trailing dots and spaces dropped. UTF-8 passes as is.
std::string OutputFileName(std::string_view ResultTitle);

}  // namespace orvendel
