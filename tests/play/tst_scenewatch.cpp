#include "SceneWatch.h"

#include <QTest>

#include <vector>

using play::SceneBytes;
using play::SceneStep;

Q_DECLARE_METATYPE(std::vector<SceneBytes>)
Q_DECLARE_METATYPE(std::vector<SceneStep>)

namespace {

// The map loading, the map running with the player free, and the ways a scene holds him.
const SceneBytes kLoading{1, 0, 0, 0, 0, 0, 0, {}};
const SceneBytes kFree{2, 0, 0, 0, 0, 0, 0, {}};
const SceneBytes kSceneStarts{2, 0, 0xFF, 0, 0, 0, 0, {}};
const SceneBytes kText{2, 0, 0xFF, 1, 0x04, 0, 0, {}};
const SceneBytes kStill{2, 0, 0xFF, 2, 0, 0x80, 0, {1, 2, 3}};

SceneBytes with(SceneBytes bytes, std::uint8_t SceneBytes::*byte, std::uint8_t value)
{
    bytes.*byte = value;
    return bytes;
}

std::vector<SceneBytes> repeated(const SceneBytes &bytes, int frames)
{
    return std::vector<SceneBytes>(static_cast<std::size_t>(frames), bytes);
}

} // namespace

// Frame by frame, what the game's memory says: control only when every byte says so, a button only while a
// script runs, a freeze only after long enough with nothing moving.
class TestSceneWatch : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void readsTheFramesAsTheGameMeansThem_data()
    {
        QTest::addColumn<std::vector<SceneBytes>>("frames");
        QTest::addColumn<std::vector<SceneStep>>("steps"); // of the last frames, as many as given

        QTest::newRow("free at once") << std::vector{kLoading, kFree} << std::vector{SceneStep::Wait, SceneStep::Control};
        // A script running or its mode set: a button 4 frames in 8, from the first.
        for (auto [name, byte, value, pressed] : {std::tuple{"in the middle of a step", &SceneBytes::mapEventStatus, 1, false},
                                                  {"a script running", &SceneBytes::scriptRunning, 9, true},
                                                  {"a script mode", &SceneBytes::scriptMode, 3, true},
                                                  {"a script this frame", &SceneBytes::scriptFlags, 0x04, false},
                                                  {"a scripted movement", &SceneBytes::stateFlags, 0x80, false},
                                                  {"a step under way", &SceneBytes::stepFlags, 0x10, false},
                                                  {"the map loading", &SceneBytes::mapStatus, 1, false}}) {
            const SceneBytes held = with(kFree, byte, std::uint8_t(value));
            const SceneStep step = pressed ? SceneStep::Press : SceneStep::Wait;
            QTest::newRow(name) << repeated(held, 4) << std::vector{step, step, step, step};
        }
        QTest::newRow("other flags leave him free") << std::vector{with(with(kFree, &SceneBytes::scriptFlags, 0xFB), &SceneBytes::stateFlags, 0x7F)}
                                                    << std::vector{SceneStep::Control};
        QTest::newRow("a scene from the first frame, pressed 4 frames in 8, then free")
            << [] { auto frames = repeated(kSceneStarts, 8); frames.push_back(kFree); return frames; }()
            << std::vector{SceneStep::Press, SceneStep::Press, SceneStep::Press, SceneStep::Press,
                           SceneStep::Wait, SceneStep::Wait, SceneStep::Wait, SceneStep::Wait, SceneStep::Control};
        QTest::newRow("text waits for a button, however long") << repeated(kText, 398)
            << std::vector{SceneStep::Press, SceneStep::Press, SceneStep::Wait, SceneStep::Wait};
        // The first frame has nothing to be still against.
        QTest::newRow("nothing moves for 300 frames") << repeated(kStill, 301) << std::vector{SceneStep::Frozen};
        QTest::newRow("299 are not enough") << repeated(kStill, 300) << std::vector{SceneStep::Press};
        QTest::newRow("something moved on the way")
            << [] { auto frames = repeated(kStill, 302); frames[150].motion = {1, 2, 4}; return frames; }()
            << std::vector{SceneStep::Wait};
        QTest::newRow("a scene that goes on is no freeze") << repeated(with(kStill, &SceneBytes::scriptMode, 3), 406)
            << std::vector{SceneStep::Wait};
    }
    // clang-format on

    void readsTheFramesAsTheGameMeansThem()
    {
        QFETCH(std::vector<SceneBytes>, frames);
        QFETCH(std::vector<SceneStep>, steps);
        play::SceneWatch watch;
        std::vector<SceneStep> read;
        for (const SceneBytes &frame : frames)
            read.push_back(watch.afterFrame(frame));
        QVERIFY(std::equal(steps.rbegin(), steps.rend(), read.rbegin()));
    }
};

QTEST_GUILESS_MAIN(TestSceneWatch)
#include "tst_scenewatch.moc"
