#pragma once

#include <optional>

#include "core/message.h"

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace orvendel {

// What CLI11 would misread: an option given as "--NAME=" with nothing after
// the sign takes the next argument as its value, and a word that is no
// subcommand is taken for a missing one. Nothing when the arguments are sound.
std::optional<Message> ArgumentProblem(const CLI::App& App, int argc, char** argv);

// Why CLI11 refused the arguments, told from what its parse left in App, so
// that it reads in the user's language. CLI11's own words for a refusal
// this does not know.
Message ParseProblem(const CLI::App& App, const CLI::ParseError& Error, int argc, char** argv);

}  // namespace orvendel
