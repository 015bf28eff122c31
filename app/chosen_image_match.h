#pragma once

#include <cstdint>

#include "core/chosen_image_check.h"
#include "formats/image_digest.h"
#include "formats/image_identity.h"

namespace orvendel {

// An image's bytes, as the writer copies them, against its identity when it
// was chosen: the size always, the digest where one was taken then. Only
// that case hashes, so a choice made from the header alone costs nothing more.
class ChosenImageMatch : public ChosenImageCheck {
public:
    explicit ChosenImageMatch(const ImageIdentity& Chosen) : Chosen_(Chosen) {}

    void Add(const char* Bytes, std::size_t Count) override;
    bool Matches() override;

private:
    const ImageIdentity& Chosen_;
    ImageDigester Digester_;
    std::uint64_t Size_ = 0;
};

}  // namespace orvendel
