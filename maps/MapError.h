#pragma once

#include "ImageBytes.h"
#include "Result.h"

#include <string>
#include <string_view>

namespace maps {

// Why the image's maps, or one of them, cannot be read.
enum class MapFault {
    TableNotFound,
    PastTheEnd,
    OutsideItsBank,
    NoSuchMap,
    NoSize,
    TooLarge,
    BadGraphics,
    OutsideTheMap,
    BadEvents,
    BadSprite,
    BadScript
};

struct MapError {
    MapError(MapFault code, std::string text) : fault(code), reason(std::move(text)) {}
    // A bounded read of the image that failed.
    MapError(image::ReadFault read)
        : MapError(read == image::ReadFault::PastTheEnd ? MapFault::PastTheEnd : MapFault::OutsideItsBank,
                   read == image::ReadFault::PastTheEnd ? "a table reaches past the end of the image"
                                                        : "a pointer leads outside its bank")
    {
    }

    MapFault fault;
    std::string reason; // for the user
};

template <typename T> using MapResult = image::Result<T, MapError>;

// Evaluates a read and leaves the function with its error when it fails.
#define VERINDEL_READ(name, expression)                                                                      \
    const auto name##Read = (expression);                                                                    \
    if (!name##Read.ok())                                                                                    \
        return ::maps::MapError(name##Read.error());                                                         \
    const auto &name = name##Read.value()

} // namespace maps
