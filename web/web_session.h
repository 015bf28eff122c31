#pragma once

#include <emscripten/val.h>

#include <optional>
#include <string>

#include "formats/image_location.h"

namespace orvendel {

// The page's one visitor: what each slot holds, and the Combine.DAT given.
// Every answer is a plain object the page's script shows as it stands; the
// script decides nothing about cartridges.
class WebSession {
public:
    WebSession();

    // What an empty slot shows: {picture, description}.
    emscripten::val Blank() const;
    // Slot 1 or 2. Answers {kind: "accepted", title, serial, picture,
    // description, summary}, {kind: "refused", title, text} or, for an archive
    // with several images and no Member named, {kind: "member", members}.
    emscripten::val ChooseImage(int Slot, const std::string& Path, const std::string& Member);
    // The slot each file would go to when dropped outside both frames (1 or 2,
    // 0 for a file nothing would take), in order.
    emscripten::val SlotsForLooseFiles(const emscripten::val& Paths) const;
    // {ready: false} until both slots hold an image; then {ready: true, title,
    // picture, description, fileName, needsCombineDat, combineDatReason}.
    emscripten::val Prediction() const;
    // {warning} when the file is not the known lock-on data, empty when it is;
    // {kind: "refused", title, text} when it cannot be read.
    emscripten::val ChooseCombineDat(const std::string& Path);
    // Writes the combined image to OutputPath, reporting to Progress(stage,
    // done, total). Answers {outcome: "completed"} or {outcome: "failed", text}.
    emscripten::val Combine(const std::string& OutputPath, const emscripten::val& Progress);

private:
    struct Chosen {
        ImageLocation Location;
        std::string Type;
    };
    std::optional<Chosen> Rom1_;
    std::optional<Chosen> Rom2_;
    std::string CombineDatPath_;
};

}  // namespace orvendel
