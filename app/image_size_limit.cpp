#include "app/image_size_limit.h"

#include <string>

#include "core/file_error.h"
#include "formats/image_opener.h"

namespace orvendel {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

std::string Mebibytes(std::uint64_t Bytes) { return std::to_string((Bytes + kMiB - 1) / kMiB) + " MiB"; }

}  // namespace

ImageChoice LimitRom2Length(ImageChoice Choice, std::uint64_t Limit) {
    const std::uint64_t length = Choice.Image.Identity.Cart.Length;
    if (Choice.Status != ChoiceStatus::Accepted || length <= Limit) return Choice;
    const std::string reason = "ROM 2 can be at most " + Mebibytes(Limit) +
                               " here, as the result is kept in memory (this one is " + Mebibytes(length) + ")";
    ImageChoice refused;
    refused.Status = ChoiceStatus::Refused;
    refused.Title = "Error";
    refused.Text = FileError("Could not use", DescribeImage(Choice.Image.Location, ImageFormat::Plain), reason).what();
    return refused;
}

}  // namespace orvendel
