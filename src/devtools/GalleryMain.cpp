// tonewell_gallery [--jobs N] OUTDIR: draws every editor and panel in its named states,
// headless, and writes one PNG per state with an index.html contact sheet. The gallery's parts
// are drawn side by side by worker processes of this program, as many at once as the program
// has processors to run on (or N), the slowest parts first; the contact sheet keeps the
// parts' own order.
// A worker is this program run as `tonewell_gallery --part K OUTDIR LIST`: it draws part K,
// writes its PNGs into OUTDIR and lists them (name, caption, size) in the file LIST.
#include "devtools/Gallery.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using namespace tonewell::devtools;

int usage()
{
    std::fprintf (stderr, "usage: tonewell_gallery [--jobs N] OUTDIR\n");
    return 2;
}

int processorsToRunOn()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof set, &set) == 0)
        return std::max (1, CPU_COUNT (&set));
    return std::max (1, juce::SystemStats::getNumCpus());
}

juce::var listOf (const std::vector<ShotEntry>& entries)
{
    juce::Array<juce::var> list;
    for (const auto& entry : entries)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("name", entry.name);
        o->setProperty ("caption", entry.caption);
        o->setProperty ("width", entry.width);
        o->setProperty ("height", entry.height);
        list.add (o);
    }
    return list;
}

bool readList (const juce::File& file, std::vector<ShotEntry>& entries)
{
    const auto list = juce::JSON::parse (file.loadFileAsString());
    if (! list.isArray())
        return false;
    for (const auto& o : *list.getArray())
        entries.push_back ({ o["name"].toString(), o["caption"].toString(), (int) o["width"], (int) o["height"] });
    return true;
}

// The worker: one part drawn and written, its list beside it. 0 when all was written.
int drawPart (int part, const juce::File& folder, const juce::File& list)
{
    // A worker left alone by its gallery ends with it.
    prctl (PR_SET_PDEATHSIG, SIGTERM);

    // Settings and files the processors write go to a fresh folder of this worker, never the
    // user's own nor one the workers share: a part sees only what it made itself.
    const auto ownFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("tonewell-gallery-" + juce::String (static_cast<int> (getpid())));
    ownFolder.deleteRecursively();
    setenv ("TONEWELL_APP_SUPPORT", ownFolder.getFullPathName().toRawUTF8(), 1);
    // The art and files a part writes for itself go beside it (not in it: the processors
    // read that folder), and leave with it.
    const auto scratch = ownFolder.getSiblingFile (ownFolder.getFileName() + "-tmp");
    scratch.deleteRecursively();
    scratch.createDirectory();
    setenv ("TMPDIR", scratch.getFullPathName().toRawUTF8(), 1);

    juce::String error;
    {
        // No JUCEApplication: keep JUCE from needing a window manager's atoms.
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        juce::ScopedJuceInitialiser_GUI gui;
        std::vector<ShotEntry> written;
        error = writeShots (renderGalleryPart (part), folder, written);
        if (error.isEmpty() && ! list.replaceWithText (juce::JSON::toString (listOf (written))))
            error = "Could not write " + list.getFullPathName();
    }
    ownFolder.deleteRecursively();
    scratch.deleteRecursively();
    if (error.isNotEmpty())
    {
        std::fprintf (stderr, "tonewell_gallery: %s\n", error.toRawUTF8());
        return 1;
    }
    return 0;
}

pid_t startWorker (const char* self, int part, const juce::File& folder, const juce::File& list)
{
    std::string partText = std::to_string (part), folderText = folder.getFullPathName().toStdString(),
                listText = list.getFullPathName().toStdString(), flag = "--part", name = self;
    char* args[] = { name.data(), flag.data(), partText.data(), folderText.data(), listText.data(), nullptr };
    pid_t pid = -1;
    return posix_spawn (&pid, "/proc/self/exe", nullptr, nullptr, args, environ) == 0 ? pid : -1;
}

// Runs every part in a worker, at most `jobs` at once, and writes the contact sheet. The
// number of pictures, or -1 with the error in plain words.
int drawGallery (const char* self, const juce::File& folder, int jobs, juce::String& error)
{
    if (! folder.createDirectory())
    {
        error = "Could not create the folder " + folder.getFullPathName();
        return -1;
    }
    const juce::TemporaryFile lists ("gallery-lists");
    lists.getFile().createDirectory();
    auto listFile = [&lists] (int part) { return lists.getFile().getChildFile (juce::String (part) + ".json"); };

    // The slow parts first, so that none is left to run alone at the end.
    const int count = galleryPartCount();
    std::vector<int> order;
    for (const bool slow : { true, false })
        for (int part = 0; part < count; ++part)
            if (galleryPartIsSlow (part) == slow)
                order.push_back (part);

    juce::StringArray failures;
    std::map<pid_t, int> running;
    size_t next = 0;
    while (next < order.size() || ! running.empty())
    {
        while (next < order.size() && (int) running.size() < jobs)
        {
            const int part = order[next++];
            const auto pid = startWorker (self, part, folder, listFile (part));
            if (pid < 0)
                failures.add ("the part " + galleryPartName (part) + " could not be started");
            else
                running[pid] = part;
        }
        if (running.empty())
            continue;
        int status = 0;
        const pid_t pid = waitpid (-1, &status, 0);
        if (pid < 0)
        {
            if (errno == EINTR)
                continue;
            failures.add ("lost track of the workers");
            break;
        }
        const auto worker = running.find (pid);
        if (worker == running.end())
            continue;
        if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            failures.add ("the part " + galleryPartName (worker->second) + " failed");
        running.erase (worker);
    }
    std::vector<ShotEntry> entries;
    for (int part = 0; part < count && failures.isEmpty(); ++part)
        if (! readList (listFile (part), entries))
            failures.add ("the part " + galleryPartName (part) + " listed no pictures");
    lists.getFile().deleteRecursively();
    if (! failures.isEmpty())
    {
        error = failures.joinIntoString ("; ");
        return -1;
    }
    error = writeContactSheet (entries, folder);
    return error.isEmpty() ? (int) entries.size() : -1;
}
} // namespace

int main (int argc, char** argv)
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    if (argc == 5 && juce::String (argv[1]) == "--part")
        return drawPart (juce::String (argv[2]).getIntValue(), here.getChildFile (juce::String::fromUTF8 (argv[3])),
                         here.getChildFile (juce::String::fromUTF8 (argv[4])));

    int jobs = processorsToRunOn();
    int first = 1;
    if (argc == 4 && juce::String (argv[1]) == "--jobs")
    {
        jobs = juce::String (argv[2]).getIntValue();
        first = 3;
        if (jobs < 1)
            return usage();
    }
    // An option it does not know (--help) is not a folder to draw into.
    if (argc != first + 1 || juce::String (argv[first]).startsWith ("-"))
        return usage();

    const auto folder = here.getChildFile (juce::String::fromUTF8 (argv[first]));
    juce::String error;
    const int pictures = drawGallery (argv[0], folder, std::min (jobs, galleryPartCount()), error);
    if (pictures < 0)
    {
        std::fprintf (stderr, "tonewell_gallery: %s\n", error.toRawUTF8());
        return 1;
    }
    std::printf ("%d pictures in %s\n", pictures, folder.getFullPathName().toRawUTF8());
    return 0;
}
