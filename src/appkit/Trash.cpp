/*
 * Moves an item into the desktop Trash in two steps: claimName creates the info record, which
 * reserves a name, and then a rename brings the item in under that name. The record comes first
 * because its exclusive creation settles which of two programs gets a name. If the move cannot
 * follow, the record is deleted again, so that no entry points to an item that never arrived.
 */
#include "appkit/Trash.h"

#include "appkit/EnvironmentString.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardo::appkit
{
namespace
{
// The path as the record's "Path" key wants it: bytes outside the URL-safe set escaped.
juce::String escapedPath (const juce::String& path)
{
    juce::String out;
    const char* hex = "0123456789ABCDEF";
    // Works on UTF-8 bytes, not characters: a space becomes %20 and an e with acute accent becomes
    // %C3%A9.
    for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char> (*p);
        if (juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (c)) && c < 0x80)
            out << static_cast<char> (c);
        else if (c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out << static_cast<char> (c);
        else
            out << '%' << hex[c >> 4] << hex[c & 15];
    }
    return out;
}

juce::String deletionDate()
{
    const std::time_t now = std::time (nullptr);
    std::tm local {};
    localtime_r (&now, &local);
    char text[32] = {};
    std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool makeFolder (const juce::File& folder)
{
    // A folder that exists already keeps its permissions; only a new one is set to 0700.
    if (folder.isDirectory())
        return true;
    // The Trash holds the user's own files: nobody else may look in.
    return folder.createDirectory().wasOk() && ::chmod (folder.getFullPathName().toRawUTF8(), 0700) == 0;
}

// Writes the record of `item` as info/<name>.trashinfo, claiming the name: false when a
// record of that name exists already (or cannot be written; `failed` then says so).
bool claimName (const juce::File& record, const juce::String& text, bool& failed)
{
    // O_EXCL makes the existence test and the creation one atomic step. EEXIST leaves `failed`
    // untouched, which tells the caller to try another name.
    const int fd = ::open (record.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
    {
        failed = errno != EEXIST;
        return false;
    }
    const auto* bytes = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();
    // A short write counts as a failure, and the incomplete record is removed below.
    const bool written = ::write (fd, bytes, size) == static_cast<ssize_t> (size);
    const bool closed = ::close (fd) == 0;
    if (! written || ! closed)
    {
        ::unlink (record.getFullPathName().toRawUTF8());
        failed = true;
        return false;
    }
    return true;
}
} // namespace

juce::File trashFolder()
{
    const auto data = environmentString ("XDG_DATA_HOME");
    // A relative path is ignored and the HOME location is used instead.
    if (data.isNotEmpty() && juce::File::isAbsolutePath (data))
        return juce::File (data).getChildFile ("Trash");
    const auto home = environmentString ("HOME");
    if (home.isEmpty() || ! juce::File::isAbsolutePath (home))
        return {};
    return juce::File (home).getChildFile (".local/share/Trash");
}

bool moveToTrash (const juce::File& item)
{
    const auto trash = trashFolder();
    // The Trash itself and folders that contain it are refused, since a folder cannot be moved
    // into its own subtree.
    if (! item.exists() || trash == juce::File() || item == trash || trash.isAChildOf (item))
        return false;
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (! makeFolder (trash) || ! makeFolder (files) || ! makeFolder (info))
        return false;

    const auto record = "[Trash Info]\nPath=" + escapedPath (item.getFullPathName()) + "\nDeletionDate=" + deletionDate() + "\n";
    const auto name = item.getFileName();
    // Splits at the first dot after the first character, so a second "a.tar.gz" becomes "a
    // 2.tar.gz" and a second ".bashrc" becomes ".bashrc 2".
    const int dot = name.indexOfChar (1, '.'); // a leading dot belongs to the stem
    const auto stem = dot < 0 ? name : name.substring (0, dot);
    const auto rest = dot < 0 ? juce::String() : name.substring (dot);
    for (int k = 1; k < 100000; ++k)
    {
        const auto candidate = k == 1 ? name : stem + " " + juce::String (k) + rest;
        const auto infoFile = info.getChildFile (candidate + ".trashinfo");
        bool failed = false;
        if (! claimName (infoFile, record, failed))
        {
            if (failed)
                return false;
            continue;
        }
        const auto target = files.getChildFile (candidate);
        // An item can sit here without a record, and rename would replace a file of that name. The
        // link test also catches a link whose target is gone, for which exists() is false.
        if (target.exists() || target.isSymbolicLink())
        {
            infoFile.deleteFile();
            continue;
        }
        // rename works only within one file system; there is no fallback to copying.
        if (std::rename (item.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
            return true;
        infoFile.deleteFile();
        return false;
    }
    return false;
}
} // namespace vardo::appkit
