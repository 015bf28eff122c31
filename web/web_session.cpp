#include "web/web_session.h"

#include <cctype>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "app/combination.h"
#include "app/combine_sink.h"
#include "app/form_messages.h"
#include "app/loose_file_assignment.h"
#include "app/secondary_data_check.h"
#include "app/text_escapes.h"
#include "app/written_output.h"
#include "core/file_error.h"
#include "core/message_text.h"
#include "platform/browser/browser_file_system.h"

namespace orvendel {

namespace {

using emscripten::val;

// Strings reach the page as UTF-8.
val Text(std::string_view Text) { return val(std::string(Text)); }

// A plain text that may quote a file's path, with the visitor's name for it.
val ShownText(std::string Text) { return val(PageFileSystem().Shown(std::move(Text))); }

// Said as the page words it: a file by the visitor's name for it, also
// where a plain text quotes its path.
std::string Shown(const Message& Said) {
    MessageStyle style;
    style.ShowFile = [](std::string_view Path) { return PageFileSystem().ShownName(std::string(Path)); };
    style.Reflow = true;  // the page's boxes wrap text to their own width
    style.KeepValuesWhole = true;
    return PageFileSystem().Shown(MessageText(Said, style));
}

// A notice as the page shows it in its alert: {title, text}.
val NoticeObject(const Notice& Said) {
    val shown = val::object();
    shown.set("title", Shown(Said.Title));
    shown.set("text", Shown(Said.Text));
    return shown;
}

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

val Accepted(const FrameView& Frame) {
    val answer = val::object();
    answer.set("kind", "accepted");
    answer.set("title", Shown(Frame.Title));
    answer.set("serial", Text(Frame.Serial));
    answer.set("picture", Text(Frame.Picture));
    answer.set("description", Shown(Frame.Description));
    answer.set("summary", Shown(Frame.Summary));
    return answer;
}

val CheckAnswer(const SecondaryDataCheck& Check) {
    val answer = val::object();
    answer.set("found", Check.Found);
    answer.set("message", Shown(Check.Message));
    answer.set("warning", Check.Warning ? Shown(*Check.Warning) : std::string());
    return answer;
}

// The writer's reports go to the page; a Combine.DAT that cannot be had is
// not looked for again, as the page asks for it through its own input.
class PageSink : public CombineSink {
public:
    explicit PageSink(const val& Report) : Report_(Report) {}

    void SetStage(const Message& Stage) override {
        Stage_ = MessageText(Stage);
        Send();
    }
    void SetTotal(std::uint64_t Total) override { Total_ = Total; }
    void SetProgress(std::uint64_t Count) override {
        Done_ = Count;
        // A report per 4 KiB would cost more than the copying.
        if (Done_ - Sent_ >= kReportStep || Done_ == Total_) Send();
    }
    void Pump() override {}
    bool RetrySecondaryData(const Message&) override { return false; }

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

WebSession::WebSession(bool OutputOnDisk)
    : Form_({.Rom2LengthLimit = OutputOnDisk ? std::nullopt : std::optional<std::uint64_t>(kInMemoryRom2Limit)}) {}

val WebSession::Blank() const {
    const FrameView empty = CombineForm::EmptyFrame();
    val answer = val::object();
    answer.set("picture", Text(empty.Picture));
    answer.set("description", Shown(empty.Description));
    return answer;
}

val WebSession::ChooseImage(int Slot, const val& File, const std::string& Name) {
    const std::string path = PageFileSystem().Hold(File, Name);
    RomPaths_.insert(path);
    val answer =
        Guarded(MessageId::CouldNotRead, path, [&] { return Answer(SlotOf(Slot), Form_.Choose(SlotOf(Slot), path)); });
    ReleaseUnheld();
    return answer;
}

val WebSession::ChooseMember(int Slot, int Index) {
    const std::string path = Form_.PendingPath(SlotOf(Slot));
    val answer = Guarded(MessageId::CouldNotRead, path, [&] {
        return Answer(SlotOf(Slot), Form_.ChooseMember(SlotOf(Slot), static_cast<std::size_t>(Index)));
    });
    ReleaseUnheld();
    return answer;
}

// Worded while the file is still held, which Shown knows it by.
val WebSession::Answer(RomSlot Slot, const SlotAnswer& Said) {
    val answer = val::object();
    switch (Said.Status) {
        case SlotAnswer::Kind::Accepted:
            return Accepted(Said.Frame);
        case SlotAnswer::Kind::NeedsMember: {
            val members = val::array();
            for (const std::string& member : Form_.PendingMembers(Slot))
                members.call<void>("push", Text(TerminalText(member)));
            const std::string archive = Form_.PendingPath(Slot);
            answer.set("kind", "member");
            answer.set("members", members);
            answer.set("caption", Shown(Message(MessageId::PageChooseMember).File(archive)));
            answer.set("label", Shown(Message(MessageId::PageMembers).File(archive)));
            return answer;
        }
        case SlotAnswer::Kind::Refused: {
            val refused = NoticeObject(*Said.Refusal);
            refused.set("kind", "refused");
            return refused;
        }
        case SlotAnswer::Kind::Unchanged:
            answer.set("kind", "unchanged");
            return answer;
    }
    return answer;
}

// A slot keeps the file of the image it shows, and of the archive it offers
// images of; any other is let go.
void WebSession::ReleaseUnheld() {
    for (auto path = RomPaths_.begin(); path != RomPaths_.end();) {
        if (Form_.Holds(*path)) {
            ++path;
        } else {
            PageFileSystem().Release(*path);
            path = RomPaths_.erase(path);
        }
    }
}

std::string WebSession::ReadingText(const std::string& Name) const {
    return Shown(Message(MessageId::PageReading).File(Name));
}

std::string WebSession::FailureText(const std::string& Name, const std::string& Reason, bool Writing) const {
    const MessageId action = Writing ? MessageId::CouldNotWrite : MessageId::CouldNotUse;
    if (!Name.empty()) return FileError(action, Name, Message::Plain(Reason)).what();
    // The reason begins the sentence.
    std::string sentence = Reason;
    if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return MessageText(Message(MessageId::PageFailure).Text(sentence));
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
    val answer = val::object();
    val places = val::array();
    for (const std::optional<DropTarget>& target : targets) places.call<void>("push", Text(TargetName(target)));
    answer.set("targets", places);
    // Worded while the files are held, so that they are named as the visitor knows them.
    if (const std::optional<Notice> notUsed = NotUsedNotice(paths, targets)) {
        answer.set("notUsed", NoticeObject(*notUsed));
    }
    for (const std::string& path : paths) files.Release(path);
    return answer;
}

val WebSession::Prediction() {
    const bool ready = !Form_.Check().has_value();
    val answer = val::object();
    answer.set("ready", ready);
    if (!ready) return answer;
    const PredictionView& prediction = *Form_.Prediction();
    answer.set("title", Shown(prediction.Title));
    answer.set("picture", Text(prediction.Picture));
    answer.set("description", Shown(prediction.Description));
    answer.set("fileName", Text(prediction.ResultFileName));
    answer.set("needsCombineDat", prediction.NeedsSecondaryData);
    answer.set("combineEnabled", Form_.CombineEnabled());
    if (prediction.NeedsSecondaryData) {
        answer.set("combineDat", CheckAnswer(CheckSecondaryData(ChosenSecondaryData())));
    }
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

// Each combination is its own download, kept by Sink as it is written. A
// press the page sent while ROM 2 was still being read combines what the
// slots hold once it is, as the page asks in turn: the prediction is made again.
val WebSession::Combine(const val& Progress, const val& Sink) {
    if (!Form_.Prediction()) Form_.Check();
    if (!Form_.CombineEnabled()) return val::object();
    BrowserFileSystem& files = PageFileSystem();
    const std::string fileName = Form_.ResultFileNameIn({});
    const std::string path = files.FreePath(fileName);
    files.Direct(path, Sink);
    Form_.SetBusy(true);
    val answer = Guarded(MessageId::CouldNotWrite, path,
                         [&] { return Combined(*Form_.Request(path, ReplacePolicy::ReplaceExisting), Progress); });
    Form_.SetBusy(false);
    answer.set("fileName", Text(fileName));
    answer.set("saveAgain", Shown(Message(MessageId::PageSaveAgain).File(fileName)));
    files.Release(path);
    return answer;
}

val WebSession::Combined(const CombineRequest& Request, const val& Progress) {
    PageSink ports(Progress);
    const CombineReport report = orvendel::Combine(Request, ChosenSecondaryData(), ports);
    val answer = val::object();
    switch (report.Status) {
        case CombineStatus::Completed:
            answer.set("outcome", "completed");
            answer.set("details", Shown(DescribeWrittenOutput(report, Request.OutputPath)));
            break;
        case CombineStatus::Abandoned:
            answer.set("outcome", "abandoned");
            answer.set("text", Shown(report.Message));
            break;
        case CombineStatus::Failed:
        case CombineStatus::OutputExists:
            answer.set("outcome", "failed");
            answer.set("text", Shown(report.Message));
            break;
    }
    return answer;
}

}  // namespace orvendel
