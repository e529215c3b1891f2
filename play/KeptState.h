#pragma once

// A state of the core from shortly before the spawn, kept in a file between games of the same image, hour and
// player: a new game loads it, has the money written where the game keeps it, and reaches the spawn in a few
// frames instead of a whole intro. The game reads the money long before and the start at the spawn, so the
// state serves any start and any amount.
#include "GameCore.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace play {

class KeptState {
public:
    // The file it is kept in; none keeps nothing.
    KeptState(mCore *core, std::string path) : m_core(core), m_path(std::move(path)) {}

    // Loads the kept state, if there is one this core takes, and returns the intro's frame it was taken at.
    // One it does not take is removed, so that it takes no room in the cache.
    std::optional<std::uint32_t> load(std::uint16_t groupAddress)
    {
        if (m_path.empty())
            return std::nullopt;
        std::FILE *file = std::fopen(m_path.c_str(), "rb");
        if (!file)
            return std::nullopt;
        std::vector<std::uint8_t> bytes(kFrameBytes + m_core->stateSize(m_core) + 1);
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        if (got != bytes.size() - 1 || !m_core->loadState(m_core, bytes.data() + kFrameBytes)) {
            std::remove(m_path.c_str());
            return std::nullopt;
        }
        // A state from after the spawn would not read the new start.
        if (m_core->busRead8(m_core, groupAddress) != 0) {
            m_core->reset(m_core);
            std::remove(m_path.c_str());
            return std::nullopt;
        }
        m_loaded = true;
        return fourBytes(bytes.data());
    }

    // Called at every frame of the intro: one state every so many frames, the one before the last kept.
    void frameDone(std::uint32_t frame)
    {
        if (m_path.empty() || m_loaded || frame % kEvery != 0)
            return;
        std::swap(m_older, m_newer);
        m_newer.clear();
        appendFourBytes(m_newer, frame);
        m_newer.resize(kFrameBytes + m_core->stateSize(m_core));
        if (!m_core->saveState(m_core, m_newer.data() + kFrameBytes))
            m_newer.clear();
    }

    // At the spawn: the older state is between kEvery and twice kEvery frames before it. Written whole under
    // another name, then renamed, so that another game reading it never finds half a state.
    void keep() const
    {
        if (m_path.empty() || m_loaded || m_older.empty())
            return;
        const std::string part = m_path + ".part" + std::to_string(::getpid());
        std::FILE *file = std::fopen(part.c_str(), "wb");
        if (!file)
            return;
        const bool written = std::fwrite(m_older.data(), 1, m_older.size(), file) == m_older.size();
        if (std::fclose(file) == 0 && written && std::rename(part.c_str(), m_path.c_str()) == 0)
            return;
        std::remove(part.c_str());
    }

private:
    static constexpr std::uint32_t kFrameBytes = 4; // the intro's frame, before the core's state
    static constexpr std::uint32_t kEvery = 32;

    mCore *m_core;
    std::string m_path;
    bool m_loaded = false;
    std::vector<std::uint8_t> m_older, m_newer;
};

} // namespace play
