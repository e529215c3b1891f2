#pragma once

// What reading and writing the start data share inside this room: how a step fails, and how the image's
// release and start data places are found. Not for other rooms.
#include "ImageFile.h"
#include "Result.h"
#include "RomPatcher.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace rom::startdata {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;
using image::Done;

struct Failure {
    Outcome outcome = Outcome::Failed;
    Fault fault = Fault::CannotRead;
    std::string reason; // for the user
};

template <typename T> using Result = image::Result<T, Failure>;
using Status = Result<Done>;

inline Failure failed(Fault fault, std::string reason)
{
    return {Outcome::Failed, fault, std::move(reason)};
}

inline Failure systemFailure(Fault fault, const char *what, int error)
{
    return failed(fault, std::string(what) + ": " + std::strerror(error));
}

inline Failure fileFailure(const image::FileError &error)
{
    switch (error.fault) {
    case image::FileFault::CannotOpen:
        return failed(Fault::CannotOpen, error.reason);
    case image::FileFault::NotARegularFile:
        return failed(Fault::NotARegularFile, error.reason);
    case image::FileFault::Replaced:
        return failed(Fault::ChangedOnDisk, error.reason);
    case image::FileFault::CannotRead:
        break;
    }
    return failed(Fault::CannotRead, error.reason);
}

inline std::string hex(std::uint64_t offset)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(offset));
    return text;
}

// The bytes from offset on, count at most, cut short where the image ends.
inline ByteSpan slice(ByteSpan image, std::uint64_t offset, std::uint64_t count)
{
    if (offset >= image.size())
        return {};
    return image.subspan(static_cast<std::size_t>(offset),
                         static_cast<std::size_t>(std::min<std::uint64_t>(count, image.size() - offset)));
}

template <typename Answer> Answer refusal(const Failure &failure)
{
    Answer answer;
    answer.outcome = failure.outcome;
    answer.fault = failure.fault;
    answer.reason = failure.reason;
    return answer;
}

// The release the header and the code say.
Result<RomKind> readKind(ByteSpan image);
// Where this image keeps its start data, checked to lie inside the file.
Result<StartPlaces> findPlaces(ByteSpan image, std::uint64_t fileSize, RomKind kind);

} // namespace rom::startdata
