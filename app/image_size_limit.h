#pragma once

#include <cstdint>
#include <optional>

#include "app/notice.h"
#include "formats/image_inspection.h"

namespace orvendel {

// Where a front end can only keep the result in memory, ROM 2 is limited to
// Limit bytes: a larger one is refused when it is chosen, naming the image,
// the limit and its size. Nothing for one within the limit.
std::optional<Notice> Rom2LengthRefusal(const ImageCandidate& Image, std::uint64_t Limit);

}  // namespace orvendel
