#include "app/chosen_image_match.h"

namespace orvendel {

void ChosenImageMatch::Add(const char* Bytes, std::size_t Count) {
    Size_ += Count;
    // Past the chosen size the answer is already no; the digester need not go on.
    if (Chosen_.Digest && Size_ <= Chosen_.Digest->Size) Digester_.Update(Bytes, Count);
}

bool ChosenImageMatch::Matches() {
    if (Size_ != Chosen_.Cart.Length) return false;
    if (!Chosen_.Digest) return true;
    return Digester_.Finish().Key() == Chosen_.Digest->Key();
}

}  // namespace orvendel
