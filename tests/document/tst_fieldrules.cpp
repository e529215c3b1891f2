/*
 * Tests the functions in the fields namespace that filter, limit, check and convert the five text
 * boxes of a start location and amount (bank, number, x, y, money), and doc::mapNote's text for a
 * location. Each data-driven test gives one case per row. Most pass kGoldSilverLastMap as the last
 * map number; mapNumberFollowsTheImagesTable varies it to show that the map number's limits follow
 * it. Runs with no widgets.
 */
#include "FieldRules.h"
#include "MapCatalogue.h"
#include "MapNote.h"

#include <QTest>

using fields::Field;

// Lets QTest data columns hold these two types.
Q_DECLARE_METATYPE(fields::Field)
Q_DECLARE_METATYPE(fields::FieldTexts)

namespace {

// A valid set (bank 24, number 7, x 3, y 3, money 3000) that tests copy and then spoil one member
// of.
fields::FieldTexts filled()
{
    return {"24", "7", "3", "3", "3000"};
}

} // namespace

class TestFieldRules : public QObject {
    Q_OBJECT

private slots:
    void keyFilter()
    {
        // Every UTF-16 code unit below U+3000: only backspace and the ASCII digits may pass, so
        // digits of other scripts below U+3000 must fail. A failure names the unit as four hex
        // digits, e.g. U+0041.
        for (char16_t c = 0; c < 0x3000; ++c) {
            const bool passes = c == u'\b' || (c >= u'0' && c <= u'9');
            if (fields::passesKeyFilter(QChar(c)) != passes)
                QFAIL(
                    qPrintable(QStringLiteral("wrong answer for U+%1").arg(int(c), 4, 16, QLatin1Char('0'))));
        }
    }

    // clang-format off
    void typingLengthCountsTheReplacedSelection_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<bool>("fits");
        // Bank takes two digits: with 1 char and no selection a second fits (1 + 1 = 2), with 2 a
        // third does not, and replacing one of two leaves room.
        QTest::newRow("bank, second digit") << Field::Bank << 1 << 0 << true;
        QTest::newRow("bank, third digit") << Field::Bank << 2 << 0 << false;
        QTest::newRow("bank, replacing one of two") << Field::Bank << 2 << 1 << true;
        QTest::newRow("money, sixth digit") << Field::Money << 5 << 0 << false;
        // The money hint is 19 characters, so typing into it without a selection is refused;
        // replacing all 19 leaves room for one digit.
        QTest::newRow("money over the hint") << Field::Money << 19 << 0 << false;
        QTest::newRow("money replacing the whole hint") << Field::Money << 19 << 19 << true;
        // X takes up to 255, so a third digit fits.
        QTest::newRow("x, third digit") << Field::X << 2 << 0 << true;
    }
    // clang-format on

    void typingLengthCountsTheReplacedSelection()
    {
        QFETCH(Field, field);
        QFETCH(int, textLength);
        QFETCH(int, selectionLength);
        QFETCH(bool, fits);
        QCOMPARE(fields::typedCharacterFits(field, fields::kGoldSilverLastMap, textLength, selectionLength),
                 fits);
    }

    // clang-format off
    void limitReadsTheLeadingDigits_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Leading digits over a field's maximum are cut to it: bank 26, number 82, y 255, money
        // 65535, even for twenty digits.
        QTest::newRow("bank 27") << Field::Bank << "27" << "26";
        QTest::newRow("bank 26") << Field::Bank << "26" << "26";
        QTest::newRow("bank 200") << Field::Bank << "200" << "26";
        QTest::newRow("number 83") << Field::Number << "83" << "82";
        QTest::newRow("y 256") << Field::Y << "256" << "255";
        QTest::newRow("money 65536") << Field::Money << "65536" << "65535";
        QTest::newRow("money, many digits") << Field::Money << "99999999999999999999" << "65535";
        // The value 26 is within the limit, so the zeros stay as typed.
        QTest::newRow("leading zeros") << Field::Bank << "0000000000026" << "0000000000026";
        // 99 is over 82, so the text is replaced by "82" and the letter goes; "1a" is within and
        // left alone.
        QTest::newRow("digits then a letter") << Field::Number << "99a" << "82";
        QTest::newRow("digits then a letter, within") << Field::Number << "1a" << "1a";
        // No leading digits, so nothing is limited.
        QTest::newRow("the hint") << Field::Money << "[Enter amount here]" << "[Enter amount here]";
        QTest::newRow("empty") << Field::X << "" << "";
    }
    // clang-format on

    void limitReadsTheLeadingDigits()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // limitedText gives no value when the text stands, so value_or(text) makes the expected
        // text the input unchanged.
        QCOMPARE(fields::limitedText(field, fields::kGoldSilverLastMap, text).value_or(text), shown);
    }

    // The Map Number box follows the image's map table where it holds more than Gold's and Silver's 82 maps:
    // Crystal's dungeons reach 91, a hack's table may reach further.
    void mapNumberFollowsTheImagesTable_data()
    {
        QTest::addColumn<unsigned>("lastMap");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<bool>("thirdDigitFits");
        // Rows give the last map number, the typed number, its limited form, whether convert
        // accepts it, and whether a third digit may be typed.
        QTest::newRow("Gold, 88") << 82u << "88"
                                  << "82" << false << false;
        QTest::newRow("Crystal, 88") << 91u << "88"
                                     << "88" << true << false;
        QTest::newRow("Crystal, 91") << 91u << "91"
                                     << "91" << true << false;
        QTest::newRow("Crystal, 92") << 91u << "92"
                                     << "91" << false << false;
        // Only a table reaching 100 or more lets the Number box take a third digit.
        QTest::newRow("a hack's 120, 115") << 120u << "115"
                                           << "115" << true << true;
        QTest::newRow("a hack's 120, 121") << 120u << "121"
                                           << "120" << false << true;
    }

    void mapNumberFollowsTheImagesTable()
    {
        QFETCH(unsigned, lastMap);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(bool, converts);
        QFETCH(bool, thirdDigitFits);
        QCOMPARE(fields::limitedText(Field::Number, lastMap, text).value_or(text), shown);
        // The other four texts are valid, so the number alone decides between StartValues and a
        // Field to fix.
        const auto converted = fields::convert({"3", text, "19", "24", "3000"}, lastMap);
        QCOMPARE(std::holds_alternative<fields::StartValues>(converted), converts);
        if (converts)
            QCOMPARE(std::get<fields::StartValues>(converted).location.number, text.toUInt());
        QCOMPARE(fields::typedCharacterFits(Field::Number, lastMap, 2, 0), thirdDigitFits);
        // valuesOf takes no last map, so it reads the number even where convert refuses it, e.g.
        // 92 with 91 maps.
        QCOMPARE(fields::valuesOf({"3", text, "19", "24", "3000"}).number,
                 std::optional<std::uint8_t>(text.toUInt()));
    }

    // The fill check passes the money hint, which convert still refuses (the "the hint" row
    // below).
    void fillCheckTestsOnlyEmptiness()
    {
        QVERIFY(fields::passesFillCheck(filled()));
        fields::FieldTexts withHint = filled();
        withHint.money = fields::kMoneyHint;
        QVERIFY(fields::passesFillCheck(withHint));
        // Clears each member in turn; an empty text in any of the five fails the check.
        for (QString fields::FieldTexts::*member :
             {&fields::FieldTexts::bank, &fields::FieldTexts::number, &fields::FieldTexts::x,
              &fields::FieldTexts::y, &fields::FieldTexts::money}) {
            fields::FieldTexts texts = filled();
            (texts.*member).clear();
            QVERIFY(!fields::passesFillCheck(texts));
        }
    }

    void conversion()
    {
        // A leading zero is accepted, and each maximum (26, 82, 255, 65535) and the minimum 0
        // convert.
        const auto values = std::get<fields::StartValues>(
            fields::convert({"026", "82", "255", "0", "65535"}, fields::kGoldSilverLastMap));
        QVERIFY(values.location == (rom::StartLocation{26, 82, 255, 0}));
        QCOMPARE(values.amount, quint16(65535));
    }

    // clang-format off
    void conversionNamesTheFirstTextToFix_data()
    {
        QTest::addColumn<fields::FieldTexts>("texts");
        QTest::addColumn<Field>("field");
        // Each row spoils exactly one text: a letter, the hint, a value over the limit, a leading
        // space, a minus sign.
        QTest::newRow("pasted 1a") << fields::FieldTexts{"1", "1a", "3", "3", "3000"} << Field::Number;
        QTest::newRow("the hint") << fields::FieldTexts{"1", "1", "3", "3", fields::kMoneyHint} << Field::Money;
        QTest::newRow("over the limit") << fields::FieldTexts{"27", "1", "3", "3", "3000"} << Field::Bank;
        QTest::newRow("a space") << fields::FieldTexts{"1", "1", " 3", "3", "3000"} << Field::X;
        QTest::newRow("a sign") << fields::FieldTexts{"1", "1", "3", "-3", "3000"} << Field::Y;
    }
    // clang-format on

    void conversionNamesTheFirstTextToFix()
    {
        QFETCH(fields::FieldTexts, texts);
        QFETCH(Field, field);
        const auto result = fields::convert(texts, fields::kGoldSilverLastMap);
        QVERIFY(std::holds_alternative<Field>(result));
        QCOMPARE(std::get<Field>(result), field);
    }

    // clang-format off
    void mapNoteNamesTheMapAndSaysWhenTheStepIsOutside_data()
    {
        QTest::addColumn<QStringList>("location"); // bank, number, x, y
        QTest::addColumn<QString>("note");
        // The note is the map's name, then a line with its X and Y ranges when the step lies
        // outside it.
        QTest::newRow("default start, inside") << QStringList{"24", "7", "3", "3"} << "Player's House 2F";
        QTest::newRow("last step inside") << QStringList{"24", "7", "7", "5"} << "Player's House 2F";
        QTest::newRow("X past the edge")
            << QStringList{"24", "7", "8", "3"} << "Player's House 2F\nOutside this map: X 0–7, Y 0–5";
        // An empty X does not stop Y from being checked.
        QTest::newRow("Y past the edge, X empty")
            << QStringList{"24", "7", "", "6"} << "Player's House 2F\nOutside this map: X 0–7, Y 0–5";
        // Route 27 is 80 steps wide, so X 79 is inside and X 80 outside.
        QTest::newRow("Route 27 at its right edge") << QStringList{"24", "2", "79", "17"} << "Route 27";
        QTest::newRow("Route 27 one past it")
            << QStringList{"24", "2", "80", "0"} << "Route 27\nOutside this map: X 0–79, Y 0–17";
        QTest::newRow("Route 26 at its bottom edge") << QStringList{"24", "1", "0", "107"} << "Route 26";
        QTest::newRow("group 1 has 14 maps") << QStringList{"1", "14", "0", "0"} << "Olivine City";
        // A number past the group's last map, or group 0, gives "No such map".
        QTest::newRow("no 15th map in group 1") << QStringList{"1", "15", "0", "0"} << "No such map";
        QTest::newRow("0/0") << QStringList{"0", "0", "0", "0"} << "No such map";
        // While bank or number is empty or not a number, the note is empty.
        QTest::newRow("no map while the number is empty") << QStringList{"24", "", "3", "3"} << "";
        QTest::newRow("no map while the bank is empty") << QStringList{"", "7", "3", "3"} << "";
        QTest::newRow("no map for a pasted letter") << QStringList{"2a", "7", "3", "3"} << "";
    }
    // clang-format on

    void mapNoteNamesTheMapAndSaysWhenTheStepIsOutside()
    {
        QFETCH(QStringList, location);
        QFETCH(QString, note);
        // Money plays no part in the note; "0" only fills the member.
        const fields::FieldTexts texts{location[0], location[1], location[2], location[3], "0"};

        QCOMPARE(doc::mapNote(texts, maps::MapCatalogue::goldSilver(), nullptr, std::nullopt), note);
    }
};

// Runs with a core application and no widgets.
QTEST_GUILESS_MAIN(TestFieldRules)
#include "tst_fieldrules.moc"
