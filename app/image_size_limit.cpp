#include "app/image_size_limit.h"

#include <string>

#include "core/file_error.h"
#include "formats/image_opener.h"

namespace orvendel {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

Message InMebibytes(std::uint64_t Bytes) { return Message(MessageId::MebibyteCount).Count((Bytes + kMiB - 1) / kMiB); }

}  // namespace

ImageChoice LimitRom2Length(ImageChoice Choice, std::uint64_t Limit) {
    const std::uint64_t length = Choice.Image.Identity.Cart.Length;
    if (Choice.Status != ChoiceStatus::Accepted || length <= Limit) return Choice;
    const Message reason = Message(MessageId::Rom2LargerThanLimit).Part(InMebibytes(Limit)).Part(InMebibytes(length));
    ImageChoice refused;
    refused.Status = ChoiceStatus::Refused;
    refused.Title = Message(MessageId::ErrorTitle);
    // The member's name stands where a file's path would.
    refused.Text = Message(MessageId::FileProblem)
                       .Part(Message(MessageId::CouldNotUse))
                       .Part(DescribeImage(Choice.Image.Location, ImageFormat::Plain))
                       .Part(reason);
    return refused;
}

}  // namespace orvendel
