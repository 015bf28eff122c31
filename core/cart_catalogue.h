#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/message.h"

namespace orvendel {

// A type of cartridge: a handle into the catalogue, whose row says all the
// program knows of it. Unknown is any cartridge no row's signature matches.
enum class CartType : std::uint8_t {
    Sonic1,
    Sonic2,
    Sonic2Beta,
    Sonic3,
    SonicAndKnuckles,
    SonicCrackers,
    SonicSpinball,
    SonicSpinballBeta,
    Unknown,
};

// What Sonic & Knuckles locked on to a ROM 2 of a given type becomes.
enum class LockOnOutcome { FullBonusStageGame, KnucklesInSonic2, Sonic3AndKnuckles, SingleBonusStage };

// A header that identifies a type: the serial number without its two revision
// characters, and the name the title field holds in both of its halves.
struct HeaderSignature {
    std::string_view SerialPrefix;
    std::string_view Name;
};

// Everything the program knows about one type of cartridge.
struct CartFacts {
    CartType Id;
    std::string_view Code;                      // for machines: identify's output
    std::array<HeaderSignature, 2> Signatures;  // unused ones are empty
    std::string_view DisplayName;               // UTF-8
    std::string_view Picture;
    MessageId Description;  // the picture in words, for a screen reader
    LockOnOutcome Outcome;  // when locked on as ROM 2
    bool NeedsSecondaryData;
};

// A result that is a cartridge of its own keeps that cartridge's title in
// every language; any other is named in words, which are translated.
struct OutcomeFacts {
    LockOnOutcome Outcome;
    std::string_view Title;  // the cartridge's title; empty for a result named in words
    MessageId Name;          // the words; Verbatim for a result with a title
    std::string_view Picture;
    MessageId Description;
};

// Every known type, in the order identification tries their signatures.
std::span<const CartFacts> CartCatalogue();

// The row of Type; the unknown type's row for CartType::Unknown.
const CartFacts& FactsOfType(CartType Type);
// The type whose code is Code; Unknown for "?" and any code not listed.
CartType TypeOfCode(std::string_view Code);
const CartFacts& UnknownCartFacts();

const OutcomeFacts& FactsOfOutcome(LockOnOutcome Outcome);

// What Picture shows, in words for a screen reader; the unknown type's words
// for a picture the catalogue does not name.
MessageId DescriptionOfPicture(std::string_view Picture);

// Each picture the catalogue names, once: the types', the outcomes', then
// the unknown type's.
std::vector<std::string_view> CataloguePictures();

}  // namespace orvendel
