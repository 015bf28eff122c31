/*
 * Turns command-line arguments that CLI11 refuses or would misread into the program's own
 * messages. One check, ArgumentProblem, walks the raw words alone and needs only the subcommands
 * defined in App. The other, ParseProblem, starts from the exception a parse threw: its type picks
 * one search through the state that parse left in App. Where that state cannot show what was
 * typed, the search also reads the raw words. A search that finds nothing leaves the message to
 * CLI11's own text.
 */
#include "cli/argument_problem.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_escapes.h"

namespace orvendel {

namespace {

// The views point into argv, which must outlive them. Counting from 1 skips the program's name.
std::vector<std::string_view> Arguments(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

// The subcommand the parse reached, or the program itself.
const CLI::App& ParsedCommand(const CLI::App& App) {
    // Called without a filter, this gives the subcommands the parse met, not those defined.
    const std::vector<CLI::App*> parsed = App.get_subcommands();
    return parsed.empty() ? App : *parsed.front();
}

std::optional<Message> MissingArgument(const CLI::App& App) {
    // Asked first, because without a subcommand ParsedCommand falls back to the program's own
    // options and the search below would look in the wrong place.
    if (App.get_subcommands().empty()) return Message(MessageId::CliSubcommandRequired);
    for (const CLI::Option* option : ParsedCommand(App).get_options()) {
        if (option->get_required() && option->count() == 0) {
            return Message(MessageId::CliArgumentRequired).Text(option->get_name());
        }
    }
    return std::nullopt;
}

std::optional<Message> UnexpectedArguments(const CLI::App& App) {
    // True also collects the words left over inside subcommands, not just the program's own.
    const std::vector<std::string> extras = App.remaining(true);
    if (extras.empty()) return std::nullopt;
    const MessageId id = extras.size() == 1 ? MessageId::CliUnexpectedArgument : MessageId::CliUnexpectedArguments;
    return Message(id).File(CLI::detail::join(extras, " "));
}

// The first pair given together that may not be, in CLI11's own order.
std::optional<Message> ExcludedPair(const CLI::App& App) {
    for (const CLI::Option* option : ParsedCommand(App).get_options()) {
        if (option->count() == 0) continue;
        for (const CLI::Option* excluded : option->get_excludes()) {
            if (excluded->count() != 0) {
                return Message(MessageId::CliExcludes).Text(option->get_name()).Text(excluded->get_name());
            }
        }
    }
    return std::nullopt;
}

// Whether Argument is Option's long name, as "--combine-dat".
bool IsLongName(const CLI::Option& Option, std::string_view Argument) {
    // CLI11 keeps long names without their dashes, so "--combine-dat" is looked up as
    // "combine-dat". A short form such as "-c" never matches.
    if (!Argument.starts_with("--")) return false;
    const std::vector<std::string>& names = Option.get_lnames();
    return std::find(names.begin(), names.end(), Argument.substr(2)) != names.end();
}

bool IsFlag(const CLI::Option& Option) { return Option.get_items_expected_max() == 0; }

// An option that takes a value, given last with none after it.
std::optional<Message> MissingValue(const CLI::App& App, const std::vector<std::string_view>& Arguments) {
    for (const CLI::Option* option : ParsedCommand(App).get_options()) {
        // Positionals have no long name to find, flags need no value, and an option with a count
        // already received one.
        if (option->get_positional() || IsFlag(*option) || option->count() != 0) continue;
        // A count of zero is the same for an option never given and one given without a value;
        // only the raw words tell them apart.
        if (std::any_of(Arguments.begin(), Arguments.end(),
                        [&](std::string_view a) { return IsLongName(*option, a); })) {
            const std::string value =
                option->get_option_text().empty() ? option->get_type_name() : option->get_option_text();
            return Message(MessageId::CliValueMissing).Text(option->get_name()).Text(value);
        }
    }
    return std::nullopt;
}

// A flag given a value it does not read, as "--json=maybe".
std::optional<Message> FlagValue(const CLI::App& App, const std::vector<std::string_view>& Arguments) {
    for (const CLI::Option* option : ParsedCommand(App).get_options()) {
        if (option->get_positional() || !IsFlag(*option)) continue;
        for (std::string_view argument : Arguments) {
            const std::size_t sign = argument.find('=');
            // For "--json=maybe" the sign is at 6, so "--json" is compared. A flag written without
            // a sign is passed over.
            if (sign != std::string_view::npos && IsLongName(*option, argument.substr(0, sign))) {
                return Message(MessageId::CliFlagValue).Text(option->get_name());
            }
        }
    }
    return std::nullopt;
}

std::optional<Message> KnownProblem(const CLI::App& App, const CLI::ParseError& Error,
                                    const std::vector<std::string_view>& Arguments) {
    // These error types are siblings, so at most one branch applies. The branch taken may still
    // return nothing.
    if (dynamic_cast<const CLI::RequiredError*>(&Error)) return MissingArgument(App);
    if (dynamic_cast<const CLI::ExtrasError*>(&Error)) return UnexpectedArguments(App);
    if (dynamic_cast<const CLI::ExcludesError*>(&Error)) return ExcludedPair(App);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&Error)) return MissingValue(App, Arguments);
    if (dynamic_cast<const CLI::ConversionError*>(&Error)) return FlagValue(App, Arguments);
    return std::nullopt;
}

}  // namespace

std::optional<Message> ArgumentProblem(const CLI::App& App, int argc, char** argv) {
    bool subcommandSeen = false;
    for (const std::string_view argument : Arguments(argc, argv)) {
        // After a bare "--" the remaining words are positional, so one shaped like an option or
        // ending in "=" is legitimate there.
        if (argument == "--") return std::nullopt;
        if (argument.starts_with("--") && argument.ends_with("=")) {
            return Message(MessageId::CliEmptyValue).File(std::string(argument));
        }
        // Only the first word without a leading dash is held against the subcommand names; later
        // ones are the subcommand's own arguments.
        if (subcommandSeen || argument.starts_with("-")) continue;
        // The program's own options take no value, so this is the subcommand.
        subcommandSeen = true;
        std::vector<std::string> names;
        // The empty filter asks for every defined subcommand, whether or not a parse has reached
        // it.
        for (const CLI::App* command : App.get_subcommands({})) names.push_back(command->get_name());
        if (std::find(names.begin(), names.end(), argument) != names.end()) continue;
        return Message(MessageId::CliUnknownSubcommand)
            .File(std::string(argument))
            .Text(CLI::detail::join(names, ", "));
    }
    return std::nullopt;
}

Message ParseProblem(const CLI::App& App, const CLI::ParseError& Error, int argc, char** argv) {
    if (std::optional<Message> known = KnownProblem(App, Error, Arguments(argc, argv))) return *known;
    return Message::Plain(TerminalText(Error.what()));  // CLI11's words, one line
}

}  // namespace orvendel
