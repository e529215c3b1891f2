#pragma once

#include "ImageBytes.h"
#include "Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <sys/stat.h>

namespace image {

// Tells whether the file at a path is still the one that was read: another program may have replaced or
// changed it since. The digest of its first bytes catches a change that the clock does not show.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t digest = 0;
    bool operator==(const FileIdentity &) const = default;
};

enum class FileFault { CannotOpen, NotARegularFile, CannotRead, Replaced };

struct FileError {
    FileFault fault;
    std::string reason; // for the user
};

// An image file, open until this is destroyed or released: the one place that reads an image from disk.
class ImageFile {
public:
    template <typename T> using Result = image::Result<T, FileError>;

    ImageFile() = default;
    ImageFile(const ImageFile &) = delete;
    ImageFile &operator=(const ImageFile &) = delete;
    ~ImageFile();

    // Refuses anything but a regular file, without opening it: opening a device can have side effects.
    Result<Done> open(const std::string &path, int access);

    std::uint64_t size() const { return static_cast<std::uint64_t>(m_status.st_size); }
    bool markedReadOnly() const;
    bool sameFileAs(const ImageFile &other) const;
    int descriptor() const { return m_fd; }
    // Hands the descriptor over to the caller, who closes it.
    int release();

    // Up to count bytes at offset; fewer where the file ends.
    Result<FileBytes> read(std::uint64_t offset, std::uint64_t count) const;
    // As the file is now, with firstBytes just read from its start.
    Result<FileIdentity> identity(std::span<const std::uint8_t> firstBytes) const;

private:
    int m_fd = -1;
    struct stat m_status {};
};

} // namespace image
