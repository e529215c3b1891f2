#pragma once

#include "GameCore.h"

#include <pulse/simple.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

// The game's sound through the desktop's audio, 16-bit stereo. The connection is made beside the game, so
// that a sound server that is slow or never answers holds nothing up: the game plays silently until it is
// ready, and for good where there is none.
class Speaker {
public:
    static constexpr int kSampleRate = 48000;
    enum State { Connecting, Ready, Missing, Abandoned };

    explicit Speaker(mCore *core)
        : m_left(core->getAudioChannel(core, 0)), m_right(core->getAudioChannel(core, 1))
    {
        core->setAudioBufferSize(core, 2048);
        blip_set_rates(m_left, core->frequency(core), kSampleRate);
        blip_set_rates(m_right, core->frequency(core), kSampleRate);
        blip_clear(m_left);
        blip_clear(m_right);
        std::thread([connection = m_connection] {
            const pa_sample_spec format{PA_SAMPLE_S16LE, kSampleRate, 2};
            // About three frames buffered: enough to ride out the pacing, little enough to stay with the
            // picture.
            const pa_buffer_attr buffer{static_cast<std::uint32_t>(-1), kSampleRate * 4 / 20,
                                        static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                        static_cast<std::uint32_t>(-1)};
            pa_simple *output = pa_simple_new(nullptr, "Verindel", PA_STREAM_PLAYBACK, nullptr, "Play",
                                              &format, nullptr, &buffer, nullptr);
            connection->output = output;
            int connecting = Connecting;
            if (!connection->state.compare_exchange_strong(connecting, output ? Ready : Missing) && output)
                pa_simple_free(output); // the game ended first
        }).detach();
    }
    ~Speaker()
    {
        int connecting = Connecting;
        if (!m_connection->state.compare_exchange_strong(connecting, Abandoned) && m_connection->output)
            pa_simple_free(m_connection->output);
    }
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    State state() const { return static_cast<State>(m_connection->state.load()); }

    // What the last frame made; dropped while quiet or not connected.
    void play(bool on)
    {
        const int count = std::min(blip_samples_avail(m_left), static_cast<int>(m_samples.size() / 2));
        blip_read_samples(m_left, m_samples.data(), count, 1);
        blip_read_samples(m_right, m_samples.data() + 1, count, 1);
        if (on && state() == Ready)
            pa_simple_write(m_connection->output, m_samples.data(), static_cast<std::size_t>(count) * 4,
                            nullptr);
    }

private:
    struct Connection {
        std::atomic<int> state{Connecting};
        pa_simple *output = nullptr;
    };

    blip_t *m_left;
    blip_t *m_right;
    std::shared_ptr<Connection> m_connection = std::make_shared<Connection>();
    std::array<short, 2 * 4096> m_samples{};
};
