/*
 * Finds capture packs on disk, checks them, and turns them into records that a menu can show in a
 * stable order. A scan walks the factory folder and the user's folder, drops what cannot be used,
 * merges copies of the same rig, filters by slot and finally sorts the list by the menu tree built
 * from it. Packs come as folders, zip archives or loose capture files, and one member reader
 * serves all three with size and location checks. The verdicts on loose captures are the one state
 * kept between calls, guarded by a mutex.
 */
#include "DeviceLibrary.h"

#include "CaptureCheck.h"
#include "JsonDepth.h"
#include "QorbReader.h"
#include "RigJsonReader.h"
#include "appkit/AppSupport.h"
#include "appkit/VisitedFolders.h"
#include "appkit/ZipDirectory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace tonewell::device
{
using vardo::rigplayer::Capture;
using vardo::rigplayer::Rig;
using vardo::rigplayer::RigKind;

namespace
{
using MetaMap = std::map<std::string, std::string>;

juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// Lets words from descriptions match whatever their case or outer blanks: " Hi-Gain " becomes
// "hi-gain".
std::string lowerTrimmed (const std::string& word)
{
    return fromUtf8 (word).trim().toLowerCase().toStdString();
}

juce::File factoryRoot()
{
    return juce::File (vardo::appkit::factoryDir().string());
}

// The product's set list: the names of the factory entries that belong to it.
juce::StringArray readSetFile (const juce::File& root, const juce::String& name)
{
    juce::StringArray lines;
    const auto file = root.getChildFile ("sets").getChildFile (name + ".txt");
    // A missing set file gives an empty list, and since scan passes that list as a filter, no
    // factory entry is then admitted.
    if (! file.existsAsFile())
        return lines;
    juce::StringArray raw;
    raw.addLines (file.loadFileAsString());
    for (auto line : raw)
    {
        line = line.trim();
        if (line.isNotEmpty() && ! line.startsWithChar ('#'))
            lines.add (line);
    }
    return lines;
}

std::filesystem::path pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// A folder counts as a pack when it holds a rig.json, whatever its name. Other folders return
// false, which lets the walk descend into them.
bool isRigPack (const juce::File& child, bool& isZip)
{
    isZip = false;
    if (child.isDirectory())
        return child.getChildFile ("rig.json").existsAsFile();
    // Only plain files: a pipe under a pack's name would never open.
    isZip = vardo::appkit::isPlainFile (pathOf (child)) && child.getFileName().endsWithIgnoreCase (".toneset.zip");
    return isZip;
}

// No capture or description comes near this size; a member that claims or inflates to
// more (a zip bomb, a device file) is refused before it fills the memory.
constexpr juce::int64 largestMemberBytes = 256 * 1024 * 1024;

// A rig description of thousands of captures still fits many times over; a larger one is
// not a rig description, and reading it would stall the scan.
constexpr juce::int64 largestRigJsonBytes = 1024 * 1024;

// How much of a loose ".nam" capture the scan reads for its "metadata": its weights come
// after it and are never read for the list.
constexpr int namMetaReach = 64 * 1024;

// How reading one member of a pack ended.
enum class MemberRead
{
    // Also the status of a member that was read but is empty; readRigPack notices that case by the
    // size of the block.
    ok,
    missing,
    notPlain,
    outside,
    tooLarge,
    unreadable,
    notArchive
};

// The whole stream, or nothing (and tooLarge) when it runs past limit.
juce::MemoryBlock readLimited (juce::InputStream& stream, juce::int64 limit, MemberRead& status)
{
    // Counts the bytes as they arrive instead of trusting a stated size, and tests before writing,
    // so the block does not grow past the limit. A stream of exactly limit bytes is accepted.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    char buffer[65536];
    for (;;)
    {
        const int got = stream.read (buffer, static_cast<int> (sizeof (buffer)));
        if (got <= 0)
            break;
        if (out.getDataSize() + static_cast<size_t> (got) > static_cast<size_t> (limit))
        {
            status = MemberRead::tooLarge;
            return {};
        }
        out.write (buffer, static_cast<size_t> (got));
    }
    out.flush();
    // The output stream may have reserved more room than it used, so the block is cut to the bytes
    // written.
    block.setSize (out.getDataSize());
    status = MemberRead::ok;
    return block;
}

// The checks run in this order before the file is opened, because opening a pipe can already
// block. The first one that fails decides the status.
juce::MemoryBlock readWholeFile (const juce::File& file, juce::int64 limit, MemberRead& status)
{
    // Only plain files: a pipe or device under a capture's name would never end.
    status = ! file.exists() ? MemberRead::missing
             : ! vardo::appkit::isPlainFile (pathOf (file)) ? MemberRead::notPlain
             : file.getSize() > limit ? MemberRead::tooLarge
                                      : MemberRead::ok;
    if (status != MemberRead::ok)
        return {};
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
    {
        status = MemberRead::unreadable;
        return {};
    }
    // The limit is applied again during the read, since the file can grow after its size was
    // asked.
    return readLimited (stream, limit, status);
}

// At most the first `count` bytes of a plain file.
juce::MemoryBlock readFirstBytes (const juce::File& file, int count)
{
    if (! vardo::appkit::isPlainFile (pathOf (file)))
        return {};
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};
    juce::MemoryBlock block (static_cast<size_t> (count));
    const int got = stream.read (block.getData(), count);
    // A failed read can return a negative count, which would turn into a huge size when cast; it
    // becomes an empty block here.
    block.setSize (static_cast<size_t> (std::max (got, 0)));
    return block;
}

// A member that a link inside the pack would carry outside the pack folder is refused.
bool staysInside (const juce::File& folder, const juce::File& member)
{
    // Both paths are resolved through their links before they are compared. For a pack in /p/amp,
    // a link to /q/x.nam gives "../../q/x.nam", whose first part is "..", so it is refused. A path
    // that cannot be resolved is refused too.
    std::error_code error;
    const auto base = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    if (error)
        return false;
    const auto target = std::filesystem::canonical (member.getFullPathName().toStdString(), error);
    if (error)
        return false;
    const auto rel = target.lexically_relative (base);
    return ! rel.empty() && *rel.begin() != "..";
}

// A folder member name that stays inside the folder: relative, no ".." segment.
bool safeMemberName (const juce::String& name)
{
    // Checks the text of the name alone: "caps/clean.nam" passes, "../clean.nam" does not. Since
    // ".." is compared as a whole segment, a name such as "a..b.nam" is still allowed. Links are
    // the business of staysInside.
    if (name.isEmpty() || name.startsWithChar ('/') || name.startsWithChar ('\\') || juce::File::isAbsolutePath (name))
        return false;
    juce::StringArray segments;
    segments.addTokens (name, "/\\", "");
    return ! segments.contains ("..");
}

// Member `name` of the pack, refused (with the reason in status) beyond limit bytes.
juce::MemoryBlock readMember (const DeviceLibrary::Pack& pack, const juce::String& name, juce::int64 limit,
                              MemberRead& status)
{
    // The path of a loose pack is the capture itself, so the requested name plays no part.
    if (pack.isLoose)
        return readWholeFile (pack.path, limit, status);
    if (! pack.isZip)
    {
        // The name is tested before the file system is asked, and existence before staysInside,
        // which needs a real path to resolve. A name that is refused is reported as missing.
        const auto member = pack.path.getChildFile (name);
        status = ! safeMemberName (name) || ! member.exists() ? MemberRead::missing
                 : ! staysInside (pack.path, member)           ? MemberRead::outside
                                                               : MemberRead::ok;
        return status == MemberRead::ok ? readWholeFile (member, limit, status) : juce::MemoryBlock();
    }

    // The status moves forward as the read gets further: not an archive, then missing once entries
    // are listed, then unreadable once the member is found. Each early exit therefore leaves the
    // right reason behind.
    status = MemberRead::notArchive;
    // JUCE's zip reader trusts the archive's table of contents: check it first.
    if (! vardo::appkit::isPlainFile (pathOf (pack.path)) || ! vardo::appkit::ZipDirectory::problemWith (pathOf (pack.path)).empty())
        return {};
    juce::ZipFile zip (pack.path);
    if (zip.getNumEntries() > 0)
        status = MemberRead::missing;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry->filename != name)
            continue;
        // The size the archive states is a cheap first barrier. readLimited still counts what is
        // really inflated, because the stated size may be too small.
        if (entry->uncompressedSize > limit)
        {
            status = MemberRead::tooLarge;
            return {};
        }
        status = MemberRead::unreadable;
        if (std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i)); stream != nullptr)
            return readLimited (*stream, limit, status);
        break;
    }
    return {};
}

// Shared result of the scanners below for text that ends too early. Callers must test for it
// before using the value as a position.
constexpr size_t notFound = std::string::npos;

size_t skipSpace (const char* text, size_t size, size_t at)
{
    while (at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    return at;
}

// Past the closing quote of the string that opens at `at`; notFound when the text ends first.
size_t skipString (const char* text, size_t size, size_t at)
{
    // A backslash skips the character after it, so an escaped quote does not close the string. The
    // loop starts one past the opening quote.
    for (++at; at < size; ++at)
    {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return notFound;
}

// Past the JSON value that starts at `at`, counting brackets without recursing; notFound
// when the text ends first.
size_t skipValue (const char* text, size_t size, size_t at)
{
    // Skips a value without checking its grammar; the real parser does that later on the piece
    // that was found.
    if (at >= size)
        return notFound;
    if (text[at] == '"')
        return skipString (text, size, at);
    if (text[at] != '{' && text[at] != '[')
    {
        // A number or word must be followed by a delimiter. At the end of the buffer it may have
        // been cut, as 12 could be the start of 123, so that counts as not found.
        while (at < size && std::strchr (",}] \t\n\r", text[at]) == nullptr)
            ++at;
        return at < size ? at : notFound;
    }
    // One counter serves both bracket kinds. For {"a":[1]} it goes 1, 2, 1, 0 and the result is 9,
    // the position after the last brace.
    long depth = 0;
    for (; at < size; ++at)
    {
        const char c = text[at];
        if (c == '"')
        {
            at = skipString (text, size, at);
            if (at == notFound)
                return notFound;
            // Steps back onto the closing quote because the loop increment moves past it again.
            --at;
        }
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            return at + 1;
    }
    return notFound;
}

// Where the value of the top-level member "metadata" lies in the start of a JSON text (the
// last one, as a parser keeps it); false when the start holds none that ends in it.
bool findMetadata (const char* text, size_t size, size_t& begin, size_t& end)
{
    // Walks the top-level members one after another, so a "metadata" key nested inside another
    // value is skipped with that value and not mistaken for the one wanted.
    bool found = false;
    size_t at = skipSpace (text, size, 0);
    if (at >= size || text[at] != '{')
        return false;
    at = skipSpace (text, size, at + 1);
    while (at < size && text[at] == '"')
    {
        const size_t keyEnd = skipString (text, size, at);
        if (keyEnd == notFound)
            break;
        // The key is compared with its quotes, hence 10 characters for the 8 letters of the word.
        const bool isMetadata = keyEnd - at == 10 && std::memcmp (text + at, "\"metadata\"", 10) == 0;
        at = skipSpace (text, size, keyEnd);
        if (at >= size || text[at] != ':')
            break;
        at = skipSpace (text, size, at + 1);
        const size_t valueEnd = skipValue (text, size, at);
        // Typically reached when the buffer ends inside a long array. A "metadata" value found
        // before that point still counts, since found keeps its state.
        if (valueEnd == notFound)
            break;
        // The loop goes on after a hit, so a later duplicate key overwrites the range.
        if (isMetadata)
        {
            begin = at;
            end = valueEnd;
            found = true;
        }
        at = skipSpace (text, size, valueEnd);
        if (at >= size || text[at] != ',')
            break;
        at = skipSpace (text, size, at + 1);
    }
    return found;
}

// The "metadata" object of a ".nam" capture, read from the start of the file only.
MetaMap readNamMeta (const juce::File& file)
{
    // Each failure returns an empty map, which callers treat like a capture without metadata. The
    // nesting depth is checked before parsing, because deeply nested text could exhaust the stack.
    MetaMap meta;
    const auto bytes = readFirstBytes (file, namMetaReach);
    const auto* text = static_cast<const char*> (bytes.getData());
    size_t begin = 0, end = 0;
    if (bytes.getSize() == 0 || ! findMetadata (text, bytes.getSize(), begin, end)
        || ! qorb::jsonDepthOk (text + begin, end - begin))
        return meta;
    // The two false arguments turn off exceptions and comments, so bad text comes back as a
    // discarded value.
    const auto found = nlohmann::json::parse (text + begin, text + end, nullptr, false, false);
    if (found.is_discarded() || ! found.is_object())
        return meta;
    // Strings are stored without quotes and other values as compact JSON, so the number 3 becomes
    // "3". The replace handler keeps dump from throwing on invalid UTF-8.
    for (const auto& item : found.items())
        meta[item.key()] = item.value().is_string() ? item.value().get<std::string>()
                                                    : item.value().dump (-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return meta;
}

MetaMap readLooseMeta (const juce::File& file)
{
    if (! file.hasFileExtension ("qorb"))
        return readNamMeta (file);
    const auto bytes = readFirstBytes (file, static_cast<int> (qorb::metaReach));
    if (bytes.getSize() == 0)
        return {};
    return qorb::readMeta (bytes.getData(), bytes.getSize());
}

// A missing key and an empty value look the same to callers, which is what their fallbacks test
// for.
std::string metaValue (const MetaMap& meta, const char* key)
{
    const auto found = meta.find (key);
    return found == meta.end() ? std::string() : found->second;
}

// Wraps a single capture file as a pack whose chain has one rig with one capture, so code that
// reads the chain handles it like a rig pack. No rig or family id is set, which keeps it out of
// merging and family grouping.
DeviceLibrary::Pack loosePack (const juce::File& file, bool factory, const juce::StringArray& folderPath)
{
    const auto meta = readLooseMeta (file);
    DeviceLibrary::Pack pack;
    pack.path = file;
    pack.isLoose = true;
    pack.isFactory = factory;
    pack.folderPath = folderPath;
    pack.toneLevel = parseToneType (metaValue (meta, "tone_type"));
    const auto slotWord = metaValue (meta, "slot");
    // A "slot" word wins over "gear_type". With neither present, parseSlot gets an empty word and
    // the capture fits any slot.
    pack.slot = parseSlot (slotWord.empty() ? metaValue (meta, "gear_type") : slotWord);

    const auto gearModel = fromUtf8 (metaValue (meta, "gear_model"));
    // Without a gear model the title is the file name, so "Warm Lead.nam" shows as "Warm Lead".
    pack.title = gearModel.isNotEmpty() ? gearModel : file.getFileNameWithoutExtension();
    pack.name = fromUtf8 (metaValue (meta, "alias")).trim();

    const auto shown = (pack.title.isNotEmpty() ? pack.title : pack.name).toStdString();
    Rig rig;
    rig.kind = RigKind::Nam;
    rig.toneType = metaValue (meta, "tone_type");
    rig.circuit = metaValue (meta, "device");
    rig.captures.name = shown;
    Capture capture;
    capture.file = file.getFileName().toStdString();
    rig.captures.captures.push_back (capture);
    pack.rigFile.name = shown;
    pack.rigFile.chain.push_back (std::move (rig));
    return pack;
}

// Why a loose capture would not play, as the rest of a sentence about it ("it is damaged
// or not a capture"); empty when it would. A file is read and built once per version
// (size and time), whoever scans: the scan must never list what the amp stage refuses, and
// a folder of captures is scanned again at every start.
juce::String looseProblem (const juce::File& file)
{
    struct Checked
    {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        juce::String problem;
    };
    // The lock and the table are shared by all callers in the process, as scans may run on
    // different threads.
    static std::mutex lock;
    static std::map<juce::String, Checked> checked;

    std::error_code error;
    const auto path = pathOf (file);
    // Size and time are taken before the file is read. If it changes during the check, the stored
    // stamp is the old one and the next scan checks it again.
    const Checked now { std::filesystem::file_size (path, error), std::filesystem::last_write_time (path, error), {} };
    const auto key = file.getFullPathName();
    {
        // Held for the lookup alone, not for the slow read and build. Two threads may then check
        // the same file at once, and the later result simply replaces the earlier one.
        const std::lock_guard<std::mutex> hold (lock);
        const auto found = checked.find (key);
        if (found != checked.end() && found->second.size == now.size && found->second.modified == now.modified)
            return found->second.problem;
    }

    auto result = now;
    // Of the read failures just the size limit gets its own text here; the others hand an empty
    // block to captureProblem.
    MemberRead status = MemberRead::ok;
    const auto bytes = readWholeFile (file, largestMemberBytes, status);
    if (status == MemberRead::tooLarge)
        result.problem = "it is larger than " + juce::String (largestMemberBytes / (1024 * 1024)) + " MB";
    else if (const auto problem = vardo::nam::captureProblem (bytes.getData(), bytes.getSize()); ! problem.empty())
        result.problem = "it " + fromUtf8 (problem);

    const std::lock_guard<std::mutex> hold (lock);
    checked[key] = result;
    return result.problem;
}

// Why a pack's rig.json could not be read, as the rest of a sentence about the pack.
juce::String memberRefusal (MemberRead status)
{
    // Called when the block came back empty, so ok here means a rig.json with no bytes; it breaks
    // out to the last line of the function.
    switch (status)
    {
        case MemberRead::ok:
            break;
        case MemberRead::missing:
            return "it has no rig.json";
        case MemberRead::notPlain:
            return "its rig.json is not a plain file";
        case MemberRead::outside:
            return "its rig.json is a link that leads out of the pack";
        case MemberRead::tooLarge:
            return "its rig.json is larger than " + juce::String (largestRigJsonBytes / (1024 * 1024)) + " MB";
        case MemberRead::unreadable:
            return "its rig.json cannot be read";
        case MemberRead::notArchive:
            return "it is not a zip archive this program can open";
    }
    return "its rig.json is empty";
}

// Reads a rig pack; false, with the reason in refusal, when it is not a usable pack.
bool readRigPack (const juce::File& child, bool isZip, bool factory, const juce::StringArray& folderPath,
                  DeviceLibrary::Pack& pack, juce::String& refusal)
{
    // The path and the zip flag must be set before readMember, which picks its way of reading by
    // them.
    pack.path = child;
    pack.isZip = isZip;
    pack.isFactory = factory;
    pack.folderPath = folderPath;
    // Lets replaces prefer the later of two copies of a rig.
    pack.modified = child.getLastModificationTime().toMilliseconds();

    MemberRead status = MemberRead::ok;
    const auto bytes = readMember (pack, "rig.json", largestRigJsonBytes, status);
    if (bytes.getSize() == 0)
    {
        refusal = memberRefusal (status);
        return false;
    }
    bool ok = false;
    std::string why;
    readRigJson (pack.rigFile, bytes.toString().toStdString(), &ok, &why);

    // The file name up to its first dot is the title, so "Warm Lead.toneset.zip" gives "Warm
    // Lead". The name inside the description is kept apart and serves as the title if nothing is
    // left.
    pack.title = child.getFileName().upToFirstOccurrenceOf (".", false, false).trim();
    pack.name = fromUtf8 (pack.rigFile.name).trim();
    pack.rigId = fromUtf8 (pack.rigFile.rigId).trim();
    pack.familyId = fromUtf8 (pack.rigFile.familyId).trim();
    if (pack.title.isEmpty())
        pack.title = pack.name;

    // The first device with a kind speaks for the whole pack; later ones in the chain do not
    // change its tone level or slot.
    for (const auto& rig : pack.rigFile.chain)
        if (rig.kind != RigKind::None)
        {
            pack.toneLevel = parseToneType (rig.toneType);
            pack.slot = parseSlot (rig.slot);
            break;
        }
    // The pack has been filled in by now even if it is refused, so callers must go by the return
    // value and not by its fields.
    if (! ok)
        refusal = "its rig.json " + fromUtf8 (why);
    else if (pack.rigFile.chain.empty())
        refusal = "its rig.json lists no devices";
    return ok && ! pack.rigFile.chain.empty();
}

// Appends the packs among the children of folder, which the walk has just entered.
void walkFolder (const juce::File& folder, bool factory, juce::Array<DeviceLibrary::Pack>& out,
                 const juce::StringArray& folderPath, int depth, const juce::StringArray* only,
                 vardo::appkit::VisitedFolders& visited, juce::Array<DeviceLibrary::Refusal>* refused)
{
    // Lists one level at a time and recurses by hand, so that pack folders can be recognised
    // before anything inside them is looked at.
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                    juce::File::FollowSymlinks::yes))
    {
        // The name filter holds for this level alone, since the recursion passes nullptr.
        if (only != nullptr && ! only->contains (child.getFileName()))
            continue;

        bool isZip = false;
        // Tested before the other cases: a folder with a rig.json is one pack, and its captures
        // must not show up again as loose files. A refused pack is not descended into either.
        if (isRigPack (child, isZip))
        {
            DeviceLibrary::Pack pack;
            juce::String refusal;
            if (readRigPack (child, isZip, factory, folderPath, pack, refusal))
                out.add (std::move (pack));
            else if (refused != nullptr)
                refused->add ({ child, "\"" + child.getFileName() + "\" was left out: " + refusal + "." });
        }
        else if (child.hasFileExtension ("nam;qorb") && vardo::appkit::isPlainFile (pathOf (child)))
        {
            // Checked before loosePack, so a capture that would not play ends up among the
            // refusals instead of the list.
            if (const auto problem = looseProblem (child); problem.isEmpty())
                out.add (loosePack (child, factory, folderPath));
            else if (refused != nullptr)
                refused->add ({ child, "\"" + child.getFileName() + "\" was left out: " + problem + "." });
        }
        else if (depth > 0 && child.isDirectory() && visited.enter (pathOf (child)))
        {
            // A copy, so that siblings do not see each other's names. A capture in Clean/Old below
            // the start folder gets the path Clean, Old. The visited set keeps folder links from
            // leading the walk round in circles.
            auto inner = folderPath;
            inner.add (child.getFileName());
            walkFolder (child, factory, out, inner, depth - 1, nullptr, visited, refused);
        }
    }
}

// Keeps the factory pack, else the later one, else the smaller title.
bool replaces (const DeviceLibrary::Pack& newcomer, const DeviceLibrary::Pack& earlier)
{
    // A factory pack beats a user's copy even when that copy is newer. Times decide between two of
    // the same origin.
    if (newcomer.isFactory != earlier.isFactory)
        return newcomer.isFactory;
    if (newcomer.modified != earlier.modified)
        return newcomer.modified > earlier.modified;
    // A strict comparison, so with equal titles the earlier pack stays.
    return std::strcmp (newcomer.title.toRawUTF8(), earlier.title.toRawUTF8()) < 0;
}

juce::Array<DeviceLibrary::Pack> mergeDuplicates (const juce::Array<DeviceLibrary::Pack>& packs)
{
    juce::Array<DeviceLibrary::Pack> merged;
    for (const auto& pack : packs)
    {
        // Loose captures and packs without a rig id are not compared and pass through as they are.
        int earlier = -1;
        if (! pack.isLoose && pack.rigId.isNotEmpty())
            for (int k = 0; k < merged.size() && earlier < 0; ++k)
                if (! merged.getReference (k).isLoose && merged.getReference (k).rigId == pack.rigId)
                    earlier = k;
        // A winner takes the place of the pack it replaces, so the order of the remaining list
        // does not shift.
        if (earlier < 0)
            merged.add (pack);
        else if (replaces (pack, merged.getReference (earlier)))
            merged.set (earlier, pack);
    }
    return merged;
}

//==============================================================================
// Menu tree helpers.
juce::String displayName (const DeviceLibrary::Pack& pack)
{
    return pack.title.isNotEmpty() ? pack.title : pack.name;
}

// Cuts at every space, line feed, carriage return and tab, keeping empty pieces.
juce::StringArray splitWords (const juce::String& text)
{
    // Two blanks in a row leave an empty piece, so "A  B" gives "A", "" and "B". familyEntry
    // compares these raw pieces and drops the blanks afterwards.
    juce::StringArray pieces;
    if (text.isEmpty())
        return pieces;
    juce::String piece;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
        {
            pieces.add (piece);
            piece.clear();
        }
        else
            piece += juce::String::charToString (c);
    }
    pieces.add (piece);
    return pieces;
}

juce::StringArray withoutBlanks (const juce::StringArray& pieces)
{
    juce::StringArray kept;
    for (const auto& piece : pieces)
        if (! piece.trim().isEmpty())
            kept.add (piece);
    return kept;
}

bool naturalLess (const juce::String& a, const juce::String& b)
{
    // Ignores case and compares runs of digits as numbers, so "Gain 2" comes before "Gain 10".
    return a.compareNatural (b, false) < 0;
}

bool namesUsableAsLabels (const juce::Array<DeviceLibrary::Pack>& packs, const juce::Array<int>& members)
{
    // The names serve as labels only if the whole family has one and no two are alike apart from
    // case; otherwise two menu items could not be told apart.
    for (int i = 0; i < members.size(); ++i)
    {
        const auto& name = packs.getReference (members[i]).name;
        if (name.isEmpty())
            return false;
        for (int j = 0; j < i; ++j)
            if (name.equalsIgnoreCase (packs.getReference (members[j]).name))
                return false;
    }
    return true;
}

DeviceLibrary::Entry familyEntry (const juce::Array<DeviceLibrary::Pack>& packs, std::vector<int> members)
{
    // Members go from low to high tone level, then by title. The list must not be empty, since its
    // first member is read below.
    std::stable_sort (members.begin(), members.end(), [&] (int a, int b)
                      {
                          const auto& pa = packs.getReference (a);
                          const auto& pb = packs.getReference (b);
                          if (pa.toneLevel != pb.toneLevel)
                              return pa.toneLevel < pb.toneLevel;
                          return naturalLess (pa.title, pb.title);
                      });

    // Finds the leading words shared by the whole family. "Warm Lead Bright" and "Warm Lead Dark"
    // share "Warm Lead", which names the entry, and the labels become "Bright" and "Dark" when the
    // pack names cannot be used.
    auto common = splitWords (displayName (packs.getReference (members.front())));
    for (size_t k = 1; k < members.size(); ++k)
    {
        const auto words = splitWords (displayName (packs.getReference (members[k])));
        int same = 0;
        while (same < common.size() && same < words.size() && common[same] == words[same])
            ++same;
        // The shared part can only shrink from one member to the next, and ends empty when the
        // first words differ.
        common.removeRange (same, common.size() - same);
    }
    common = withoutBlanks (common);

    DeviceLibrary::Entry entry;
    for (const int index : members)
        entry.packs.add (index);
    const auto& lead = packs.getReference (members.front());
    entry.name = common.joinIntoString (" ");
    // With no shared words the family id names the entry, or the first member's title when there
    // is no id.
    if (entry.name.isEmpty())
        entry.name = lead.familyId.isNotEmpty() ? lead.familyId : displayName (lead);

    const bool useNames = namesUsableAsLabels (packs, entry.packs);
    for (const int index : members)
    {
        const auto& pack = packs.getReference (index);
        if (useNames)
        {
            entry.labels.add (pack.name);
            continue;
        }
        // Blanks are removed here just as they were from the shared words, so that dropping
        // common.size() pieces removes exactly the shared part.
        auto words = withoutBlanks (splitWords (displayName (pack)));
        words.removeRange (0, common.size());
        const auto label = words.joinIntoString (" ");
        // Nothing is left when a title equals the shared part, as with a family of one; the full
        // title is shown then.
        entry.labels.add (label.isNotEmpty() ? label : displayName (pack));
    }
    return entry;
}

std::vector<DeviceLibrary::Entry> rootEntries (const juce::Array<DeviceLibrary::Pack>& packs, bool factory)
{
    // Holds the groups in the order they were first met, which the map would lose. The stable sort
    // below keeps that order for entries with equal names.
    std::vector<juce::String> keys;
    std::map<juce::String, std::vector<int>> groups;
    for (int i = 0; i < packs.size(); ++i)
    {
        const auto& pack = packs.getReference (i);
        // Packs inside subfolders are left to buildFolders, so a pack is not listed twice.
        if (pack.isFactory != factory || ! pack.folderPath.isEmpty())
            continue;
        // A pack without a family gets a key of its own from its index. The leading control
        // character sets it apart from ordinary family ids, even one that is just a number.
        const auto key = pack.familyId.isNotEmpty() ? pack.familyId : juce::String::charToString (1) + juce::String (i);
        if (groups.find (key) == groups.end())
            keys.push_back (key);
        groups[key].push_back (i);
    }

    std::vector<DeviceLibrary::Entry> entries;
    for (const auto& key : keys)
        entries.push_back (familyEntry (packs, groups[key]));
    std::stable_sort (entries.begin(), entries.end(), [] (const auto& a, const auto& b) { return naturalLess (a.name, b.name); });
    return entries;
}

void sortFolders (std::vector<DeviceLibrary::Folder>& folders)
{
    // Sorts this level, then the entries and subfolders of each folder. It moves folders in
    // memory, so it must not run while buildFolders still holds pointers into the tree.
    std::stable_sort (folders.begin(), folders.end(), [] (const auto& a, const auto& b) { return naturalLess (a.name, b.name); });
    for (auto& folder : folders)
    {
        std::stable_sort (folder.entries.begin(), folder.entries.end(),
                          [] (const auto& a, const auto& b) { return naturalLess (a.name, b.name); });
        sortFolders (folder.children);
    }
}

void collectFolder (const DeviceLibrary::Folder& folder, juce::Array<int>& out)
{
    // A folder's own entries come before those of its subfolders; this order decides the order of
    // the scanned list.
    for (const auto& entry : folder.entries)
        out.addArray (entry.packs);
    for (const auto& child : folder.children)
        collectFolder (child, out);
}
} // namespace

//==============================================================================
int parseToneType (const std::string& word)
{
    // The result is a rank from 0 to 4 that familyEntry sorts by. Empty and unknown words give 0
    // and so come first.
    const auto key = lowerTrimmed (word);
    if (key == "edge")
        return 1;
    if (key == "crunch")
        return 2;
    if (key == "hi-gain" || key == "high-gain")
        return 3;
    if (key == "modern")
        return 4;
    return 0;
}

DeviceLibrary::Slot parseSlot (const std::string& word)
{
    // An empty word means the pack fits anywhere, while an unknown one becomes Other, which scan
    // drops. "Preamp" and "amp" both give the amp slot.
    const auto key = lowerTrimmed (word);
    if (key.empty())
        return DeviceLibrary::Slot::Any;
    if (key == "pedal")
        return DeviceLibrary::Slot::Pedal;
    if (key == "preamp" || key == "amp")
        return DeviceLibrary::Slot::Amp;
    return DeviceLibrary::Slot::Other;
}

juce::File DeviceLibrary::devicesFolderPath (const juce::String& product)
{
    return juce::File (vardo::appkit::productDir (product.toStdString()).string()).getChildFile ("Devices");
}

juce::File DeviceLibrary::devicesFolder (const juce::String& product)
{
    const auto devices = devicesFolderPath (product);
    // Creates the folder on first use. scan asks for the bare path instead, so scanning does not
    // create anything.
    if (! devices.isDirectory())
        devices.createDirectory();
    return devices;
}

juce::MemoryBlock DeviceLibrary::readPackFile (const Pack& pack, const juce::String& name)
{
    // The reason is dropped here: a refused, missing or empty member all come back as an empty
    // block.
    MemberRead status = MemberRead::ok;
    return readMember (pack, name, largestMemberBytes, status);
}

bool DeviceLibrary::readPack (const juce::File& item, Pack& out, juce::String& refusal)
{
    // False with an empty refusal tells the caller that the item is neither a pack nor a capture
    // file; false with a text says why a pack or capture was turned down.
    refusal.clear();
    bool isZip = false;
    if (isRigPack (item, isZip))
        return readRigPack (item, isZip, false, {}, out, refusal);
    if (! item.hasFileExtension ("nam;qorb") || ! vardo::appkit::isPlainFile (pathOf (item)))
        return false;
    refusal = looseProblem (item);
    if (refusal.isNotEmpty())
        return false;
    out = loosePack (item, false, {});
    return true;
}

void DeviceLibrary::walk (const juce::File& folder, bool factory, juce::Array<Pack>& out,
                          const juce::StringArray& folderPath, int depth, const juce::StringArray* only,
                          juce::Array<Refusal>* refused)
{
    if (! folder.isDirectory())
        return;
    // The visited set lives for one walk. The start folder is entered before its children, so it
    // is known when a link below leads back to it.
    vardo::appkit::VisitedFolders visited (pathOf (folder));
    if (visited.enter (pathOf (folder)))
        walkFolder (folder, factory, out, folderPath, depth, only, visited, refused);
}

juce::Array<DeviceLibrary::Pack> DeviceLibrary::scan (const juce::String& product, Slot slot, bool mergeDuplicatePacks,
                                                      juce::Array<Refusal>* refused)
{
    juce::Array<Pack> found;
    const auto root = factoryRoot();
    const auto setList = readSetFile (root, product);
    // Depth 0 keeps to the direct children of the factory folder that the set list names. The
    // user's folder is walked up to 8 levels down without a filter.
    walk (root, true, found, {}, 0, &setList, refused);
    walk (devicesFolderPath (product), false, found, {}, 8, nullptr, refused);

    juce::Array<Pack> kept;
    // Packs for other slots go before merging, so that one of them cannot displace a usable pack
    // with the same rig id.
    for (const auto& pack : found)
        if (pack.slot != Slot::Other)
            kept.add (pack);
    if (mergeDuplicatePacks)
        kept = mergeDuplicates (kept);

    juce::Array<Pack> admitted;
    // Runs after merging, so which copy of a rig wins does not depend on the slot asked for. Packs
    // without a stated slot are admitted for each request.
    for (const auto& pack : kept)
        if (slot == Slot::Any || pack.slot == slot || pack.slot == Slot::Any)
            admitted.add (pack);

    juce::Array<Pack> ordered;
    // The tree holds indices into admitted, and reading them off in menu order gives the final
    // list. Each pack appears in the tree once, so none is lost or doubled.
    for (const int index : Folder::collectIndices (buildFolders (admitted)))
        ordered.add (admitted.getReference (index));
    return ordered;
}

DeviceLibrary::Tree DeviceLibrary::buildFolders (const juce::Array<Pack>& packs)
{
    Tree tree;
    // Packs directly in the factory or user root are grouped by family. Those in subfolders are
    // handled below, one entry per pack, whatever their family id.
    tree.factory = rootEntries (packs, true);
    tree.user = rootEntries (packs, false);

    for (int i = 0; i < packs.size(); ++i)
    {
        const auto& pack = packs.getReference (i);
        if (pack.folderPath.isEmpty())
            continue;
        // Set in the first pass of the loop below, which runs at least once because the folder
        // path is not empty here.
        Folder* innermost = nullptr;
        auto* level = &tree.folders;
        for (const auto& name : pack.folderPath)
        {
            auto found = std::find_if (level->begin(), level->end(), [&] (const Folder& f) { return f.name == name; });
            if (found == level->end())
            {
                level->push_back (Folder { name, {}, {} });
                // Growing the vector can move its elements, so the iterator is fetched again. The
                // level pointer stays valid, because the vector it points to belongs to a parent
                // that does not move during this descent.
                found = level->end() - 1;
            }
            innermost = &*found;
            level = &innermost->children;
        }
        Entry entry;
        entry.name = displayName (pack);
        entry.packs.add (i);
        entry.labels.add (displayName (pack));
        innermost->entries.push_back (std::move (entry));
    }
    // Sorted once the last pack is placed; the entries carry indices, not pointers, so moving them
    // is harmless.
    sortFolders (tree.folders);
    return tree;
}

juce::Array<int> DeviceLibrary::Folder::collectIndices (const Tree& tree)
{
    // Factory entries first, then the user's root entries, then the folders from the top down.
    // scan takes its order from this.
    juce::Array<int> indices;
    for (const auto& entry : tree.factory)
        indices.addArray (entry.packs);
    for (const auto& entry : tree.user)
        indices.addArray (entry.packs);
    for (const auto& folder : tree.folders)
        collectFolder (folder, indices);
    return indices;
}
} // namespace tonewell::device
