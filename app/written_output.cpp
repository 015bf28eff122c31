#include "app/written_output.h"

namespace orvendel {

std::string DescribeWrittenOutput(const CombineReport& Report) {
    std::string figures = DigestSummary(Report.Written);
    // Only a match is worth a line: a new combination is rarely listed.
    if (Report.Written.Digest && Report.Written.Known == nullptr) figures.erase(figures.rfind('\n'));
    std::string text = "Written to: " + Report.OutputPath + "\n" + figures;
    if (!Report.SecondaryDataWarning.empty()) text += "\nWarning: " + Report.SecondaryDataWarning;
    return text;
}

}  // namespace orvendel
