#pragma once

#include <cstddef>

namespace orvendel {

// Compares an input, as the writer copies it, with the image the user chose,
// so that a file replaced or cut short since is not combined. The writer
// feeds every byte it reads, in order and before any patch, then asks once.
class ChosenImageCheck {
public:
    virtual ~ChosenImageCheck() = default;

    virtual void Add(const char* Bytes, std::size_t Count) = 0;
    // After the last byte: whether they are still the image chosen.
    virtual bool Matches() = 0;
};

}  // namespace orvendel
