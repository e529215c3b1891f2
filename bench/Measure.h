#pragma once

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

// What every benchmark here measures against, and how it times things.
namespace bench {

// The mean time of a round of work, in microseconds.
inline double microseconds(const std::function<void()> &work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::micro>(elapsed).count() / rounds;
}

// The baseline: reading the whole image once, as any program would.
inline void readWholeFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string whole(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0).read(whole.data(), static_cast<std::streamsize>(whole.size()));
}

} // namespace bench
