/*
 * Drives JsonWriter through chained calls and compares the whole text it has built. The cases
 * cover how separators follow the layout a container was opened with, and how bytes are escaped.
 */
#include "app/json_writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvendel {
namespace {

// Separators come from the container they sit in, whatever was nested before them.
TEST(JsonWriter, SeparatesMembersAsTheirContainerWasOpened) {
    JsonWriter json;
    json.BeginObject(kJsonLines).Key("list").BeginArray(kJsonIndentedLines);
    // Opened without a layout, this object stays on one line. After it closes, the list goes on
    // with its own line feeds and indent.
    json.BeginObject().Key("a").Number(1).Key("b").Null().EndObject();
    json.BeginArray().EndArray().String("x");
    json.EndArray().Key("empty").BeginObject().EndObject().Key("s").StringOrNull(std::nullopt).EndObject();
    EXPECT_EQ(json.Text(),
              "{\"list\": [\n"
              "  {\"a\": 1, \"b\": null},\n"
              "  [],\n"
              "  \"x\"\n"
              "],\n"
              "\"empty\": {},\n"
              "\"s\": null}");
}

TEST(JsonWriter, EmptyIndentedListKeepsItsLines) {
    EXPECT_EQ(JsonWriter().BeginArray(kJsonIndentedLines).EndArray().Text(), "[\n]");
}

// Keys and values are escaped alike; header fields are Latin-1.
TEST(JsonWriter, EscapesKeysAndValues) {
    JsonWriter json;
    // String shows the stray byte E9 as the visible text \xE9, while Latin1String reads it as a
    // character and writes its UTF-8 form, C3 A9.
    json.BeginObject().Key("k\"\n").String("caf\xE9\x1B").Key("t").Latin1String("\xE9\x81");
    // The largest unsigned 64-bit value, 2^64 - 1, which would lose digits if it passed through a
    // double.
    json.Key("n").Number(18446744073709551615u).Key("o").StringOrNull(std::string("y")).EndObject();
    EXPECT_EQ(json.Text(), R"({"k\"\u000a": "caf\\xE9\u001b", "t": ")"
                           "\xC3\xA9"
                           R"(\u0081", "n": 18446744073709551615, "o": "y"})");
}

}  // namespace
}  // namespace orvendel
