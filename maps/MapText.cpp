/*
 * Decodes the games' location-name codes to UTF-8. english maps code ranges to ASCII by
 * arithmetic. japanese looks each code up in the runs, then turns the codes with a shared glyph
 * into katakana wherever a decoded neighbour is katakana. Codes with no meaning here become "?".
 */
#include "MapText.h"

#include <array>
#include <string_view>
#include <vector>

namespace maps::text {

namespace {

constexpr std::string_view kUnknown = "?";

// Runs of consecutive codes and the characters they stand for, one UTF-8 character each.
struct Run {
    std::uint8_t first;
    std::string_view characters;
};

// Each run covers the codes from first to first + its character count - 1, so codes between runs,
// such as 0x14 to 0x18 or 0xF5, decode as "?".
constexpr std::array kJapaneseRuns = {
    Run{0x05, "ガギグゲゴザジズゼゾダヂヅデド"},
    Run{0x19, "バビブボ"},
    Run{0x26, "がぎぐげござじずぜぞだぢづでど"},
    Run{0x3A, "ばびぶべぼ"},
    Run{0x40, "パピプポ"},
    Run{0x44, "ぱぴぷぺぽ"},
    Run{0x80, "アイウエオカキクケコサシスセソタ"},
    Run{0x90, "チツテトナニヌネノハヒフホマミム"},
    Run{0xA0, "メモヤユヨラルレロワヲンッャュョ"},
    Run{0xB0, "ィあいうえおかきくけこさしすせそ"},
    Run{0xC0, "たちつてとなにぬねのはひふへほま"},
    Run{0xD0, "みむめもやゆよらりるれろわをんっ"},
    Run{0xE0, "ゃゅょー゜゛？！。ァゥェ"},
    Run{0xF4, "ォ"},
    Run{0xF6, "０１２３４５６７８９"},
};

// One glyph serves both kana of these pairs; the neighbours decide which one a name means.
struct SharedGlyph {
    std::uint8_t code;
    std::string_view katakana;
};
// The runs decode these four codes as hiragana (0xCD as へ, 0x3D as べ, 0x47 as ぺ, 0xD8 as り), and
// these entries give the katakana to swap in.
constexpr std::array kSharedGlyphs = {SharedGlyph{0xCD, "ヘ"}, SharedGlyph{0x3D, "ベ"},
                                      SharedGlyph{0x47, "ペ"}, SharedGlyph{0xD8, "リ"}};

std::string_view japaneseCharacter(std::uint8_t code)
{
    if (code == 0x7F)
        return "　";
    if (code == 0x35)
        return "ばん　どうろ";
    for (const Run &run : kJapaneseRuns) {
        // Every character of these runs takes 3 bytes in UTF-8.
        const std::size_t index = static_cast<std::size_t>(code - run.first);
        // Example: 0x92 lies in the run from 0x90 at index 2, so it takes bytes 6 to 8, テ.
        if (code >= run.first && index < run.characters.size() / 3)
            return run.characters.substr(index * 3, 3);
    }
    return kUnknown;
}

// ー (U+30FC) counts as katakana here, but ゛ and ゜ (U+309B, U+309C), the full-width space and the
// multi-character result of 0x35 do not.
bool isKatakana(std::string_view character)
{
    // U+30A0..U+30FF: E3 82 A0 .. E3 83 BF in UTF-8.
    return character.size() == 3 && static_cast<std::uint8_t>(character[0]) == 0xE3
           && ((static_cast<std::uint8_t>(character[1]) == 0x82
                && static_cast<std::uint8_t>(character[2]) >= 0xA0)
               || static_cast<std::uint8_t>(character[1]) == 0x83);
}

} // namespace

// 0xF6 to 0xFF give the digits 0 to 9, and 0xD4 adds two characters, so the name can be longer
// than the codes.
std::string english(std::span<const std::uint8_t> letters)
{
    std::string name;
    for (const std::uint8_t code : letters) {
        if (code >= 0x80 && code <= 0x99)
            name += static_cast<char>('A' + (code - 0x80));
        else if (code >= 0xA0 && code <= 0xB9)
            name += static_cast<char>('a' + (code - 0xA0));
        else if (code >= 0xF6)
            name += static_cast<char>('0' + (code - 0xF6));
        else if (code == 0x7F || code == 0x1F)
            name += ' ';
        else if (code == 0xE0)
            name += '\'';
        else if (code == 0xE3)
            name += '-';
        else if (code == 0xE8)
            name += '.';
        else if (code == 0xD4)
            name += "'s";
        else
            name += kUnknown;
    }
    return name;
}

std::string japanese(std::span<const std::uint8_t> letters)
{
    std::vector<std::string_view> characters;
    for (const std::uint8_t code : letters)
        characters.push_back(japaneseCharacter(code));
    // Swaps happen left to right in place, so a swapped glyph counts as katakana for the code
    // after it but not the one before: 0xCD 0xCD followed by a katakana gives へヘ and then that
    // katakana.
    for (std::size_t i = 0; i < letters.size(); ++i) {
        for (const SharedGlyph &glyph : kSharedGlyphs) {
            const bool katakanaBeside = (i > 0 && isKatakana(characters[i - 1]))
                                        || (i + 1 < characters.size() && isKatakana(characters[i + 1]));
            if (letters[i] == glyph.code && katakanaBeside)
                characters[i] = glyph.katakana;
        }
    }
    std::string name;
    for (const std::string_view character : characters)
        name += character;
    return name;
}

} // namespace maps::text
