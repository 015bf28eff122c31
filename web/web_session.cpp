#include "web/web_session.h"

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "app/combination.h"
#include "app/combine_ports.h"
#include "app/image_size_limit.h"
#include "app/loose_file_assignment.h"
#include "app/output_file_name.h"
#include "app/secondary_data_check.h"
#include "app/text_escapes.h"
#include "app/written_output.h"
#include "core/cart_catalogue.h"
#include "core/file_error.h"
#include "core/lock_on_rules.h"
#include "core/message_text.h"
#include "platform/browser/browser_file_system.h"

namespace orvendel {

namespace {

using emscripten::val;

// Strings reach the page as UTF-8.
val Text(std::string_view Text) { return val(std::string(Text)); }

// A message that may quote a file's path, with the visitor's name for it.
val ShownText(std::string Text) { return val(PageFileSystem().Shown(std::move(Text))); }

val Failure(std::string Text) {
    val answer = val::object();
    answer.set("failure", ShownText(std::move(Text)));
    return answer;
}

// What Work answers or, when it throws what nothing below answered, a
// failure naming Path: the session stays as the unwinding left it.
template <typename Work>
val Guarded(MessageId Action, const std::string& Path, const Work& Do) {
    try {
        return Do();
    } catch (const FileError& error) {
        return Failure(error.what());
    } catch (const std::bad_alloc&) {
        return Failure(FileError(Action, Path, Message(MessageId::NotEnoughMemory)).what());
    } catch (const std::exception& error) {
        return Failure(FileError(Action, Path, Message::Plain(error.what())).what());
    }
}

// Header bytes are characters one for one.
val Latin1(const std::string& Bytes) {
    std::string utf8;
    for (const char c : Bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return val(utf8);
}

RomSlot SlotOf(int Slot) { return Slot == 1 ? RomSlot::Rom1 : RomSlot::Rom2; }

// The page's names for where a dropped file goes; empty for a file not taken.
std::string_view TargetName(const std::optional<DropTarget>& Target) {
    if (!Target) return {};
    switch (*Target) {
        case DropTarget::Rom1:
            return "rom1";
        case DropTarget::Rom2:
            return "rom2";
        case DropTarget::SecondaryData:
            return "combineDat";
    }
    return {};
}

val Accepted(RomSlot Slot, const AcceptedImage& Image) {
    // ROM 1 is shown as Sonic & Knuckles whatever its header's revision.
    const CartKind& kind = KindOfCode(Slot == RomSlot::Rom1 ? kSonicAndKnucklesType : Image.Identity.Cart.Type);
    val answer = val::object();
    answer.set("kind", "accepted");
    answer.set("title", Text(kind.DisplayName));
    answer.set("serial", Latin1(Image.Identity.Cart.SerialNumber));
    answer.set("picture", Text(kind.Picture));
    answer.set("description", Text(kind.Description));
    answer.set("summary", Text(MessageText(ImageSummary(Image))));
    return answer;
}

val CheckAnswer(const SecondaryDataCheck& Check) {
    val answer = val::object();
    answer.set("found", Check.Found);
    answer.set("message", ShownText(Check.Message));
    answer.set("warning", ShownText(Check.Warning ? MessageText(*Check.Warning) : std::string()));
    return answer;
}

// The writer's reports go to the page; a Combine.DAT that cannot be had is
// not looked for again, as the page asks for it through its own input.
class PagePorts : public CombinePorts {
public:
    explicit PagePorts(const val& Report) : Report_(Report) {}

    void SetStage(std::string_view Stage) override {
        Stage_ = std::string(Stage);
        Send();
    }
    void SetTotal(std::uint64_t Total) override { Total_ = Total; }
    void SetProgress(std::uint64_t Count) override {
        Done_ = Count;
        // A report per 4 KiB would cost more than the copying.
        if (Done_ - Sent_ >= kReportStep || Done_ == Total_) Send();
    }
    void Pump() override {}
    bool RetrySecondaryData(const std::string&) override { return false; }

private:
    static constexpr std::uint64_t kReportStep = 256 * 1024;

    void Send() {
        Sent_ = Done_;
        Report_(Text(Stage_), static_cast<double>(Done_), static_cast<double>(Total_));
    }

    val Report_;
    std::string Stage_;
    std::uint64_t Total_ = 0;
    std::uint64_t Done_ = 0;
    std::uint64_t Sent_ = 0;
};

}  // namespace

WebSession::WebSession(bool OutputOnDisk) : OutputOnDisk_(OutputOnDisk) {}

val WebSession::Blank() const {
    val answer = val::object();
    answer.set("picture", Text(UnknownKind().Picture));
    answer.set("description", Text(UnknownKind().Description));
    return answer;
}

val WebSession::ChooseImage(int Slot, const val& File, const std::string& Name) {
    BrowserFileSystem& files = PageFileSystem();
    const std::string path = files.Hold(File, Name);
    val answer = Guarded(MessageId::CouldNotRead, path, [&] {
        return Settle(Slot, path, orvendel::ChooseImage(SlotOf(Slot), {path, {}}));
    });
    // Settle lets the file go unless the slot keeps it; a failure before it did not.
    const WebSession::Slot& slot = Slots_[Slot - 1];
    const bool kept = (slot.Image && slot.Image->Location.Path == path) || (slot.Pending && slot.Pending->Path == path);
    if (!kept) files.Release(path);
    return answer;
}

val WebSession::ChooseMember(int Slot, int Index) {
    std::optional<PendingChoice> pending = std::move(Slots_[Slot - 1].Pending);
    Slots_[Slot - 1].Pending.reset();
    if (!pending) return val::object();
    return Guarded(MessageId::CouldNotRead, pending->Path, [&] {
        const ImageCandidate& candidate = pending->Candidates.at(static_cast<std::size_t>(Index));
        return Settle(Slot, pending->Path, ChooseCandidate(SlotOf(Slot), candidate));
    });
}

// The slot keeps holding the file of the image it shows, and of the archive
// it offers images of; any other file is let go.
val WebSession::Settle(int Slot, const std::string& Path, ImageChoice Choice) {
    BrowserFileSystem& files = PageFileSystem();
    if (SlotOf(Slot) == RomSlot::Rom2 && !OutputOnDisk_) {
        Choice = LimitRom2Length(std::move(Choice), kInMemoryRom2Limit);
    }
    WebSession::Slot& slot = Slots_[Slot - 1];
    if (slot.Pending && slot.Pending->Path != Path) files.Release(slot.Pending->Path);
    slot.Pending.reset();
    if (Choice.Status == ChoiceStatus::NeedsMember) {
        slot.Pending = PendingChoice{Path, Choice.Candidates};
        val members = val::array();
        for (const ImageCandidate& c : Choice.Candidates)
            members.call<void>("push", Text(TerminalText(c.Location.Member)));
        val answer = val::object();
        answer.set("kind", "member");
        answer.set("members", members);
        return answer;
    }
    if (Choice.Status != ChoiceStatus::Accepted) {
        val answer = val::object();
        answer.set("kind", "refused");
        answer.set("title", Text(MessageText(Choice.Title)));
        // Worded while the file is held, which Shown knows it by.
        answer.set("text", ShownText(MessageText(Choice.Text)));
        if (!slot.Image || slot.Image->Location.Path != Path) files.Release(Path);
        return answer;
    }
    if (slot.Image && slot.Image->Location.Path != Path) files.Release(slot.Image->Location.Path);
    slot.Image = Choice.Image;
    return Accepted(SlotOf(Slot), Choice.Image);
}

// As on the window, through the same assignment.
val WebSession::AssignDroppedFiles(const val& Files, int Frame) {
    BrowserFileSystem& files = PageFileSystem();
    const auto count = Files["length"].as<std::size_t>();
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        paths.push_back(files.Hold(Files[i]["file"], Files[i]["name"].as<std::string>()));
    }
    const std::optional<RomSlot> frame = Frame == 0 ? std::nullopt : std::optional<RomSlot>(SlotOf(Frame));
    const std::vector<std::optional<DropTarget>> targets = orvendel::AssignDroppedFiles(paths, frame, true);
    for (const std::string& path : paths) files.Release(path);

    val answer = val::array();
    for (const std::optional<DropTarget>& target : targets) answer.call<void>("push", Text(TargetName(target)));
    return answer;
}

val WebSession::Prediction() const {
    const std::optional<AcceptedImage>& rom1 = Slots_[0].Image;
    const std::optional<AcceptedImage>& rom2 = Slots_[1].Image;
    val answer = val::object();
    answer.set("ready", rom1.has_value() && rom2.has_value());
    if (!rom1 || !rom2) return answer;
    const CartType& type = rom2->Identity.Cart.Type;
    const OutcomeFacts& outcome = FactsOfOutcome(PredictLockOnOutcome(type));
    answer.set("title", Text(outcome.Title));
    answer.set("picture", Text(outcome.Picture));
    answer.set("description", Text(outcome.Description));
    answer.set("fileName", Text(OutputFileName(outcome.Title)));
    const bool needsData = NeedsSecondaryData(type);
    answer.set("needsCombineDat", needsData);
    if (needsData) answer.set("combineDat", CheckAnswer(CheckSecondaryData(ChosenSecondaryData())));
    return answer;
}

val WebSession::ChooseCombineDat(const val& File, const std::string& Name) {
    BrowserFileSystem& files = PageFileSystem();
    if (!SecondaryDataPath_.empty()) files.Release(SecondaryDataPath_);
    SecondaryDataPath_ = files.Hold(File, Name);
    const SecondaryDataCheck check = CheckSecondaryData(ChosenSecondaryData());
    val answer = CheckAnswer(check);
    if (!check.Found) {
        files.Release(SecondaryDataPath_);
        SecondaryDataPath_.clear();
    }
    return answer;
}

SecondaryDataLookup WebSession::ChosenSecondaryData() const {
    if (SecondaryDataPath_.empty()) return SecondaryDataLookup({});
    return SecondaryDataLookup({SecondaryDataPath_});
}

// Each combination is its own download, kept by Sink as it is written.
val WebSession::Combine(const val& Progress, const val& Sink) {
    if (!Slots_[0].Image || !Slots_[1].Image) return val::object();
    BrowserFileSystem& files = PageFileSystem();
    const std::string fileName =
        OutputFileName(LockOnOutcomeTitle(PredictLockOnOutcome(Slots_[1].Image->Identity.Cart.Type)));
    const std::string path = files.FreePath(fileName);
    files.Direct(path, Sink);
    val answer = Guarded(MessageId::CouldNotWrite, path, [&] { return Combined(path, Progress); });
    answer.set("fileName", Text(fileName));
    files.Release(path);
    return answer;
}

val WebSession::Combined(const std::string& Path, const val& Progress) {
    const CombineRequest request{*Slots_[0].Image, *Slots_[1].Image, Path, ReplacePolicy::ReplaceExisting};
    PagePorts ports(Progress);
    const CombineReport report = orvendel::Combine(request, ChosenSecondaryData(), ports);
    val answer = val::object();
    switch (report.Outcome) {
        case CombineOutcome::Completed:
            answer.set("outcome", "completed");
            answer.set("details", ShownText(MessageText(DescribeWrittenOutput(report))));
            break;
        case CombineOutcome::Abandoned:
            answer.set("outcome", "abandoned");
            answer.set("text", ShownText(MessageText(report.Message)));
            break;
        case CombineOutcome::Failed:
        case CombineOutcome::OutputExists:
            answer.set("outcome", "failed");
            answer.set("text", ShownText(MessageText(report.Message)));
            break;
    }
    return answer;
}

}  // namespace orvendel
