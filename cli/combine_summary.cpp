#include "cli/combine_summary.h"

#include "cli/text_escapes.h"
#include "formats/image_identity.h"

namespace orvendel {

namespace {

void PrintText(std::ostream& Out, const CombineSummary& Report) {
    ImageIdentity identity;
    identity.Cart.Length = Report.Digest.Size;
    identity.Digest = Report.Digest;
    identity.Known = Report.Known;
    std::string summary = DigestSummary(identity);
    // Only a match is worth a line here: a new combination is rarely listed.
    if (Report.Known == nullptr) summary.erase(summary.rfind('\n'));
    Out << TerminalText(Report.Result) << "\nOutput: " << TerminalText(Report.OutputPath) << "\n" << summary << "\n";
}

void PrintJson(std::ostream& Out, const CombineSummary& Report) {
    const std::string known = Report.Known == nullptr ? "null" : JsonString(Report.Known->Name);
    Out << "{\"result\": " << JsonString(Report.Result) << ", \"output\": " << JsonString(Report.OutputPath)
        << ", \"size\": " << Report.Digest.Size << ", \"crc32\": " << JsonString(Report.Digest.Crc32Hex())
        << ", \"sha1\": " << JsonString(Report.Digest.Sha1) << ", \"known\": " << known << "}\n";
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
