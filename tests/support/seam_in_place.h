#pragma once

namespace orvendel {

// Puts Replacement in place of a seam while it lives, and puts back the one
// it replaced; Replace is the seam's own (ReplaceFileSystem, ...).
template <typename Seam, Seam* (*Replace)(Seam*)>
class SeamInPlace {
public:
    explicit SeamInPlace(Seam* Replacement) : Replaced_(Replace(Replacement)) {}
    SeamInPlace(const SeamInPlace&) = delete;
    SeamInPlace& operator=(const SeamInPlace&) = delete;
    ~SeamInPlace() { Replace(Replaced_); }

private:
    Seam* Replaced_;
};

}  // namespace orvendel
