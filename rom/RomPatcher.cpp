#include "RomPatcher.h"

#include "RomLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rom {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string systemReason(const char *what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

class ImageFile {
public:
    ~ImageFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // O_NONBLOCK keeps a FIFO from blocking the open; such files are refused right after.
    std::string open(const std::string &path, int access)
    {
        m_fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0)
            return systemReason("cannot open the file", errno);
        struct stat status {};
        if (::fstat(m_fd, &status) != 0)
            return systemReason("cannot read the file", errno);
        if (S_ISDIR(status.st_mode))
            return "it is a folder, not a file";
        if (!S_ISREG(status.st_mode))
            return "it is not a regular file";
        m_size = static_cast<std::uint64_t>(status.st_size);
        m_mode = status.st_mode;
        return {};
    }

    std::uint64_t size() const { return m_size; }
    bool markedReadOnly() const { return (m_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

    // Reads up to count bytes at offset; fewer where the file ends.
    std::string read(std::uint64_t offset, std::uint64_t count, Bytes &bytes) const
    {
        bytes.clear();
        if (offset >= m_size)
            return {};
        bytes.resize(static_cast<std::size_t>(std::min(count, m_size - offset)));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got =
                ::pread(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return systemReason("cannot read the file", errno);
            if (got == 0)
                return "cannot read the file: it ended early";
            done += static_cast<std::size_t>(got);
        }
        return {};
    }

    std::string writeByte(std::uint64_t offset, std::uint8_t value) const
    {
        for (;;) {
            const ssize_t put = ::pwrite(m_fd, &value, 1, static_cast<off_t>(offset));
            if (put == 1)
                return {};
            if (put < 0 && errno == EINTR)
                continue;
            return systemReason("cannot write the file", put < 0 ? errno : EIO);
        }
    }

    std::string syncAndClose()
    {
        if (::fsync(m_fd) != 0)
            return systemReason("cannot flush the file to disk", errno);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            return systemReason("cannot close the file", errno);
        return {};
    }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    mode_t m_mode = 0;
};

struct Places {
    std::uint64_t location = 0;
    std::uint64_t moneyHigh = 0;
    std::uint64_t moneyLow = 0;

    std::uint64_t end() const
    {
        return std::max({location + layout::kLocationSize, moneyHigh + 1, moneyLow + 1});
    }
};

std::vector<std::uint64_t> findSpawnTables(const Bytes &bank, std::uint64_t bankOffset)
{
    std::vector<std::uint64_t> found;
    const auto &tail = layout::kSpawnTail;
    for (auto at = bank.begin(); (at = std::search(at, bank.end(), tail.begin(), tail.end())) != bank.end();
         ++at) {
        const std::uint64_t tailOffset = bankOffset + static_cast<std::uint64_t>(at - bank.begin());
        if (tailOffset >= layout::kLocationSize)
            found.push_back(tailOffset - layout::kLocationSize);
    }
    return found;
}

std::uint16_t wordAt(const std::uint8_t *bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool isMoneyCode(const std::uint8_t *bytes)
{
    const auto &code = layout::kMoneyCode;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] != layout::kAny && bytes[i] != code[i])
            return false;
    }
    const auto &stores = layout::kMoneyStoreAddresses;
    const std::uint16_t money = wordAt(bytes + stores[0]);
    return wordAt(bytes + stores[1]) == static_cast<std::uint16_t>(money + 1)
           && wordAt(bytes + stores[2]) == static_cast<std::uint16_t>(money + 2);
}

std::vector<std::uint64_t> findMoneyCode(const Bytes &bank, std::uint64_t bankOffset)
{
    std::vector<std::uint64_t> found;
    const std::size_t length = layout::kMoneyCode.size();
    for (std::size_t i = 0; i + length <= bank.size(); ++i) {
        if (isMoneyCode(bank.data() + i))
            found.push_back(bankOffset + i);
    }
    return found;
}

// The fixed place holds unless the pattern names exactly one other place.
std::optional<std::uint64_t> choosePlace(const std::vector<std::uint64_t> &found, std::uint64_t fixed)
{
    if (found.empty() || std::ranges::find(found, fixed) != found.end())
        return fixed;
    if (found.size() == 1)
        return found.front();
    return std::nullopt;
}

std::string ambiguity(const char *what, std::size_t count)
{
    return "the image's layout is ambiguous: " + std::string(what) + " appears " + std::to_string(count)
           + " times, so this program cannot tell which one a new game uses";
}

// Where this image keeps its start data, checked to lie inside the file.
std::string findPlaces(const ImageFile &file, Places &places)
{
    Bytes bank;
    if (auto failure = file.read(layout::kSpawnBankOffset, layout::kBankSize, bank); !failure.empty())
        return failure;
    const auto spawnTables = findSpawnTables(bank, layout::kSpawnBankOffset);
    const auto location = choosePlace(spawnTables, layout::kLocationOffset);
    if (!location)
        return ambiguity("the start location", spawnTables.size());

    if (auto failure = file.read(layout::kMoneyCodeBankOffset, layout::kBankSize, bank); !failure.empty())
        return failure;
    const auto moneyCodes = findMoneyCode(bank, layout::kMoneyCodeBankOffset);
    const auto moneyCode = choosePlace(moneyCodes, layout::kMoneyHighOffset - layout::kMoneyHighInCode);
    if (!moneyCode)
        return ambiguity("the code that sets the starting money", moneyCodes.size());

    places = {*location, *moneyCode + layout::kMoneyHighInCode, *moneyCode + layout::kMoneyLowInCode};
    if (file.size() < places.end())
        return "the file is too short to hold the start data (" + std::to_string(file.size()) + " bytes)";
    return {};
}

struct Tag {
    std::string text;
    std::optional<RomKind> kind;
};

std::string readTag(const ImageFile &file, Tag &tag)
{
    Bytes bytes;
    if (auto failure = file.read(layout::kTagOffset, layout::kTagSize, bytes); !failure.empty())
        return failure;
    tag.text.assign(bytes.begin(), bytes.end());
    if (tag.text == layout::kGoldTag)
        tag.kind = RomKind::Gold;
    else if (tag.text == layout::kSilverTag)
        tag.kind = RomKind::Silver;
    return {};
}

} // namespace

ReadResult readStartData(const std::string &path)
{
    ReadResult result;
    ImageFile file;
    if (!(result.reason = file.open(path, O_RDONLY)).empty())
        return result;
    result.fileSize = file.size();

    Tag tag;
    if (!(result.reason = readTag(file, tag)).empty())
        return result;
    result.romTag = tag.text;
    if (!tag.kind) {
        result.outcome = Outcome::Unsupported;
        result.reason = "it is not a Gold/Silver image";
        return result;
    }
    result.kind = *tag.kind;

    Places places;
    if (!(result.reason = findPlaces(file, places)).empty())
        return result;
    Bytes bytes;
    if (!(result.reason = file.read(places.location, layout::kLocationSize, bytes)).empty())
        return result;
    result.location = {bytes[0], bytes[1], bytes[2], bytes[3]};
    result.outcome = Outcome::Ok;
    return result;
}

WriteResult writeStartData(const std::string &path, StartLocation location, std::uint16_t amount)
{
    WriteResult result;
    ImageFile file;
    if (!(result.reason = file.open(path, O_RDWR)).empty())
        return result;
    if (file.markedReadOnly()) {
        result.reason = "the file is read-only";
        return result;
    }

    // The file may have changed since it was loaded: check it again before writing anything.
    Tag tag;
    if (!(result.reason = readTag(file, tag)).empty())
        return result;
    if (!tag.kind) {
        result.outcome = Outcome::Unsupported;
        result.reason = "the file is no longer a Gold/Silver image";
        return result;
    }
    Places places;
    if (!(result.reason = findPlaces(file, places)).empty())
        return result;

    const MoneyBytes money = splitMoney(amount);
    const std::pair<std::uint64_t, std::uint8_t> writes[] = {
        {places.location, location.bank},  {places.location + 1, location.number},
        {places.location + 2, location.x}, {places.location + 3, location.y},
        {places.moneyHigh, money.high},    {places.moneyLow, money.low},
    };
    for (const auto &[offset, value] : writes) {
        if (!(result.reason = file.writeByte(offset, value)).empty())
            return result;
    }
    if (!(result.reason = file.syncAndClose()).empty())
        return result;
    result.outcome = Outcome::Ok;
    return result;
}

MoneyBytes splitMoney(std::uint16_t amount)
{
    return {static_cast<std::uint8_t>(amount / 256), static_cast<std::uint8_t>(amount % 256)};
}

} // namespace rom
