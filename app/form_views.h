#pragma once

#include <optional>
#include <string>

#include "app/notice.h"
#include "core/message.h"

namespace orvendel {

// What a cartridge's frame shows. Title is the catalogue's name for the
// cartridge, or "None" for an empty frame; Serial is the header's serial
// number as UTF-8 (its bytes are Latin-1 characters), empty for an empty frame.
struct FrameView {
    bool Filled = false;
    Message Title;
    std::string Serial;
    std::string Picture;
    Message Description;  // the picture in words, for a screen reader
    Message Summary;      // where the image lies, its size, digests and known dump
};

// The predicted result of the two images the slots hold.
struct PredictionView {
    Message Title;  // "Sonic 3 & Knuckles", "Single Bonus Stage"
    std::string Picture;
    Message Description;
    std::string ResultFileName;  // the name the result is offered under
    bool NeedsSecondaryData = false;
};

// What choosing an image for a slot came to, as the front end shows it.
struct SlotAnswer {
    enum class Kind {
        Accepted,     // the slot holds the image now: Frame shows it
        NeedsMember,  // an archive of several images: choose one, or cancel
        Refused,      // refused or unreadable: Refusal says why; the slot's file is no longer known
        Unchanged,    // a member list cancelled, or nothing was pending
    };
    Kind Status = Kind::Unchanged;
    std::optional<Notice> Refusal;
    // Refused: the file could not be read, rather than refused for what it holds.
    bool Unreadable = false;
    FrameView Frame = FrameView();  // Accepted: what the slot's frame shows now
};

}  // namespace orvendel
