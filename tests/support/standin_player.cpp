// Stands in for verindel-play: does what a broken or hostile play program would, step by step, as the
// environment's VERINDEL_STANDIN_SCRIPT says, words apart:
//   frame       sends one whole frame
//   frame:A-B   sends bytes A to B (not included) of a whole frame's message
//   w:HEX       writes these bytes at once
//   split:HEX   writes them a byte at a time, a millisecond apart
//   sleep:MS    waits that long
//   exit:N      ends with that code
//   abort       crashes
//   listen      reads what the editor sends until it closes its end, then ends with 0
//   hang        never ends of itself, whatever the editor does
// What it reads is appended to the file VERINDEL_STANDIN_RECORD names, where one is named.
#include "PlayProtocol.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint8_t> fromHex(const std::string &hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    return bytes;
}

void writeAll(const std::vector<std::uint8_t> &bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
        if (put <= 0)
            std::exit(1);
        at += static_cast<std::size_t>(put);
    }
}

void listen()
{
    const char *path = std::getenv("VERINDEL_STANDIN_RECORD");
    std::FILE *record = path ? std::fopen(path, "ab") : nullptr;
    char chunk[4096];
    for (ssize_t got; (got = ::read(STDIN_FILENO, chunk, sizeof chunk)) > 0;) {
        if (record) {
            std::fwrite(chunk, 1, static_cast<std::size_t>(got), record);
            std::fflush(record);
        }
    }
    std::exit(0);
}

} // namespace

int main()
{
    const char *script = std::getenv("VERINDEL_STANDIN_SCRIPT");
    std::istringstream steps(script ? script : "");
    for (std::string step; steps >> step;) {
        const std::string argument = step.substr(step.find(':') + 1);
        if (step.starts_with("frame")) {
            const auto frame = play::message(play::Kind::Frame, std::vector<std::uint8_t>(play::kFrameBytes, 0x80));
            const std::size_t dash = argument.find('-');
            const std::size_t first = step == "frame" ? 0 : std::stoul(argument.substr(0, dash));
            const std::size_t last = step == "frame" ? frame.size() : std::stoul(argument.substr(dash + 1));
            writeAll({frame.begin() + static_cast<std::ptrdiff_t>(first), frame.begin() + static_cast<std::ptrdiff_t>(last)});
        } else if (step.starts_with("w:")) {
            writeAll(fromHex(argument));
        } else if (step.starts_with("split:")) {
            for (const std::uint8_t byte : fromHex(argument)) {
                writeAll({byte});
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else if (step.starts_with("sleep:")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argument)));
        } else if (step.starts_with("exit:")) {
            return std::stoi(argument);
        } else if (step == "abort") {
            std::abort();
        } else if (step == "listen") {
            listen();
        } else if (step == "hang") {
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }
    }
    return 0;
}
