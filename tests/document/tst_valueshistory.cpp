#include "ValuesHistory.h"

#include <QStringList>
#include <QTest>

namespace {

// Bank and X, the two boxes the cases type in: "26/5".
QString shown(const EditedValues &values)
{
    return values.texts.bank + QLatin1Char('/') + values.texts.x;
}

// Runs a script of what a user does: "x12" types in X until it reads 12, "b7" the same in Bank, "c7" puts 7
// into Bank at once (a map chosen, a preset), "|" moves the focus away, "U" and "R" are Undo and Redo.
// Answers the values every Undo then reaches, back to the start, and every Redo after that.
QString trail(const QString &script)
{
    ValuesHistory history;
    EditedValues now;
    history.restart(now);
    for (const QString &action : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString text = action.mid(1);
        switch (action.front().unicode()) {
        case 'x':
            now.texts.x = text;
            history.recordTyping(now, fields::Field::X);
            break;
        case 'b':
            now.texts.bank = text;
            history.recordTyping(now, fields::Field::Bank);
            break;
        case 'c':
            now.texts.bank = text;
            history.record(now);
            break;
        case '|':
            history.endTyping();
            break;
        case 'U':
            now = history.undo().value_or(now);
            break;
        case 'R':
            now = history.redo().value_or(now);
            break;
        }
    }
    QStringList undone, redone;
    while (const auto values = history.undo())
        undone << shown(*values);
    while (const auto values = history.redo())
        redone << shown(*values);
    return undone.join(QLatin1Char(' ')) + QStringLiteral(" | ") + redone.join(QLatin1Char(' '));
}

} // namespace

class TestValuesHistory : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void steps_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typing in one box is one step") << "x1 x12 x123" << "/ | /123";
        QTest::newRow("typing in another box is a step of its own") << "x1 x12 b2 b26" << "/12 / | /12 26/12";
        QTest::newRow("the focus leaving ends the step") << "x1 | x12" << "/1 / | /1 /12";
        QTest::newRow("a change at once is one step and ends the typing") << "x1 c5 x12" << "5/1 /1 / | /1 5/1 5/12";
        QTest::newRow("a change that changes nothing is none") << "c c5 c5" << "/ | 5/";
        QTest::newRow("a change after Undo drops what Redo had") << "x1 b2 U c3" << "/1 / | /1 3/1";
        QTest::newRow("Undo and Redo end the typing") << "x1 U R x12" << "/1 / | /1 /12";
        QTest::newRow("typing back to the start keeps its step") << "x1 x" << "/ | /";
    }
    // clang-format on

    void steps()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QCOMPARE(trail(script), expected);
    }

    void anotherImageForgetsEverything()
    {
        ValuesHistory history;
        EditedValues now;
        history.restart(now);
        now.texts.x = QStringLiteral("4");
        history.record(now);
        history.restart(now);
        QVERIFY(!history.canUndo());
        QVERIFY(!history.undo());
        QVERIFY(!history.redo());
    }
};

QTEST_GUILESS_MAIN(TestValuesHistory)
#include "tst_valueshistory.moc"
