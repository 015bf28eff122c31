#pragma once

namespace orvendel {

// How orvendel-cli tells what it did: lines for a person, JSON for a script,
// or nothing but errors.
enum class ReportStyle { Text, Json, Quiet };

}  // namespace orvendel
