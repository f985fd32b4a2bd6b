/*
 * Stores built responses as one file per key and holds the folder to a size bound. write puts the
 * bytes under a random partial name, renames them into place and then calls holdToBound, which
 * removes the files unused for longest. read accepts a file only after its lengths, digest, key
 * and contents agree, and answers anything else with nullopt. Failures on either path end as a
 * miss or an entry that isn't stored, so callers must always be able to build the response again.
 */
#include "cabinet/DiskRenders.h"

#include "cabinet/BuildKey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

namespace cabir::synth
{
namespace
{
// An entry: the magic, five little-endian 64-bit words (key, WAV and part lengths, and the
// digest of everything after the header), then the key, the WAV image and the two parts'
// floats.
constexpr char magic[8] = { 'T', 'W', 'C', 'A', 'B', 'I', 'R', '1' };
// 8 + 40 = 48 bytes. The words sit at offsets 8, 16, 24, 32 and 40, which entryOf reads by number,
// so the order in bytesOf must stay the same.
constexpr size_t headerSize = sizeof (magic) + 5 * 8;
constexpr const char* entrySuffix = ".cabir";
constexpr const char* partialSuffix = ".cabir-partial";
constexpr size_t wavHeaderSize = 44;

void putWord (std::vector<uint8_t>& bytes, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes.push_back (static_cast<uint8_t> (value >> (8 * i)));
}

// Starts at the highest byte and shifts it up, the reverse of putWord, so the words read the same
// on a machine of either byte order.
uint64_t wordAt (const std::vector<uint8_t>& bytes, size_t at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<size_t> (i)];
    return value;
}

uint32_t le32At (const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t> (bytes[at]) | (static_cast<uint32_t> (bytes[at + 1]) << 8)
         | (static_cast<uint32_t> (bytes[at + 2]) << 16) | (static_cast<uint32_t> (bytes[at + 3]) << 24);
}

// Copies the floats as they lie in memory, so unlike the header words they follow the machine's
// byte order.
void putFloats (std::vector<uint8_t>& bytes, const std::vector<float>& values)
{
    const auto* p = reinterpret_cast<const uint8_t*> (values.data());
    bytes.insert (bytes.end(), p, p + values.size() * sizeof (float));
}

std::vector<float> floatsAt (const std::vector<uint8_t>& bytes, size_t at, size_t count)
{
    std::vector<float> values (count);
    std::memcpy (values.data(), bytes.data() + at, count * sizeof (float));
    return values;
}

// The image our builder writes: RIFF/WAVE, PCM mono 24 bits at 48 kHz, its sizes agreeing.
bool isOurWav (const std::vector<uint8_t>& wav)
{
    if (wav.size() < wavHeaderSize || std::memcmp (wav.data(), "RIFF", 4) != 0 || std::memcmp (wav.data() + 8, "WAVEfmt ", 8) != 0
        || std::memcmp (wav.data() + 36, "data", 4) != 0)
        return false;
    const uint32_t dataBytes = le32At (wav, 40);
    // Each read covers two 16-bit fields. At 20 lie the format and the channel count, both 1; at
    // 32 lie the frame size and, in the upper half, the bits per sample.
    const bool mono24At48k = le32At (wav, 20) == (1u | (1u << 16)) && le32At (wav, 24) == 48000 && (le32At (wav, 32) >> 16) == 24;
    // RIFF pads odd data to an even length. Three samples are 9 bytes plus 1 of padding, so the
    // image is 44 + 10 = 54 bytes and its RIFF size field says 46.
    return mono24At48k && dataBytes % 3 == 0 && wavHeaderSize + dataBytes + (dataBytes & 1u) == wav.size()
        && le32At (wav, 4) == wav.size() - 8;
}

// Parts a response's builder gives: as many samples as the image, each a number of at most
// full scale (the builder normalises the mix to half of it).
bool arePlausibleParts (const std::vector<float>& part, size_t samples)
{
    return part.size() == samples && std::all_of (part.begin(), part.end(), [] (float x) { return std::isfinite (x) && std::abs (x) <= 1.0f; });
}

std::string hexOf (uint64_t value)
{
    char text[17];
    std::snprintf (text, sizeof (text), "%016llx", static_cast<unsigned long long> (value));
    return text;
}

// A name ending in the partial suffix does not end in the entry suffix, so holdToBound has to ask
// for both.
bool endsWith (const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare (text.size() - end.size(), end.size(), end) == 0;
}

std::optional<std::vector<uint8_t>> fileBytes (const std::filesystem::path& file, uint64_t largest)
{
    std::error_code failed;
    if (! std::filesystem::is_regular_file (file, failed))
        return std::nullopt;
    const auto size = std::filesystem::file_size (file, failed);
    // The upper limit is tested before the buffer is allocated. The lower one lets entryOf read
    // the magic and all five words without a length check of its own.
    if (failed || size < headerSize || size > largest)
        return std::nullopt;
    std::ifstream in (file, std::ios::binary);
    std::vector<uint8_t> bytes (static_cast<size_t> (size));
    if (! in.read (reinterpret_cast<char*> (bytes.data()), static_cast<std::streamsize> (size)))
        return std::nullopt;
    // A file that grew while it was read is another file by now.
    if (in.peek() != std::char_traits<char>::eof())
        return std::nullopt;
    return bytes;
}

std::optional<BuiltIr> entryOf (const std::vector<uint8_t>& bytes, const std::string& key)
{
    if (std::memcmp (bytes.data(), magic, sizeof (magic)) != 0)
        return std::nullopt;
    const uint64_t keyBytes = wordAt (bytes, 8), wavBytes = wordAt (bytes, 16);
    const uint64_t aCount = wordAt (bytes, 24), bCount = wordAt (bytes, 32), digest = wordAt (bytes, 40);
    // Every length is checked against the file before any is added to another.
    const uint64_t body = bytes.size() - headerSize;
    // The single limits come first because the sum could wrap: an aCount of 2^62 times 4 is 0 in
    // 64 bits and would pass the last test. Once they hold, the copies below stay inside the
    // buffer.
    if (keyBytes != key.size() || wavBytes > body || aCount > body / 4 || bCount > body / 4
        || keyBytes + wavBytes + 4 * (aCount + bCount) != body)
        return std::nullopt;
    if (digest64 (bytes.data() + headerSize, static_cast<size_t> (body)) != digest)
        return std::nullopt;
    // The file name is only a 64-bit digest of the key, so two keys can share a file. The key
    // stored in it settles which one it belongs to, and the other gets a miss.
    if (std::memcmp (bytes.data() + headerSize, key.data(), key.size()) != 0)
        return std::nullopt;

    size_t at = headerSize + key.size();
    std::vector<uint8_t> wav (bytes.begin() + static_cast<std::ptrdiff_t> (at), bytes.begin() + static_cast<std::ptrdiff_t> (at + wavBytes));
    at += static_cast<size_t> (wavBytes);
    if (! isOurWav (wav))
        return std::nullopt;
    BuiltIr built;
    // Two zero counts mean a response without parts, and built.parts stays null. If just one part
    // is present, the empty one fails the length check for an image that has samples.
    if (aCount > 0 || bCount > 0)
    {
        auto a = floatsAt (bytes, at, static_cast<size_t> (aCount));
        auto b = floatsAt (bytes, at + 4 * static_cast<size_t> (aCount), static_cast<size_t> (bCount));
        const size_t samples = le32At (wav, 40) / 3;
        if (! arePlausibleParts (a, samples) || ! arePlausibleParts (b, samples))
            return std::nullopt;
        built.parts = std::make_shared<const CabParts> (CabParts { std::move (a), std::move (b) });
    }
    built.wav = std::make_shared<const std::vector<uint8_t>> (std::move (wav));
    return built;
}

// Needs a non-null wav, which write checks first. Missing parts are written as two zero counts,
// which entryOf turns back into a null pointer.
std::vector<uint8_t> bytesOf (const std::string& key, const BuiltIr& built)
{
    static const std::vector<float> none;
    const auto& a = built.parts != nullptr ? built.parts->a : none;
    const auto& b = built.parts != nullptr ? built.parts->b : none;
    std::vector<uint8_t> body (key.begin(), key.end());
    body.insert (body.end(), built.wav->begin(), built.wav->end());
    putFloats (body, a);
    putFloats (body, b);

    std::vector<uint8_t> bytes (magic, magic + sizeof (magic));
    putWord (bytes, key.size());
    putWord (bytes, built.wav->size());
    putWord (bytes, a.size());
    putWord (bytes, b.size());
    putWord (bytes, digest64 (body.data(), body.size()));
    bytes.insert (bytes.end(), body.begin(), body.end());
    return bytes;
}

// A random name keeps writers of the same key, in this process or another, from writing into one
// partial file. Each thread has its own generator, so no lock is needed.
std::string partialName()
{
    thread_local std::mt19937_64 random (std::random_device {}());
    return hexOf (random()) + partialSuffix;
}
} // namespace

DiskRenders::DiskRenders (std::filesystem::path folderToUse, uint64_t bound) : folder (std::move (folderToUse)), byteBound (bound)
{
}

std::filesystem::path DiskRenders::entryFile (const std::string& key) const
{
    return folder / (hexOf (digest64 (key.data(), key.size())) + entrySuffix);
}

std::optional<BuiltIr> DiskRenders::read (const std::string& key) const
{
    try
    {
        const auto file = entryFile (key);
        const auto bytes = fileBytes (file, largestEntry);
        if (! bytes.has_value())
            return std::nullopt;
        auto built = entryOf (*bytes, key);
        if (built.has_value())
        {
            // The write time serves as the time of last use, by which holdToBound sorts. If it
            // can't be set, the entry is still returned and merely looks older than it is.
            std::error_code ignored;
            std::filesystem::last_write_time (file, std::filesystem::file_time_type::clock::now(), ignored);
        }
        return built;
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

void DiskRenders::write (const std::string& key, const BuiltIr& built) const
{
    if (built.wav == nullptr)
        return;
    try
    {
        const auto bytes = bytesOf (key, built);
        // An entry above largestEntry would be refused by fileBytes on reading, and one above
        // byteBound could not stay within the folder's limit.
        if (bytes.size() > largestEntry || bytes.size() > byteBound)
            return;
        std::error_code failed;
        std::filesystem::create_directories (folder, failed);
        const auto partial = folder / partialName();
        {
            std::ofstream out (partial, std::ios::binary | std::ios::trunc);
            out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
            // Closing flushes what is still buffered, so a disk that fills up at the last moment
            // shows in the stream's state. This test also catches a folder that could not be
            // created, since the file then fails to open.
            out.close();
            if (! out)
            {
                std::filesystem::remove (partial, failed);
                return;
            }
        }
        const auto file = entryFile (key);
        // The bytes are complete before they get the final name, so a reader doesn't meet a
        // half-written entry there. An earlier entry of that name is replaced.
        std::filesystem::rename (partial, file, failed);
        if (failed)
        {
            std::filesystem::remove (partial, failed);
            return;
        }
        holdToBound (file);
    }
    catch (const std::exception&)
    {
        // A full disk or a folder we may not write: the response is rendered next time.
    }
}

// Sums up the files with our suffixes and, when they exceed byteBound, removes the oldest until
// they fit. Partial files count too, so those left by an interrupted write go the same way in
// time. write has checked that kept fits the bound by itself.
void DiskRenders::holdToBound (const std::filesystem::path& kept) const
{
    struct Entry
    {
        std::filesystem::path file;
        std::filesystem::file_time_type used;
        uint64_t size = 0;
    };
    std::vector<Entry> entries;
    uint64_t total = 0;
    std::error_code failed;
    for (std::filesystem::directory_iterator it (folder, failed), end; ! failed && it != end; it.increment (failed))
    {
        const auto name = it->path().filename().string();
        // Only our own files count and go: the folder may hold what others put there.
        if (! endsWith (name, entrySuffix) && ! endsWith (name, partialSuffix))
            continue;
        std::error_code unreadable;
        Entry entry { it->path(), it->last_write_time (unreadable), it->file_size (unreadable) };
        if (unreadable)
            continue;
        total += entry.size;
        entries.push_back (std::move (entry));
    }
    if (total <= byteBound)
        return;
    // With a bound of 100 and files of 40, 50 and 30 from oldest to newest, the total is 120;
    // removing the 40 leaves 80 and the loop ends.
    std::sort (entries.begin(), entries.end(), [] (const Entry& x, const Entry& y) { return x.used < y.used; });
    for (const auto& entry : entries)
    {
        if (total <= byteBound)
            break;
        // Written the same instant as older ones, the new entry could sort among them.
        if (entry.file == kept)
            continue;
        std::error_code gone;
        // The total falls only if the file was really removed. If one can't be deleted, the loop
        // goes on to the next oldest instead.
        if (std::filesystem::remove (entry.file, gone))
            total -= std::min (total, entry.size);
    }
}
} // namespace cabir::synth
