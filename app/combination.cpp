#include "app/combination.h"

#include "app/chosen_image_match.h"
#include "app/output_is_input.h"
#include "app/secondary_data_check.h"
#include "core/known_dumps.h"
#include "core/lock_on_rules.h"
#include "formats/image_digest.h"
#include "formats/image_opener.h"

namespace orvendel {

namespace {

// The writer's reports go to the front end; the secondary data file is
// looked for until it opens or the front end gives up, and is never the
// file the result goes to.
class PortsSink : public ProgressSink {
public:
    PortsSink(CombineSink& Ports, const SecondaryDataLookup& Lookup, const std::string& OutputPath)
        : Ports_(Ports), Lookup_(Lookup), OutputPath_(OutputPath) {}

    void SetStage(const Message& Stage) override { Ports_.SetStage(Stage); }
    void SetTotal(std::uint64_t Total) override { Ports_.SetTotal(Total); }
    void SetProgress(std::uint64_t Count) override { Ports_.SetProgress(Count); }
    void Pump() override { Ports_.Pump(); }

    std::optional<InputFile> AcquireSecondary() override {
        std::optional<InputFile> file = AcquireSecondaryData(Lookup_, [this](const Message& Said) {
            Problem_ = Said;
            return Ports_.RetrySecondaryData(Problem_);
        });
        if (!file) return file;
        if (auto problem = OutputIsSecondaryDataProblem(OutputPath_, file->Path())) throw *problem;
        Warning_ = SecondaryDataWarning(*file);
        return file;
    }

    const Message& Problem() const { return Problem_; }
    const std::optional<Message>& Warning() const { return Warning_; }

private:
    CombineSink& Ports_;
    const SecondaryDataLookup& Lookup_;
    const std::string& OutputPath_;
    Message Problem_;
    std::optional<Message> Warning_;
};

// Hashes what the writer puts into the output as it goes, up to the size
// identification hashes: the figures are those of this run's bytes, whatever
// stands at the output path afterwards.
class WrittenDigest {
public:
    void Add(const char* Bytes, std::size_t Count) {
        Size_ += Count;
        if (Size_ <= kDigestSizeLimit) Digester_.Update(Bytes, Count);
    }

    WrittenImage Finish() {
        WrittenImage written;
        written.Size = Size_;
        if (Size_ > kDigestSizeLimit) return written;
        written.Digest = Digester_.Finish();
        written.Known = FindKnownDump(written.Digest->Sha1, written.Digest->Size);
        return written;
    }

private:
    ImageDigester Digester_;
    std::uint64_t Size_ = 0;
};

}  // namespace

CombineReport Combine(const CombineRequest& Request, const SecondaryDataLookup& Lookup, CombineSink& Ports) {
    const CartType rom2Type = Request.Rom2.Identity.Cart.Type;
    CombineReport report;
    report.ResultTitle = LockOnOutcomeTitle(PredictLockOnOutcome(rom2Type));
    if (auto problem = OutputIsInputProblem(Request.OutputPath, Request.Rom1.Location, Request.Rom2.Location)) {
        report.Message = problem->Text();
        return report;
    }
    PortsSink sink(Ports, Lookup, Request.OutputPath);
    WrittenDigest written;
    // A file replaced since it was chosen is caught from the bytes copied.
    ChosenImageMatch rom1(Request.Rom1.Identity);
    ChosenImageMatch rom2(Request.Rom2.Identity);
    const CombineSettings settings{
        Request.Replace, true,  [&written](const char* Bytes, std::size_t Count) { written.Add(Bytes, Count); },
        &rom1,           &rom2, OutputExistsReason(Request.IfOutputExists)};
    // Archive members are unpacked again as they are copied; the output is plain.
    const CombineResult result = CombineImages(OpenerFor(Request.Rom1.Location), OpenerFor(Request.Rom2.Location),
                                               Request.OutputPath, sink, rom2Type, settings);
    report.Status = result.Status;
    report.Message = result.Status == CombineStatus::Abandoned ? sink.Problem() : result.Message;
    if (result.Status == CombineStatus::Completed) report.Written = written.Finish();
    report.SecondaryDataWarning = sink.Warning();
    return report;
}

}  // namespace orvendel
