/*
 * Makes text fit to show in a terminal or to store in JSON. The UTF-8 paths walk the text one
 * sequence at a time: Utf8SequenceLength validates it, CodePoint decodes it and IsControl decides
 * whether it must be escaped. Malformed bytes are escaped singly. Latin-1 input needs no
 * validation, because each byte is a whole character.
 */
#include "app/text_escapes.h"

#include <cstdint>
#include <cstdio>

namespace orvendel {

namespace {

// The length of the well-formed UTF-8 sequence at Text[At], or 0 where the
// byte there starts none (overlong forms and surrogates included).
std::size_t Utf8SequenceLength(std::string_view Text, std::size_t At) {
    const auto byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[At + I]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // Four lead bytes narrow this range: E0 and F0 raise the lower bound to shut out overlong
    // forms, ED lowers the upper one to shut out surrogates, and F4 does so to stop at U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end when a sequence is
    // cut short.
    if (At + length > Text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

// The code point of a well-formed sequence of Length bytes at Text[At].
std::uint32_t CodePoint(std::string_view Text, std::size_t At, std::size_t Length) {
    const auto lead = static_cast<unsigned char>(Text[At]);
    if (Length == 1) return lead;
    // The mask keeps the lead byte's payload bits: for three bytes it is 0x0F. E2 80 AE thus gives
    // 2, then 0x80, then 0x202E.
    std::uint32_t value = lead & (0x7F >> Length);
    for (std::size_t i = 1; i < Length; ++i) value = (value << 6) | (static_cast<unsigned char>(Text[At + i]) & 0x3F);
    return value;
}

// Bidirectional controls count too: they reorder what follows them, so a
// name holding one could show another name (U+202E turns "gpj.exe" around).
bool IsBidiControl(std::uint32_t CodePoint) {
    return CodePoint == 0x061C || CodePoint == 0x200E || CodePoint == 0x200F ||
           (CodePoint >= 0x202A && CodePoint <= 0x202E) || (CodePoint >= 0x2066 && CodePoint <= 0x2069);
}

bool IsControl(std::uint32_t CodePoint) {
    return CodePoint < 0x20 || (CodePoint >= 0x7F && CodePoint <= 0x9F) || IsBidiControl(CodePoint);
}

std::string Escape(const char* Format, unsigned Value) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, Format, Value);
    return escaped;
}

std::string ByteEscapes(std::string_view Bytes) {
    std::string text;
    for (const char c : Bytes) text += Escape("\\x%02X", static_cast<unsigned char>(c));
    return text;
}

// Two bytes reach only as far as U+07FF, which is enough because callers pass single Latin-1
// bytes: 0xE9 becomes C3 A9.
void AppendUtf8(std::string& Text, std::uint32_t CodePoint) {
    if (CodePoint < 0x80) {
        Text += static_cast<char>(CodePoint);
    } else {
        Text += static_cast<char>(0xC0 | (CodePoint >> 6));
        Text += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

}  // namespace

std::string Latin1ToUtf8(std::string_view Bytes) {
    std::string text;
    for (const char c : Bytes) AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

std::string TerminalText(std::string_view Text) {
    std::string shown;
    for (std::size_t at = 0; at < Text.size();) {
        const std::size_t length = Utf8SequenceLength(Text, at);
        // A malformed byte is taken alone, so the loop always advances and picks up again at the
        // very next byte.
        const std::string_view sequence = Text.substr(at, length == 0 ? 1 : length);
        if (length == 0 || IsControl(CodePoint(Text, at, length))) {
            shown += ByteEscapes(sequence);
        } else {
            shown += sequence;
        }
        at += sequence.size();
    }
    return shown;
}

// Splits at line feeds before escaping, since TerminalText would turn them into \x0A.
std::string TerminalLines(std::string_view Text) {
    std::string shown;
    for (std::size_t start = 0;;) {
        const std::size_t end = Text.find('\n', start);
        // On the last line end is npos; the count is then still larger than what remains, and
        // substr stops at the end of the text.
        shown += TerminalText(Text.substr(start, end - start));
        if (end == std::string_view::npos) return shown;
        shown += '\n';
        start = end + 1;
    }
}

std::string HeaderTerminalText(std::string_view Bytes) {
    std::string shown;
    for (const char c : Bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The byte value is the code point, so 0x80 to 0x9F are caught as controls here, not as
        // malformed UTF-8.
        if (IsControl(byte)) {
            shown += ByteEscapes(std::string_view(&c, 1));
        } else {
            AppendUtf8(shown, byte);
        }
    }
    return shown;
}

std::string JsonString(std::string_view Text) {
    std::string json = "\"";
    for (std::size_t at = 0; at < Text.size();) {
        const std::size_t length = Utf8SequenceLength(Text, at);
        if (length == 0) {
            // JSON has no \x escape, so the backslash itself is escaped: byte FF is written as
            // \\xFF, which a parser reads back as the four characters \xFF. The substr drops the
            // single backslash that ByteEscapes put in front.
            json += "\\\\" + ByteEscapes(Text.substr(at, 1)).substr(1);
            ++at;
            continue;
        }
        const std::uint32_t codePoint = CodePoint(Text, at, length);
        if (codePoint == '"' || codePoint == '\\') {
            json += '\\';
            json += static_cast<char>(codePoint);
        } else if (IsControl(codePoint)) {
            // Four digits are enough, as the highest code point IsControl accepts is U+2069.
            json += Escape("\\u%04x", codePoint);
        } else {
            json += Text.substr(at, length);
        }
        at += length;
    }
    return json + "\"";
}

// Converting first makes each byte a well-formed character, so JsonString never takes its
// malformed-byte branch here.
std::string JsonLatin1String(std::string_view Bytes) { return JsonString(Latin1ToUtf8(Bytes)); }

// Rebuilds the message with the same id and argument order, as the order may matter to the
// wording. File arguments come back as escaped Text, nested messages are treated the same way by
// recursion, and Text arguments pass unchanged.
Message TerminalNames(const Message& Said) {
    Message shown(Said.Id());
    for (const Message::Arg& arg : Said.Args()) {
        switch (arg.Kind) {
            case Message::ArgKind::Text:
                shown.Text(arg.Text);
                break;
            case Message::ArgKind::File:
                shown.Text(TerminalText(arg.Text));
                break;
            case Message::ArgKind::Part:
                shown.Part(TerminalNames(arg.Inner.front()));
                break;
            case Message::ArgKind::Count:
                shown.Count(arg.Count);
                break;
        }
    }
    return shown;
}

}  // namespace orvendel
