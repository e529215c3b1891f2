#pragma once

#include "RomPatcher.h"

#include <QChar>
#include <QString>

#include <optional>
#include <variant>

// The input rules of the five start-data boxes and their presets. No widgets here: the window binds these
// rules to its controls, and the boxes' texts stay the only copy of the values.
namespace fields {

enum class Field { Bank, Number, X, Y, Money };

struct FieldRule {
    int typedLength; // how many characters typing may leave in the box
    unsigned upperLimit;
};

// The Map Number box's limit: the last map of Gold's and Silver's groups; for Crystal, whose dungeons reach
// 91, the last its image's map table holds, where that is more. No box takes a number a map byte cannot hold.
inline constexpr unsigned kGoldSilverLastMap = 82;
inline constexpr unsigned kLargestMapNumber = 255;

FieldRule ruleFor(Field field, unsigned lastMap);
QString captionOf(Field field);

// Digits and Backspace pass; every other typed character, control characters included, is discarded.
bool passesKeyFilter(QChar typed);
bool isBackspace(QChar typed);

// Whether a typed character may go in, once it replaces the selection. Binds typing only: text the
// program puts in may be longer.
bool typedCharacterFits(Field field, unsigned lastMap, int textLength, int selectionLength);

// The text a box must show instead of text, when the number its leading digits read is over the limit.
std::optional<QString> limitedText(Field field, unsigned lastMap, const QString &text);

inline const QString kMoneyHint = QStringLiteral("[Enter amount here]");

struct LocationTexts {
    QString bank, number, x, y;
};
inline const LocationTexts kDefaultLocation{"24", "7", "3", "3"};

// A money preset sets the amount and both money check boxes, so they are never checked together.
struct MoneyPreset {
    QString amount;
    bool defaultAmountChecked;
    bool maximumAmountChecked;
};
inline const MoneyPreset kDefaultAmount{"3000", true, false};
inline const MoneyPreset kMaximumAmount{"65535", false, true};

// The value of a box whose text is a whole number within its limit; nothing for any other text.
std::optional<unsigned> wholeNumber(Field field, unsigned lastMap, const QString &text);

struct FieldTexts {
    QString bank, number, x, y, money;
    bool operator==(const FieldTexts &) const = default;
};

bool passesFillCheck(const FieldTexts &texts);

// What the boxes hold: each value where its text is a whole number within its limit, none elsewhere. A map
// number is read up to what a map byte holds: the box itself keeps to the image's limit.
struct BoxValues {
    std::optional<std::uint8_t> bank, number, x, y;
    std::optional<std::uint16_t> money;

    bool holdLocation() const { return bank && number && x && y; }
};
BoxValues valuesOf(const FieldTexts &texts);

struct StartValues {
    rom::StartLocation location;
    std::uint16_t amount = 0;
};

// The values to save, or the first field whose text is not a whole number within its limit.
std::variant<StartValues, Field> convert(const FieldTexts &texts, unsigned lastMap);

} // namespace fields
