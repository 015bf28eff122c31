// Runs one combination, or looks into one archive, and nothing else, then
// writes its own peak resident memory (VmHWM, of this program image only) in
// KiB to REPORT.
// Usage: orvendel_memory_probe REPORT [ROM1 ROM2 OUTPUT | --inspect ARCHIVE [MEMBER]]

#include <fstream>
#include <iostream>
#include <string>

#include "core/combined_image_writer.h"
#include "core/file_error.h"
#include "core/message_text.h"
#include "core_bench.h"
#include "formats/image_inspection.h"
#include "tests/support/plain_image_files.h"

using namespace orvendel;

namespace {

std::string PeakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::to_string(std::stoull(line.substr(6)));
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    const bool inspect = argc >= 3 && std::string(argv[2]) == "--inspect";
    if (inspect ? argc != 4 && argc != 5 : argc != 2 && argc != 5) {
        std::cerr << "usage: orvendel_memory_probe REPORT [ROM1 ROM2 OUTPUT | --inspect ARCHIVE [MEMBER]]\n";
        return 2;
    }
    if (inspect) {
        // As the window and the command line look into a chosen file.
        try {
            if (argc == 5) {
                InspectMember({argv[3], argv[4]});
            } else {
                InspectImage(argv[3]);
            }
        } catch (const FileError& error) {
            std::cerr << error.what() << "\n";
            return 1;
        }
    } else if (argc == 5) {
        corebench::NullSink sink("");
        const CombineResult result =
            CombineImages(argv[2], argv[3], argv[4], sink, CartType::Unknown, {ReplacePolicy::ReplaceExisting, {}, {}});
        if (result.Status != CombineStatus::Completed) {
            std::cerr << "combination did not complete: " << MessageText(result.Message) << "\n";
            return 1;
        }
    }
    std::ofstream(argv[1]) << PeakKiB() << "\n";
    return 0;
}
