#include "GameCore.h"
#include "SyntheticGame.h"

#include <QTest>

#include <vector>

namespace game = synthetic::game;

class TestGameCore : public QObject {
    Q_OBJECT

private slots:
    // The cartridge's clock counts the game's frames from zero, so that a state kept from a game holds the
    // same hour whenever and wherever it is loaded.
    void theCartridgeClockFollowsTheFramesNotTheComputer()
    {
        const game::Bytes cartridge = game::cartridge();
        std::vector<std::uint32_t> screen(play::kScreenWidth * play::kScreenHeight);
        auto started = play::startCore(cartridge, screen.data());
        QVERIFY(std::holds_alternative<play::Core>(started));
        mCore *core = std::get<play::Core>(started).get();
        const int frames = 600; // ten seconds of the game's time
        for (int frame = 0; frame < frames; ++frame)
            core->runFrame(core);

        const time_t seconds = core->rtc.d.unixTime(&core->rtc.d);

        QVERIFY2(seconds >= 9 && seconds <= 11, qPrintable(QString::number(static_cast<long long>(seconds))));
    }
};

QTEST_GUILESS_MAIN(TestGameCore)
#include "tst_gamecore.moc"
