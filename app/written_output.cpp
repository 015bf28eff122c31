#include "app/written_output.h"

namespace orvendel {

std::string WrittenFigures(const ImageIdentity& Written) {
    std::string figures = DigestSummary(Written);
    if (Written.Digest && Written.Known == nullptr) figures.erase(figures.rfind('\n'));
    return figures;
}

std::string DescribeWrittenOutput(const CombineReport& Report) {
    std::string text = "Written to: " + Report.OutputPath + "\n" + WrittenFigures(Report.Written);
    if (!Report.SecondaryDataWarning.empty()) text += "\nWarning: " + Report.SecondaryDataWarning;
    return text;
}

}  // namespace orvendel
