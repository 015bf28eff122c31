#pragma once

#include <ostream>

#include "core/cart_catalogue.h"

namespace orvendel {

// A test's failure names a kind by its catalogue code, not by its number.
inline void PrintTo(CartType Kind, std::ostream* Out) { *Out << FactsOfType(Kind).Code; }

}  // namespace orvendel
