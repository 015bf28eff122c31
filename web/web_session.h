#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <set>
#include <string>

#include "app/combine_form.h"
#include "core/secondary_data_lookup.h"

namespace orvendel {

// The page's one visitor: the form the page presents (see
// app/combine_form.h), and the Combine.DAT given. Files arrive as the
// browser's File objects with their names. Every answer is a plain object the
// page's script shows as it stands; what it says comes from the application
// layer, worded here, and the script decides nothing about cartridges.
// A failure nothing below answered (memory running out, say) is answered
// {failure: text}, naming the file; the session then goes on as before.
class WebSession {
public:
    // Without OutputOnDisk the result is kept in memory, and a ROM 2 over
    // kInMemoryRom2Limit is refused when it is chosen.
    explicit WebSession(bool OutputOnDisk);

    // What an empty frame shows: {picture, description}.
    emscripten::val Blank() const;
    // Slot 1 or 2. Answers {kind: "accepted", title, serial, picture,
    // description, summary}, {kind: "refused", title, text} or, for an archive
    // of several images, {kind: "member", members, caption, label}, to be
    // answered by ChooseMember.
    emscripten::val ChooseImage(int Slot, const emscripten::val& File, const std::string& Name);
    emscripten::val ChooseMember(int Slot, int Index);
    // What the page shows while the file of that name is read.
    std::string ReadingText(const std::string& Name) const;
    // Where each dropped file goes, in order, as {targets: ["rom1", "rom2",
    // "combineDat", or "" for a file no place takes], notUsed: {title, text}
    // naming those, where there are any}. Frame is the slot of the frame they
    // were dropped on, 0 for anywhere else. Files: [{file, name}].
    emscripten::val AssignDroppedFiles(const emscripten::val& Files, int Frame);
    // {ready: false} until both slots hold an image; then {ready: true, title,
    // picture, description, fileName, needsCombineDat, combineEnabled} and,
    // when it is needed, combineDat: {found, message, warning}.
    emscripten::val Prediction();
    // The check of the file given: {found, message, warning}.
    emscripten::val ChooseCombineDat(const emscripten::val& File, const std::string& Name);
    // Writes the combined image through Sink (see SinkStagedFile), which
    // keeps it, reporting to Progress(stage, done, total). Answers
    // {outcome: "completed", fileName, saveAgain, details}, {outcome: "abandoned" or
    // "failed", text}, or {failure, fileName}.
    emscripten::val Combine(const emscripten::val& Progress, const emscripten::val& Sink);

    // What the worker says of a failure no answer carried, for the file of
    // that name (the result being written, when Writing), or none when Name
    // is empty; Reason as the page's words say it.
    std::string FailureText(const std::string& Name, const std::string& Reason, bool Writing) const;

    // What memory is trusted to hold of ROM 2, without the disk: the worker's
    // copy of the result and the page's download of it stay near twice it.
    static constexpr std::uint64_t kInMemoryRom2Limit = std::uint64_t{256} * 1024 * 1024;

private:
    emscripten::val Answer(RomSlot Slot, const SlotAnswer& Said);
    void ReleaseUnheld();
    emscripten::val Combined(const CombineRequest& Request, const emscripten::val& Progress);
    SecondaryDataLookup ChosenSecondaryData() const;

    CombineForm Form_;
    // The images' files held for the form: those it no longer holds are let go.
    std::set<std::string> RomPaths_;
    std::string SecondaryDataPath_;
};

}  // namespace orvendel
