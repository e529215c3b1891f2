/*
 * Turns the texts of the five start-data boxes into numbers and keeps each within its box's limit.
 * ruleFor is the one table of typed length and upper limit; wholeNumber, typedCharacterFits,
 * limitedText and convert all read it, so the Map Number limit follows whatever lastMap the caller
 * passes. leadingNumber reads digits under a cap, so a long run cannot overflow before a limit is
 * checked. valuesOf reads map numbers up to what a byte holds, while convert checks the image's
 * own limit and names the first field that fails.
 */
#include "FieldRules.h"

#include <algorithm>

namespace fields {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Above every limit, so a long run of digits cannot overflow.
constexpr unsigned kReadingCap = 1'000'000;

unsigned leadingNumber(const QString &text)
{
    unsigned value = 0;
    for (const QChar c : text) {
        if (!isDigit(c))
            break;
        // The cap keeps value at most 1,000,000, so value * 10 + 9 stays far inside unsigned;
        // since every limit is at most 65535, a capped reading is still over any limit, e.g.
        // "99999999" reads 1,000,000.
        value = std::min(value * 10 + static_cast<unsigned>(c.unicode() - u'0'), kReadingCap);
    }
    return value;
}

} // namespace

std::optional<unsigned> wholeNumber(Field field, unsigned lastMap, const QString &text)
{
    // Only an all-digit text passes: "12a" or "-3" gives none, though leadingNumber alone would
    // read "12a" as 12.
    if (text.isEmpty() || !std::ranges::all_of(text, isDigit))
        return std::nullopt;
    const unsigned value = leadingNumber(text);
    // E.g. a Bank text of "27" is over 26 and gives none.
    if (value > ruleFor(field, lastMap).upperLimit)
        return std::nullopt;
    return value;
}

FieldRule ruleFor(Field field, unsigned lastMap)
{
    switch (field) {
    case Field::Bank:
        return {2, 26};
    case Field::Number:
        // The typed length is the digit count of lastMap: 82 allows two characters, 255 allows
        // three.
        return {static_cast<int>(QString::number(lastMap).size()), lastMap};
    case Field::X:
    case Field::Y:
        return {3, 255};
    case Field::Money:
        return {5, 65535};
    }
    // Reached only for a value outside the enum; a typed length of 0 then lets no character in.
    return {0, 0};
}

QString captionOf(Field field)
{
    switch (field) {
    case Field::Bank:
        return QStringLiteral("Map Bank");
    case Field::Number:
        return QStringLiteral("Map Number");
    case Field::X:
        return QStringLiteral("X-position");
    case Field::Y:
        return QStringLiteral("Y-position");
    case Field::Money:
        return QStringLiteral("Amount of Money");
    }
    return {};
}

bool isBackspace(QChar typed)
{
    return typed == u'\b';
}

bool passesKeyFilter(QChar typed)
{
    return isBackspace(typed) || isDigit(typed);
}

bool typedCharacterFits(Field field, unsigned lastMap, int textLength, int selectionLength)
{
    // The selection is replaced by the typed character: "12" with nothing selected gives 2 - 0 + 1
    // = 3, which fits X's 3; "123" with one digit selected also gives 3.
    return textLength - selectionLength + 1 <= ruleFor(field, lastMap).typedLength;
}

std::optional<QString> limitedText(Field field, unsigned lastMap, const QString &text)
{
    const unsigned limit = ruleFor(field, lastMap).upperLimit;
    // Only leading digits count, so "300x" reads 300, and an empty text reads 0 and is left as it
    // is; e.g. Money "70000" becomes "65535".
    if (leadingNumber(text) <= limit)
        return std::nullopt;
    return QString::number(limit);
}

bool passesFillCheck(const FieldTexts &texts)
{
    // Checks only that no box is empty; whether the texts are numbers within limits is left to
    // convert.
    return !texts.bank.isEmpty() && !texts.number.isEmpty() && !texts.x.isEmpty() && !texts.y.isEmpty()
           && !texts.money.isEmpty();
}

std::variant<StartValues, Field> convert(const FieldTexts &texts, unsigned lastMap)
{
    // This order is both the index into values and the order of the check, so where several boxes
    // fail, Bank is reported before Money.
    const std::pair<Field, const QString &> order[] = {{Field::Bank, texts.bank},
                                                       {Field::Number, texts.number},
                                                       {Field::X, texts.x},
                                                       {Field::Y, texts.y},
                                                       {Field::Money, texts.money}};
    unsigned values[5] = {};
    for (std::size_t i = 0; i < std::size(order); ++i) {
        const auto value = wholeNumber(order[i].first, lastMap, order[i].second);
        if (!value)
            return order[i].first;
        values[i] = *value;
    }
    StartValues result;
    // The casts lose nothing: every limit but Money's is at most 255, and Money's is 65535.
    result.location = {static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                       static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3])};
    result.amount = static_cast<std::uint16_t>(values[4]);
    return result;
}

BoxValues valuesOf(const FieldTexts &texts)
{
    const auto byte = [](Field field, const QString &text) -> std::optional<std::uint8_t> {
        // With kLargestMapNumber as lastMap, Map Number is read up to 255 whatever the image; the
        // other rules ignore lastMap.
        const auto value = wholeNumber(field, kLargestMapNumber, text);
        return value ? std::optional(static_cast<std::uint8_t>(*value)) : std::nullopt;
    };
    const auto money = wholeNumber(Field::Money, kLargestMapNumber, texts.money);
    return {byte(Field::Bank, texts.bank), byte(Field::Number, texts.number), byte(Field::X, texts.x),
            byte(Field::Y, texts.y),
            money ? std::optional(static_cast<std::uint16_t>(*money)) : std::nullopt};
}

} // namespace fields
