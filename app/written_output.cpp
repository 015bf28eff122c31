/*
 * Builds nested messages instead of finished text: the figures become a part of the path's
 * message, and a secondary data warning wraps that message as its second part.
 */
#include "app/written_output.h"

namespace orvendel {

Message WrittenFigures(const WrittenImage& Written) {
    return DigestSummary(Written.Size, Written.Digest, Written.Known, false);
}

Message DescribeWrittenOutput(const CombineReport& Report, const std::string& OutputPath) {
    Message text = Message(MessageId::WrittenTo).File(OutputPath).Part(WrittenFigures(Report.Written));
    if (!Report.SecondaryDataWarning) return text;
    return Message(MessageId::WrittenWithWarning).Part(std::move(text)).Part(*Report.SecondaryDataWarning);
}

}  // namespace orvendel
