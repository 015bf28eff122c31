/*
 * Builds the words that report a finished combination by nesting messages, so the digest summary
 * and an optional warning stay parts of one message.
 */
#include "app/written_output.h"

namespace orvendel {

Message WrittenFigures(const ImageIdentity& Written) { return DigestSummary(Written, false); }

Message DescribeWrittenOutput(const CombineReport& Report) {
    Message text = Message(MessageId::WrittenTo).File(Report.OutputPath).Part(WrittenFigures(Report.Written));
    if (!Report.SecondaryDataWarning) return text;
    return Message(MessageId::WrittenWithWarning).Part(std::move(text)).Part(*Report.SecondaryDataWarning);
}

}  // namespace orvendel
