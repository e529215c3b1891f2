/*
 * Opens an image file from a path, reads its bytes with positioned reads, and fingerprints it so a
 * later check can tell whether it changed. open must succeed first, because it fills the
 * descriptor and the status that size, markedReadOnly and sameFileAs answer from, while identity
 * asks the system afresh. The descriptor belongs to the object and closes with it unless release
 * has handed it out.
 */
#include "ImageFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace image {

namespace {

FileError systemError(FileFault fault, const char *what, int error)
{
    return {fault, std::string(what) + ": " + std::strerror(error)};
}

// FNV-1a over 8 bytes at a time in four interleaved lanes, which the processor multiplies side by side:
// enough to tell a changed file from the one loaded, which is all it is for.
std::uint64_t digestOf(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint64_t kPrime = 0x100000001B3;
    std::array<std::uint64_t, 4> lanes{0xCBF29CE484222325, 1, 2, 3};
    std::size_t at = 0;
    // Whole 32-byte blocks feed the four lanes, one 8-byte word each. With 70 bytes, two blocks
    // take 64, the lanes are folded into one, and the last 6 bytes go in one at a time; an empty
    // span gives just the folded starting lanes.
    for (; at + 32 <= bytes.size(); at += 32) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + at + 8 * lane, sizeof word);
            lanes[lane] = (lanes[lane] ^ word) * kPrime;
        }
    }
    std::uint64_t digest = lanes[0];
    for (std::size_t lane = 1; lane < 4; ++lane)
        digest = (digest ^ lanes[lane]) * kPrime;
    for (; at < bytes.size(); ++at)
        digest = (digest ^ bytes[at]) * kPrime;
    return digest;
}

} // namespace

ImageFile::~ImageFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ImageFile::Result<Done> ImageFile::open(const std::string &path, int access)
{
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0)
        return systemError(FileFault::CannotOpen, "cannot open the file", errno);
    if (S_ISDIR(named.st_mode))
        return FileError{FileFault::NotARegularFile, "it is a folder, not a file"};
    if (!S_ISREG(named.st_mode))
        return FileError{FileFault::NotARegularFile, "it is not a regular file"};
    // O_NONBLOCK: should the path become a FIFO after the look, opening it still does not hang.
    m_fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0)
        return systemError(FileFault::CannotOpen, "cannot open the file", errno);
    if (::fstat(m_fd, &m_status) != 0)
        return systemError(FileFault::CannotRead, "cannot read the file", errno);
    // The look at the path and the open are two separate steps, so matching device and inode shows
    // that both saw the same file. A failure here leaves the descriptor open for the destructor to
    // close.
    if (m_status.st_dev != named.st_dev || m_status.st_ino != named.st_ino)
        return FileError{FileFault::Replaced, "the file was replaced while it was being opened"};
    return Done{};
}

bool ImageFile::markedReadOnly() const
{
    return (m_status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool ImageFile::sameFileAs(const ImageFile &other) const
{
    return m_status.st_dev == other.m_status.st_dev && m_status.st_ino == other.m_status.st_ino;
}

int ImageFile::release()
{
    // With m_fd at -1, the destructor no longer closes the descriptor.
    return std::exchange(m_fd, -1);
}

ImageFile::Result<FileBytes> ImageFile::read(std::uint64_t offset, std::uint64_t count) const
{
    if (offset >= size())
        return FileBytes();
    // The count is cut to the size recorded at open: in a 0x200000-byte file, offset 0x1FFF00 with
    // count 0x1000 reads 0x100 bytes.
    const auto wanted = static_cast<std::size_t>(std::min(count, size() - offset));
    FileBytes bytes(wanted);
    std::size_t done = 0;
    while (done < wanted) {
        const ssize_t got =
            ::pread(m_fd, bytes.data() + done, wanted - done, static_cast<off_t>(offset + done));
        // A read broken by a signal is retried, and a short read carries on from where it stopped.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemError(FileFault::CannotRead, "cannot read the file", errno);
        // Getting no bytes before the wanted count means the file shrank since open, which is
        // reported as an error rather than returned as a short buffer.
        if (got == 0)
            return FileError{FileFault::CannotRead, "cannot read the file: it ended early"};
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

ImageFile::Result<FileIdentity> ImageFile::identity(std::span<const std::uint8_t> firstBytes) const
{
    // This is a fresh fstat, not the status kept from open, so a change made since then shows in
    // the identity.
    struct stat status {};
    if (::fstat(m_fd, &status) != 0)
        return systemError(FileFault::CannotRead, "cannot read the file", errno);
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::uint64_t>(status.st_size),
                        status.st_mtim.tv_sec,
                        status.st_mtim.tv_nsec,
                        digestOf(firstBytes)};
}

} // namespace image
