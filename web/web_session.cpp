#include "web/web_session.h"

#include <emscripten/bind.h>
#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "app/image_choice.h"
#include "app/loose_file_placement.h"

#include "core/cart_catalogue.h"
#include "core/combined_image_writer.h"
#include "core/file_error.h"
#include "core/known_dumps.h"
#include "core/lock_on_rules.h"
#include "core/plain_image_file.h"
#include "core/progress_sink.h"
#include "core/secondary_data_lookup.h"
#include "formats/image_identity.h"
#include "formats/image_opener.h"

namespace orvendel {

namespace {

using emscripten::val;

// Strings reach the page as UTF-8.
val Text(std::string_view Text) { return val(std::string(Text)); }

val Refused(std::string_view Title, std::string_view Text) {
    val answer = val::object();
    answer.set("kind", "refused");
    answer.set("title", orvendel::Text(Title));
    answer.set("text", orvendel::Text(Text));
    return answer;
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

// Passes the writer's reports to the page; Combine.DAT is the one the
// visitor gave.
class PageProgressSink : public ProgressSink {
public:
    PageProgressSink(const val& Report, std::string CombineDatPath)
        : Report_(Report), CombineDatPath_(std::move(CombineDatPath)) {}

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
    std::optional<InputFile> AcquireSecondary() override {
        if (CombineDatPath_.empty()) return std::nullopt;
        return InputFile(CombineDatPath_);
    }

private:
    static constexpr std::uint64_t kReportStep = 256 * 1024;

    void Send() {
        Sent_ = Done_;
        Report_(Text(Stage_), static_cast<double>(Done_), static_cast<double>(Total_));
    }

    val Report_;
    std::string CombineDatPath_;
    std::string Stage_;
    std::uint64_t Total_ = 0;
    std::uint64_t Done_ = 0;
    std::uint64_t Sent_ = 0;
};

}  // namespace

// Emscripten starts a program with every permission bit masked, which would
// leave the combined image unreadable in its in-memory file system.
WebSession::WebSession() { ::umask(022); }

val WebSession::Blank() const {
    val answer = val::object();
    answer.set("picture", Text(UnknownKind().Picture));
    answer.set("description", Text(UnknownKind().Description));
    return answer;
}

val WebSession::ChooseImage(int Slot, const std::string& Path, const std::string& Member) {
    const RomSlot slot = Slot == 1 ? RomSlot::Rom1 : RomSlot::Rom2;
    const ImageChoice choice = orvendel::ChooseImage(slot, {Path, Member});
    if (choice.Status == ChoiceStatus::NeedsMember) {
        val members = val::array();
        for (const ImageCandidate& c : choice.Candidates) members.call<void>("push", Text(c.Location.Member));
        val answer = val::object();
        answer.set("kind", "member");
        answer.set("members", members);
        return answer;
    }
    if (choice.Status != ChoiceStatus::Accepted) return Refused(choice.Title, choice.Text);

    const AcceptedImage& image = choice.Image;
    std::string summary = DigestSummary(image.Identity);
    if (!image.Description.empty()) summary = image.Description + "\n" + summary;
    // ROM 1 is shown as Sonic & Knuckles whatever its header's revision.
    const std::string type = slot == RomSlot::Rom1 ? std::string(kSonicAndKnucklesType) : image.Identity.Cart.Type;
    const CartKind& kind = KindOfCode(type);
    // Kept by full path: the worker names the file by itself only while choosing.
    ImageLocation location = image.Location;
    location.Path = std::filesystem::absolute(location.Path).string();
    (slot == RomSlot::Rom1 ? Rom1_ : Rom2_) = Chosen{location, type};

    val answer = val::object();
    answer.set("kind", "accepted");
    answer.set("title", Text(kind.DisplayName));
    answer.set("serial", Latin1(image.Identity.Cart.SerialNumber));
    answer.set("picture", Text(kind.Picture));
    answer.set("description", Text(kind.Description));
    answer.set("summary", Text(summary));
    return answer;
}

val WebSession::SlotsForLooseFiles(const val& Paths) const {
    const std::vector<RomSlot> slots = PlaceLooseFiles(emscripten::vecFromJSArray<std::string>(Paths));
    val answer = val::array();
    for (const RomSlot slot : slots) answer.call<void>("push", slot == RomSlot::Rom1 ? 1 : 2);
    return answer;
}

val WebSession::Prediction() const {
    val answer = val::object();
    answer.set("ready", Rom1_.has_value() && Rom2_.has_value());
    if (!Rom1_ || !Rom2_) return answer;
    const OutcomeFacts& outcome = FactsOfOutcome(PredictLockOnOutcome(Rom2_->Type));
    answer.set("title", Text(outcome.Title));
    answer.set("picture", Text(outcome.Picture));
    answer.set("description", Text(outcome.Description));
    answer.set("fileName", Text(std::string(outcome.Title) + ".bin"));
    const bool needsData = NeedsSecondaryData(Rom2_->Type);
    answer.set("needsCombineDat", needsData);
    if (needsData) answer.set("combineDatReason", Text(SecondaryDataMessage(SecondaryDataAttempt{})));
    return answer;
}

val WebSession::ChooseCombineDat(const std::string& Path) {
    val answer = val::object();
    try {
        PlainImageFile source(Path);
        const ImageIdentity identity = IdentifyImage(source);
        CombineDatPath_ = std::filesystem::absolute(Path).string();
        answer.set("kind", "accepted");
        if (!identity.Digest || !IsKnownLockOnData(identity.Digest->Sha1, identity.Digest->Size)) {
            std::string warning = "Warning: \"" + Path + "\" is not the known lock-on data";
            if (identity.Digest) warning += " (SHA-1 " + identity.Digest->Sha1 + ")";
            answer.set("warning", Text(warning + "; combining with it anyway."));
        }
        return answer;
    } catch (const FileError& error) {
        CombineDatPath_.clear();
        return Refused("Error", error.what());
    }
}

val WebSession::Combine(const std::string& OutputPath, const val& Progress) {
    val answer = val::object();
    if (!Rom1_ || !Rom2_) {
        answer.set("outcome", "failed");
        answer.set("text", "Choose both images first.");
        return answer;
    }
    PageProgressSink sink(Progress, CombineDatPath_);
    const std::string rom2Type = Rom2_->Type;
    const CombineResult result = CombineImages(OpenerFor(Rom1_->Location), OpenerFor(Rom2_->Location), OutputPath, sink,
                                               [&rom2Type] { return rom2Type; });
    switch (result.Outcome) {
        case CombineOutcome::Completed:
            answer.set("outcome", "completed");
            break;
        case CombineOutcome::Abandoned:
            answer.set("outcome", "abandoned");
            break;
        case CombineOutcome::Failed:
            answer.set("outcome", "failed");
            answer.set("text", Text(result.Message));
            break;
    }
    return answer;
}

}  // namespace orvendel
