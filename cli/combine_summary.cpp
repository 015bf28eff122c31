/*
 * Prints a finished combination in the style asked for. PrintCombineSummary hands the summary to
 * one of two local printers, which turn its Message parts into text themselves and end the report
 * with a line feed; Quiet writes nothing.
 */
#include "cli/combine_summary.h"

#include <optional>

#include "app/json_writer.h"
#include "app/written_output.h"
#include "cli/terminal_message.h"
#include "core/message_text.h"

namespace orvendel {

namespace {

void PrintText(std::ostream& Out, const CombineSummary& Report) {
    // The path goes in through File, so TerminalMessage escapes it as a name.
    Out << TerminalMessage(Message(MessageId::CliCombined)
                               .Part(Report.Result)
                               .File(Report.OutputPath)
                               .Part(WrittenFigures(Report.Written)))
        << "\n";
}

void PrintJson(std::ostream& Out, const CombineSummary& Report) {
    // Either may be missing: Digest when the image was too large to hash, Known when no listed
    // dump matches. Both end as JSON nulls below, so a script finds the same six keys in every
    // report.
    const std::optional<ImageDigest>& digest = Report.Written.Digest;
    const KnownDump* known = Report.Written.Known;
    JsonWriter json;
    MessageStyle english;
    english.Lang = Language::English;
    const std::string result = MessageText(Report.Result, english);
    json.BeginObject().Key("result").String(result).Key("output").String(Report.OutputPath);
    json.Key("size").Number(Report.Written.Size);
    json.Key("crc32").StringOrNull(digest ? std::optional(digest->Crc32Hex()) : std::nullopt);
    json.Key("sha1").StringOrNull(digest ? std::optional(digest->Sha1) : std::nullopt);
    json.Key("known").StringOrNull(known ? std::optional(std::string(known->Name)) : std::nullopt);
    Out << json.EndObject().Text() << "\n";
}

}  // namespace

void PrintCombineSummary(std::ostream& Out, const CombineSummary& Report, ReportStyle Style) {
    switch (Style) {
        case ReportStyle::Text:
            return PrintText(Out, Report);
        case ReportStyle::Json:
            return PrintJson(Out, Report);
        case ReportStyle::Quiet:
            return;
    }
}

}  // namespace orvendel
