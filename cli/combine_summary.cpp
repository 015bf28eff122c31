#include "cli/combine_summary.h"

#include <optional>

#include "cli/text_escapes.h"

namespace orvendel {

namespace {

void PrintText(std::ostream& Out, const CombineSummary& Report) {
    std::string summary = DigestSummary(Report.Written);
    // Only a match is worth a line here: a new combination is rarely listed.
    if (Report.Written.Digest && Report.Written.Known == nullptr) summary.erase(summary.rfind('\n'));
    Out << TerminalText(Report.Result) << "\nOutput: " << TerminalText(Report.OutputPath) << "\n" << summary << "\n";
}

void PrintJson(std::ostream& Out, const CombineSummary& Report) {
    const std::optional<ImageDigest>& digest = Report.Written.Digest;
    const KnownDump* known = Report.Written.Known;
    Out << "{\"result\": " << JsonString(Report.Result) << ", \"output\": " << JsonString(Report.OutputPath)
        << ", \"size\": " << Report.Written.Cart.Length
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
