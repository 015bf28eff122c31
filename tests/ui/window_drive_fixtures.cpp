// Writes what the drive of orvendel.exe under wine uses into the folder named
// on the command line: ROM 1 and ROM 2, and what combining them must give.
//   window_drive_fixtures FOLDER

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/support/cart_image_builder.h"
#include "tests/support/expected_output.h"
#include "tests/support/temp_folder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: window_drive_fixtures FOLDER\n";
        return 2;
    }
    using namespace orvendel;
    try {
        const std::filesystem::path folder = argv[1];
        const std::string sk = BuildCartImageOfType(CartType::SonicAndKnuckles, 2 * 1024 * 1024, 1);
        const std::string s3 = BuildCartImageOfType(CartType::Sonic3, 2 * 1024 * 1024, 2);
        WriteFile(folder / "sk.bin", sk);
        WriteFile(folder / "sonic3.bin", s3);
        WriteFile(folder / "expected.bin", ExpectedCombinedImage(sk, s3));
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
