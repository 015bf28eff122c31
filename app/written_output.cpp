#include "app/written_output.h"

namespace orvendel {

std::string DescribeWrittenOutput(const WrittenOutput& Output) {
    std::string text = "Written to: " + Output.Path + "\n";
    text += "Size: " + std::to_string(Output.Digest.Size) + " bytes\n";
    text += "CRC32: " + Output.Digest.Crc32Hex() + "\n";
    text += "SHA-1: " + Output.Digest.Sha1;
    if (Output.Known != nullptr) text += "\nKnown dump: " + std::string(Output.Known->Name);
    if (!Output.SecondaryDataWarning.empty()) text += "\nWarning: " + Output.SecondaryDataWarning;
    return text;
}

}  // namespace orvendel
