#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/cart_catalogue.h"

namespace orvendel {

// The name a result called ResultTitle is offered under: the title with
// ".bin", each character that a common file system refuses in a name
// ("/", "\", ":", "*", "?", """, "<", ">", "|" and control characters)
// replaced by "_", and trailing dots and spaces dropped. UTF-8 passes as is.
std::string ResultFileName(std::string_view ResultTitle);

// The name the result of locking a ROM 2 of Rom2Type on is offered under,
// wherever a front end proposes one, from its name in the user's language:
// "Sonic 3 & Knuckles.bin", "Single Bonus Stage.bin" ("Einzelne
// Bonusstufe.bin" in German).
std::string ResultFileName(CartType Rom2Type);

// ResultFileName, unless in Folder (empty: the working folder) that names one
// of the files at InputPaths: then the first of "Sonic 3 & Knuckles (2).bin",
// "(3)" and on that names none of them.
std::string ResultFileNameIn(const std::string& Folder, CartType Rom2Type, const std::vector<std::string>& InputPaths);

}  // namespace orvendel
