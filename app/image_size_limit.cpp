/*
 * Compares an image's recorded length with a byte limit and, when the length is over it, builds an
 * error notice that names the image and gives both figures in mebibytes.
 */
#include "app/image_size_limit.h"

#include <string>

#include "core/file_error.h"
#include "formats/image_opener.h"

namespace orvendel {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// Rounds up, so one byte over 4 MiB counts as 5: with a limit of whole mebibytes, a refused length
// cannot show the same figure as the limit.
Message InMebibytes(std::uint64_t Bytes) { return Message(MessageId::MebibyteCount).Count((Bytes + kMiB - 1) / kMiB); }

}  // namespace

std::optional<Notice> Rom2LengthRefusal(const ImageCandidate& Image, std::uint64_t Limit) {
    const std::uint64_t length = Image.Identity.Cart.Length;
    if (length <= Limit) return std::nullopt;
    const Message reason = Message(MessageId::Rom2LargerThanLimit).Part(InMebibytes(Limit)).Part(InMebibytes(length));
    // The member's name stands where a file's path would.
    return ErrorNotice(Message(MessageId::ErrorTitle), Message(MessageId::FileProblem)
                                                           .Part(Message(MessageId::CouldNotUse))
                                                           .Part(DescribeImage(Image.Location, ImageFormat::Plain))
                                                           .Part(reason));
}

}  // namespace orvendel
