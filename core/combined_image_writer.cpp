/*
 * Joins two ROMs, and a secondary file for the types that need it, into one output by copying them
 * in turn through a single buffer. CombineImages builds a Combination, which opens the inputs and
 * a staged output, and runs it. Each input passes through Copy, which tests it on the way, while
 * AppendToOutput writes at the running position Written_ that all inputs share. Commit comes last,
 * so an exception or an early return ends the work before the output is put in place.
 */
#include "core/combined_image_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "core/cartridge.h"
#include "core/file_error.h"
#include "core/file_system.h"
#include "core/lock_on_rules.h"
#include "core/plain_image_file.h"

namespace orvendel {

namespace {

struct Stage {
    MessageId Reading;
    MessageId Writing;
};

constexpr Stage kRom1Stage{MessageId::ReadingRom1Stage, MessageId::WritingRom1Stage};
constexpr Stage kRom2Stage{MessageId::ReadingRom2Stage, MessageId::WritingRom2Stage};
constexpr Stage kSecondaryStage{MessageId::ReadingSecondaryStage, MessageId::WritingSecondaryStage};

// Reports every multiple of the step among the 1-based output positions
// First..Last; the count rises across stages, so the test is on the overall position.
void ReportProgress(ProgressSink& Sink, std::uint64_t First, std::uint64_t Last) {
    // Rounds First up to a multiple of the step: 1 gives 4096, 4096 stays, 4097 gives 8192. A
    // range without a multiple reports nothing.
    for (std::uint64_t i = (First + kProgressStep - 1) / kProgressStep * kProgressStep; i <= Last; i += kProgressStep) {
        Sink.SetProgress(i);
        Sink.Pump();
    }
}

FileError ChangedWhileRead(const ImageSource& Source) {
    return ChangedWhileReadError(Source.DisplayName(), Source.Length());
}

FileError ChangedSinceChosen(const ImageSource& Source) { return ChangedSinceChosenError(Source.DisplayName()); }

// Whether the cartridge just copied may still take the place it was chosen for.
using CartCheck = std::function<bool(const Cartridge& Cart)>;

class Combination {
public:
    Combination(const ImageOpener& OpenRom1, const ImageOpener& OpenRom2, const std::string& OutputPath,
                ProgressSink& Sink, CartType Rom2Type, const CombineSettings& Settings)
        : Rom2Type_(Rom2Type),
          Rom1_(OpenRom1()),
          Rom2_(OpenRom2()),
          Output_(CurrentFileSystem().CreateStaged(OutputPath)),
          Sink_(Sink),
          Settings_(Settings),
          Chunk_(std::make_unique_for_overwrite<char[]>(kCopyChunkSize)) {}

    CombineStatus Run() {
        const bool withSecondary = NeedsSecondaryData(Rom2Type_);
        Sink_.SetStage(Message(kRom1Stage.Reading));
        // The total is set before the sink is asked for the file, so it counts the announced size,
        // and the last count differs from it when the file has another length.
        const std::uint64_t secondary = withSecondary ? kAnnouncedSecondaryLength : 0;
        Sink_.SetTotal(Rom1_->Length() + Rom2_->Length() + secondary);
        Sink_.Pump();
        Sink_.SetStage(Message(kRom1Stage.Writing));
        Sink_.Pump();
        // ROM 1 does not go through RunStage, because the total is set between its two stage texts
        // and it alone is patched.
        Copy(*Rom1_, true, Rom1Check(), Settings_.Rom1Match);
        RunStage(kRom2Stage, *Rom2_, Rom2Check(), Settings_.Rom2Match);
        if (withSecondary) {
            std::optional<InputFile> file = Sink_.AcquireSecondary();
            if (!file) return CombineStatus::Abandoned;
            PlainImageFile image(std::move(*file));
            // Copy throws unless the real length equals the announced one, so 0 here means a file
            // that is truly empty.
            if (RunStage(kSecondaryStage, image, nullptr, nullptr) == 0) {
                throw FileError(MessageId::CouldNotUse, image.DisplayName(), Message(MessageId::FileIsEmpty));
            }
        }
        // Some systems replace no file that is open.
        Rom1_.reset();
        Rom2_.reset();
        // A close that came while the disk caught up must still find the old output.
        Output_->Flush();
        Sink_.Pump();
        Output_->Commit(Settings_.Replace);
        return CombineStatus::Completed;
    }

private:
    CartCheck Rom1Check() const {
        // An empty CartCheck makes Copy skip the identification.
        if (!Settings_.RecheckTypes) return nullptr;
        return [](const Cartridge& Cart) { return !RefusalAsRom1(Cart); };
    }

    CartCheck Rom2Check() const {
        if (!Settings_.RecheckTypes) return nullptr;
        // Another type is refused even if it would be acceptable as ROM 2, since the need for
        // secondary data was decided from the type chosen.
        return [chosen = Rom2Type_](const Cartridge& Cart) { return Cart.Type == chosen && !RefusalAsRom2(Cart); };
    }

    std::uint64_t RunStage(const Stage& StageTexts, ImageSource& Source, const CartCheck& Check,
                           ChosenImageCheck* Chosen) {
        Sink_.SetStage(Message(StageTexts.Reading));
        Sink_.Pump();
        Sink_.SetStage(Message(StageTexts.Writing));
        Sink_.Pump();
        return Copy(Source, false, Check, Chosen);
    }

    // Copies Source to its real end, one chunk at a time, and refuses a source
    // that holds more or fewer bytes than it announced, whose header, as
    // copied, fails Check, or whose bytes are not those Chosen was given.
    std::uint64_t Copy(ImageSource& Source, bool Substitute, const CartCheck& Check, ChosenImageCheck* Chosen) {
        std::uint64_t copied = 0;
        std::string head;
        while (const std::size_t got = Source.Read(Chunk_.get(), kCopyChunkSize)) {
            // copied has not passed the announced length, so the subtraction cannot wrap. With 10
            // bytes announced and 6 copied, a read of 5 is refused before it is written.
            if (got > Source.Length() - copied) throw ChangedWhileRead(Source);
            // Gathers the header over as many reads as it takes, since a read may return less than
            // the whole of it.
            if (head.size() < kCartHeaderEnd) head.append(Chunk_.get(), std::min(got, kCartHeaderEnd - head.size()));
            // Must come before the substitution, which changes the same buffer: the comparison is
            // with the image as chosen, not as patched.
            if (Chosen != nullptr) Chosen->Add(Chunk_.get(), got);
            if (Substitute) SubstitutePatchBytes(Chunk_.get(), copied, got);
            AppendToOutput(got);
            copied += got;
        }
        // The loop ends when a read gives 0 bytes, so this catches a source that ended early.
        if (copied != Source.Length()) throw ChangedWhileRead(Source);
        // These two tests need the whole source, so its bytes are already in the staged output
        // when they fail; the exception keeps them from being committed.
        if (Check && !Check(IdentifyCartridgeHeader(head, copied))) throw ChangedSinceChosen(Source);
        if (Chosen != nullptr && !Chosen->Matches()) throw ChangedSinceChosen(Source);
        return copied;
    }

    // Counts are reported only once the bytes up to them are in the file.
    void AppendToOutput(std::size_t Count) {
        Output_->WriteAt(Written_, Chunk_.get(), Count);
        if (Settings_.OnWritten) Settings_.OnWritten(Chunk_.get(), Count);
        // Written_ counts the bytes before this chunk, so its 1-based positions start one higher:
        // 4096 bytes at the start are positions 1 to 4096 and report 4096 once.
        ReportProgress(Sink_, Written_ + 1, Written_ + Count);
        Written_ += Count;
    }

    // Members are initialised in this order, so both ROMs are opened before the staged output is
    // created, and a failure to open one comes before there is any output.
    CartType Rom2Type_;
    std::unique_ptr<ImageSource> Rom1_;
    std::unique_ptr<ImageSource> Rom2_;
    std::unique_ptr<StagedFile> Output_;
    ProgressSink& Sink_;
    const CombineSettings& Settings_;
    // Not cleared when allocated: only the bytes a read has just filled are used.
    std::unique_ptr<char[]> Chunk_;
    std::uint64_t Written_ = 0;
};

}  // namespace

void SubstitutePatchBytes(char* Chunk, std::uint64_t ChunkOffset, std::size_t Count) {
    for (const PatchByte& patch : {PatchByteA, PatchByteB}) {
        // The first test keeps the unsigned subtraction from wrapping. In a chunk of 100 bytes
        // from offset 1000, 949 lies before it and 1075 falls at index 75.
        if (patch.Offset >= ChunkOffset && patch.Offset - ChunkOffset < Count) {
            Chunk[patch.Offset - ChunkOffset] = patch.Value;
        }
    }
}

CombineResult CombineImages(const ImageOpener& OpenRom1, const ImageOpener& OpenRom2, const std::string& OutputPath,
                            ProgressSink& Sink, CartType Rom2Type, const CombineSettings& Settings) {
    // The constructor stands inside the try because it already opens files and can fail like Run.
    try {
        Combination combination(OpenRom1, OpenRom2, OutputPath, Sink, Rom2Type, Settings);
        return {combination.Run()};
    } catch (const OutputExistsError& error) {
        // The error is built again from its path to give the caller's reason in place of the one
        // thrown.
        return {CombineStatus::OutputExists, OutputExistsError(error.Path(), Settings.ExistingOutputReason).Text()};
    } catch (const FileError& error) {
        return {CombineStatus::Failed, error.Text()};
    }
}

}  // namespace orvendel
