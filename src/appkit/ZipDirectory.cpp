/*
 * Vets a zip archive by walking its directory with bounds checks before each step, and returns a
 * sentence for the first thing that fails. The file and memory overloads of `problemWith` only
 * wrap their source in a Reader; the Reader overload does the checking. It asks `locate` for the
 * end record, takes the directory position from it, loads everything from there to the end of the
 * file and steps through the entries. Both it and `locate` read through `readAt`, so a Reader is
 * never asked for bytes beyond the file size.
 */
#include "appkit/ZipDirectory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace vardo::appkit
{
namespace
{
constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t entrySignature = 0x02014b50;
constexpr std::size_t endBytes = 22;
constexpr std::size_t entryBytes = 46;
constexpr std::size_t localHeaderBytes = 30;
constexpr std::uint64_t searchedTail = 1u << 20;

// Built byte by byte, so neither alignment nor the host's byte order matters: 50 4b gives 0x4b50.
std::uint32_t le16 (const std::uint8_t* p) { return std::uint32_t (p[0]) | (std::uint32_t (p[1]) << 8); }
std::uint32_t le32 (const std::uint8_t* p) { return le16 (p) | (le16 (p + 2) << 16); }

bool readAt (const ZipDirectory::Reader& read, std::uint64_t fileSize, std::uint64_t offset, void* out, std::size_t size)
{
    // The order matters: `offset` is checked first so that the subtraction cannot wrap, and
    // `offset + size` is never formed because that sum could.
    return offset <= fileSize && size <= fileSize - offset && read (offset, out, size);
}

const std::string damaged = "The zip archive's table of contents is damaged.";
} // namespace

bool ZipDirectory::isUtf8 (const std::uint8_t* text, std::size_t size)
{
    std::size_t i = 0;
    while (i < size)
    {
        const std::uint32_t lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        int more = 0;
        std::uint32_t code = 0, lowest = 0;
        if ((lead & 0xe0) == 0xc0)
            more = 1, code = lead & 0x1f, lowest = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            more = 2, code = lead & 0x0f, lowest = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            more = 3, code = lead & 0x07, lowest = 0x10000;
        else
            return false;
        // The lead byte and `more` others must remain. A lone c3 as the last byte leaves 1, which
        // is not above 1, so it is refused before the loop reads past the end.
        if (size - i <= static_cast<std::size_t> (more))
            return false;
        for (int k = 1; k <= more; ++k)
        {
            const std::uint32_t next = text[i + static_cast<std::size_t> (k)];
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        // `lowest` catches overlong forms: c0 80 decodes to 0, below 0x80. The upper limit is
        // needed because f4 90 80 80 fits the bit pattern yet gives 0x110000.
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += static_cast<std::size_t> (more) + 1;
    }
    return true;
}

std::int64_t ZipDirectory::locate (std::uint64_t fileSize, const Reader& read)
{
    // Backwards in blocks of 22 bytes, each searched from its start; the four bytes after a
    // block are the first four of the block searched before it (zeros for the last one).
    std::uint8_t block[endBytes + 4] = {};
    std::uint64_t pos = fileSize;
    const std::uint64_t lowest = fileSize > searchedTail ? fileSize - searchedTail : 0;
    while (pos > lowest)
    {
        // Stops at 0 instead of wrapping. A file shorter than 22 bytes then fails the read below,
        // which yields -1.
        pos = pos > endBytes ? pos - endBytes : 0;
        // Must come before the read, which overwrites the bytes being carried over. They let a
        // signature that straddles two blocks be matched.
        std::memcpy (block + endBytes, block, 4);
        if (! readAt (read, fileSize, pos, block, endBytes))
            return -1;
        for (std::size_t i = 0; i < endBytes; ++i)
            if (le32 (block + i) == endSignature)
                return static_cast<std::int64_t> (pos + i);
    }
    return -1;
}

std::string ZipDirectory::problemWith (std::uint64_t fileSize, const Reader& read)
{
    const auto end = locate (fileSize, read);
    std::uint8_t record[endBytes];
    if (end < 0 || ! readAt (read, fileSize, static_cast<std::uint64_t> (end), record, endBytes))
        return "The file is not a zip archive, or its end is missing.";

    // Archives split over several disks are not read; on one disk both counts agree.
    const auto count = le16 (record + 10);
    if (le16 (record + 8) != count || le16 (record + 4) != 0 || le16 (record + 6) != 0)
        return "The zip archive is split into parts; only whole archives can be read.";
    std::uint64_t start = le32 (record + 16);
    // A position that names the byte after the first entry's signature is taken to mean
    // the signature, as the reader does.
    std::uint8_t tag[4];
    // The shift happens only when the signature is missing at `start` and present four bytes
    // earlier: with `start` 104 and the signature at 100, `start` becomes 100. The test for 4
    // keeps the subtraction from wrapping.
    if (start >= 4 && ! (readAt (read, fileSize, start, tag, 4) && le32 (tag) == entrySignature)
        && readAt (read, fileSize, start - 4, tag, 4) && le32 (tag) == entrySignature)
        start -= 4;

    // Limits the allocation below. The size counts all bytes up to the end of the file, not just
    // the entries, and the first test keeps the subtraction from wrapping.
    if (start >= fileSize || fileSize - start > maxDirectoryBytes)
        return damaged;
    if (count > static_cast<std::uint32_t> (maxEntries))
        return "The zip archive holds more than " + std::to_string (maxEntries) + " files.";

    const auto size = static_cast<std::size_t> (fileSize - start);
    std::vector<std::uint8_t> directory (size);
    if (! readAt (read, fileSize, start, directory.data(), size))
        return "The zip archive could not be read.";

    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // `at` never exceeds `size` here, so the subtraction holds; the fixed part must be present
        // before its length fields are read.
        if (size - at < entryBytes)
            return damaged;
        const auto* entry = directory.data() + at;
        const auto nameLength = le16 (entry + 28);
        if (size - at - entryBytes < nameLength || le32 (entry) != entrySignature)
            return damaged;
        if (! isUtf8 (entry + entryBytes, nameLength))
            return "A file name in the zip archive is not valid text.";
        const std::uint64_t local = le32 (entry + 42);
        const std::uint64_t packed = le32 (entry + 20);
        // Widened to 64 bits, so the sum cannot wrap, and the first test makes the second
        // subtraction valid. With `start` 100 and `local` 50, 20 bytes remain: `packed` may be 20
        // but not 21.
        if (local + localHeaderBytes > start || packed > start - local - localHeaderBytes)
            return damaged;
        // The extra field and comment lengths may claim more than is left: never step past the end.
        at += entryBytes + nameLength + le16 (entry + 30) + le16 (entry + 32);
        // Ending exactly at `size` is allowed after the last entry; if another is still due, the
        // check at the top of the loop refuses it.
        if (at > size)
            return damaged;
    }
    return {};
}

std::string ZipDirectory::problemWith (const std::filesystem::path& file)
{
    std::error_code error;
    const auto fileSize = std::filesystem::file_size (file, error);
    if (error)
        return "The zip archive could not be read.";
    // The deleter closes the stream on every return path and is not called for null.
    const std::unique_ptr<std::FILE, int (*) (std::FILE*)> stream (std::fopen (file.c_str(), "rb"), &std::fclose);
    if (stream == nullptr)
        return "The zip archive could not be read.";
    const auto readFile = [&stream] (std::uint64_t offset, void* out, std::size_t size) {
        return fseeko (stream.get(), static_cast<off_t> (offset), SEEK_SET) == 0 && std::fread (out, 1, size, stream.get()) == size;
    };

    // The end record is searched for in small steps: over the tail, read once.
    const auto tailSize = static_cast<std::size_t> (std::min<std::uint64_t> (fileSize, searchedTail + 2 * endBytes));
    const auto tailStart = fileSize - tailSize;
    std::vector<std::uint8_t> tail (tailSize);
    if (! readFile (tailStart, tail.data(), tailSize))
        return "The zip archive could not be read.";
    return problemWith (fileSize, [&] (std::uint64_t offset, void* out, std::size_t size) {
        // No length check is needed: the tail reaches the end of the file and `readAt` has already
        // bounded the range. Reads that start before the tail go to the file.
        if (offset >= tailStart)
        {
            std::memcpy (out, tail.data() + (offset - tailStart), size);
            return true;
        }
        return readFile (offset, out, size);
    });
}

std::string ZipDirectory::problemWith (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    // The caller's block is read in place and must stay valid during the call; `readAt` has done
    // the bounds check.
    return problemWith (size, [bytes] (std::uint64_t offset, void* out, std::size_t n) {
        std::memcpy (out, bytes + offset, n);
        return true;
    });
}
} // namespace vardo::appkit
