#pragma once

// A state of the core from the intro, kept in a file between games of the same image, hour and player: a new
// game loads it and goes on from there instead of from reset. The game reads the start from the image at the
// spawn, and the money before it; written where the game keeps it, the new amount stands whether the game has
// read it yet or not. So a state serves any start and any amount. A game that reaches the spawn keeps one
// from shortly before it; one that gives way before, the furthest it got, for the game in its place. The file
// names the image it belongs to, and a state of another image is never loaded: the core would take one of
// another image with the same header.
#include "GameCore.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace play {

class KeptState {
public:
    // The file it is kept in, none keeping nothing, and the image's digest that the file records.
    KeptState(mCore *core, std::string path, std::string imageDigest)
        : m_core(core), m_path(std::move(path)), m_image(std::move(imageDigest))
    {
        m_image.resize(kImageBytes, '\0');
    }

    // Loads the kept state, if there is one this core takes, and returns the intro's frame it was taken at.
    // One it does not take is removed, so that it takes no room in the cache.
    std::optional<std::uint32_t> load(std::uint16_t groupAddress)
    {
        if (m_path.empty())
            return std::nullopt;
        std::FILE *file = std::fopen(m_path.c_str(), "rb");
        if (!file)
            return std::nullopt;
        std::vector<std::uint8_t> bytes(kHeadBytes + m_core->stateSize(m_core) + 1);
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        if (got != bytes.size() - 1
            || !std::equal(m_image.begin(), m_image.end(), bytes.begin() + kFrameBytes)
            || !m_core->loadState(m_core, bytes.data() + kHeadBytes)) {
            std::remove(m_path.c_str());
            return std::nullopt;
        }
        // A state from after the spawn would not read the new start.
        if (m_core->busRead8(m_core, groupAddress) != 0) {
            m_core->reset(m_core);
            std::remove(m_path.c_str());
            return std::nullopt;
        }
        return fourBytes(bytes.data());
    }

    // A state from which the game did not reach the spawn: the next game starts from reset.
    void forget() const
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }

    // Called at every frame of the intro: one state every so many frames, the one before the last kept.
    void frameDone(std::uint32_t frame)
    {
        if (m_path.empty() || frame % kEvery != 0)
            return;
        std::swap(m_older, m_newer);
        m_newer.clear();
        appendFourBytes(m_newer, frame);
        m_newer.insert(m_newer.end(), m_image.begin(), m_image.end());
        m_newer.resize(kHeadBytes + m_core->stateSize(m_core));
        if (!m_core->saveState(m_core, m_newer.data() + kHeadBytes))
            m_newer.clear();
    }

    // At the spawn: the older state, between kEvery and twice kEvery frames before it.
    void keepNearSpawn() const { write(m_older); }
    // Giving way before the spawn: the newest state.
    void keepHowFar() const { write(m_newer); }

private:
    // The intro's frame, then the image's digest, before the core's state.
    static constexpr std::uint32_t kFrameBytes = 4, kImageBytes = 64, kHeadBytes = kFrameBytes + kImageBytes;
    static constexpr std::uint32_t kEvery = 32;

    // Never in place of a state from further in the intro, which another game may have kept meanwhile.
    // Written whole under another name, then renamed, so that another game reading it never finds half a
    // state.
    void write(const std::vector<std::uint8_t> &state) const
    {
        if (m_path.empty() || state.empty() || fourBytes(state.data()) <= keptFrame())
            return;
        const std::string part = m_path + ".part" + std::to_string(::getpid());
        std::FILE *file = std::fopen(part.c_str(), "wb");
        if (!file)
            return;
        const bool written = std::fwrite(state.data(), 1, state.size(), file) == state.size();
        if (std::fclose(file) == 0 && written && std::rename(part.c_str(), m_path.c_str()) == 0)
            return;
        std::remove(part.c_str());
    }

    // The intro's frame of the state in the file; 0 where there is none.
    std::uint32_t keptFrame() const
    {
        std::array<std::uint8_t, kFrameBytes> frame{};
        std::FILE *file = std::fopen(m_path.c_str(), "rb");
        if (!file)
            return 0;
        const bool read = std::fread(frame.data(), 1, frame.size(), file) == frame.size();
        std::fclose(file);
        return read ? fourBytes(frame.data()) : 0;
    }

    mCore *m_core;
    std::string m_path;
    std::string m_image; // as the file records it
    std::vector<std::uint8_t> m_older, m_newer;
};

} // namespace play
