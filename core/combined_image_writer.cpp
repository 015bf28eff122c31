#include "combined_image_writer.h"

#include <memory>
#include <new>
#include <optional>

#include "atomic_output_file.h"
#include "file_error.h"

namespace {

constexpr char kSecondaryType[] = "S2";

struct Stage {
    std::string_view ReadingText;
    std::string_view WritingText;
};

constexpr Stage kRom1Stage{"Reading Sonic & Knuckles ROM...", "Writing Sonic & Knuckles ROM to combined ROM..."};
constexpr Stage kRom2Stage{"Reading Lock-On ROM...", "Writing Lock-On ROM to combined ROM..."};
constexpr Stage kSecondaryStage{"Reading secondary ROM...", "Writing secondary ROM to combined ROM..."};

std::unique_ptr<char[]> AllocateFor(const InputFile& File) {
    try {
        return std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(File.Length()));
    } catch (const std::bad_alloc&) {
        throw FileError("Could not read \"" + File.Path() + "\": there is not enough memory to hold its " +
                        std::to_string(File.Length()) + " bytes.");
    }
}

std::unique_ptr<char[]> ReadWhole(const InputFile& File) {
    auto buffer = AllocateFor(File);
    File.ReadExactly(0, buffer.get(), static_cast<std::size_t>(File.Length()));
    return buffer;
}

void ApplyPatches(char* Rom1, std::uint64_t Length) {
    for (const PatchByte& patch : {PatchByteA, PatchByteB}) {
        if (patch.Offset < Length) Rom1[patch.Offset] = patch.Value;
    }
}

// Reports every multiple of the step among the 1-based output positions
// First..Last; the count rises across stages, so the test is on the overall position.
void ReportProgress(ProgressSink& Sink, std::uint64_t First, std::uint64_t Last) {
    for (std::uint64_t i = (First + kProgressStep - 1) / kProgressStep * kProgressStep; i <= Last;
         i += kProgressStep) {
        Sink.SetProgress(i);
        Sink.Pump();
    }
}

class Combination {
public:
    Combination(const std::string& Rom1Path, const std::string& Rom2Path, const std::string& OutputPath,
                ProgressSink& Sink)
        : Rom1_(Rom1Path), Rom2_(Rom2Path), Output_(OutputPath), Sink_(Sink) {}

    CombineOutcome Run(const std::function<CartType()>& QueryRom2Type) {
        Sink_.SetStage(kRom1Stage.ReadingText);
        const std::uint64_t secondary = QueryRom2Type() == kSecondaryType ? kAnnouncedSecondaryLength : 0;
        Sink_.SetTotal(Rom1_.Length() + Rom2_.Length() + secondary);
        Sink_.Pump();
        WriteRom1();
        WriteStage(kRom2Stage, Rom2_);
        if (QueryRom2Type() == kSecondaryType) {
            std::optional<InputFile> file = Sink_.AcquireSecondary();
            if (!file) return CombineOutcome::Abandoned;
            if (file->Length() == 0) {
                throw FileError("Could not use \"" + file->Path() + "\": the file is empty.");
            }
            WriteStage(kSecondaryStage, *file);
        }
        Output_.Commit();
        return CombineOutcome::Completed;
    }

private:
    void WriteRom1() {
        Sink_.SetStage(kRom1Stage.WritingText);
        Sink_.Pump();
        // Scoped so that ROM 1's bytes are released before ROM 2 is read.
        auto rom1 = ReadWhole(Rom1_);
        ApplyPatches(rom1.get(), Rom1_.Length());
        Place(rom1.get(), Rom1_.Length());
    }

    void WriteStage(const Stage& StageTexts, const InputFile& File) {
        Sink_.SetStage(StageTexts.ReadingText);
        Sink_.Pump();
        auto data = ReadWhole(File);
        Sink_.SetStage(StageTexts.WritingText);
        Sink_.Pump();
        Place(data.get(), File.Length());
    }

    void Place(const char* Data, std::uint64_t Length) {
        ReportProgress(Sink_, Written_ + 1, Written_ + Length);
        Output_.WriteAt(Written_, Data, static_cast<std::size_t>(Length));
        Written_ += Length;
    }

    InputFile Rom1_;
    InputFile Rom2_;
    AtomicOutputFile Output_;
    ProgressSink& Sink_;
    std::uint64_t Written_ = 0;
};

}  // namespace

CombineResult CombineImages(const std::string& Rom1Path, const std::string& Rom2Path,
                            const std::string& OutputPath, ProgressSink& Sink,
                            const std::function<CartType()>& QueryRom2Type) {
    try {
        Combination combination(Rom1Path, Rom2Path, OutputPath, Sink);
        return {combination.Run(QueryRom2Type), {}};
    } catch (const FileError& error) {
        return {CombineOutcome::Failed, error.what()};
    }
}
