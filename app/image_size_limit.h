#pragma once

#include <cstdint>

#include "app/image_choice.h"

namespace orvendel {

// Where a front end can only keep the result in memory, ROM 2 is limited to
// Limit bytes, and a larger one is refused when it is chosen, naming the
// image, the limit and its size. Any other choice is answered as it is.
ImageChoice LimitRom2Length(ImageChoice Choice, std::uint64_t Limit);

}  // namespace orvendel
