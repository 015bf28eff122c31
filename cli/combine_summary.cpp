#include "cli/combine_summary.h"

#include <optional>

#include "app/text_escapes.h"
#include "app/written_output.h"
#include "cli/terminal_message.h"

namespace orvendel {

namespace {

void PrintText(std::ostream& Out, const CombineSummary& Report) {
    Out << TerminalMessage(Message(MessageId::CliCombined)
                               .Text(TerminalText(Report.Result))
                               .File(Report.OutputPath)
                               .Part(WrittenFigures(Report.Written)))
        << "\n";
}

void PrintJson(std::ostream& Out, const CombineSummary& Report) {
    const std::optional<ImageDigest>& digest = Report.Written.Digest;
    const KnownDump* known = Report.Written.Known;
    Out << "{\"result\": " << JsonString(Report.Result) << ", \"output\": " << JsonString(Report.OutputPath)
        << ", \"size\": " << Report.Written.Size
        << ", \"crc32\": " << (digest ? JsonString(digest->Crc32Hex()) : "null")
        << ", \"sha1\": " << (digest ? JsonString(digest->Sha1) : "null")
        << ", \"known\": " << (known ? JsonString(known->Name) : "null") << "}\n";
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
