// `cmake --install` of this build into a prefix of the test's own, as a user installs it:
// the programs, the plug-in bundles and the face art land where programs and hosts look for
// them, and with no variable naming a folder an installed amp plug-in (VST3 and LV2, through
// JUCE's hosting) and an installed amp program open their consoles, not the missing-data
// screen. The LV2 manifest writer the build runs on every plug-in leaves a fresh home as it
// was. One install serves the whole program (about 0.24 GB, removed at the end).
#include "CheckoutPaths.h"
#include "TempNames.h"
#include "JackSession.h"
#include "ProgramOutput.h"
#include "ProgramWindow.h"

#include "../au/PluginLoading.h"
#include "../au/ToleratedHostAssertion.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace
{
using namespace tonewell::test;

struct Product
{
    const char* name;
    const char* lv2Uri;
};

const Product plugins[] = {
#include "InstalledPlugins.inc"
};

const char* const programs[] = { "Tonewell", "MossdenAmp", "BrassLarkAmp", "TinFinchAmp", "CopperWrenAmp", "MorrowgateAmp" };
const char* const amps[] = { "MossdenAmp", "BrassLarkAmp", "TinFinchAmp", "CopperWrenAmp", "MorrowgateAmp" };

juce::String lv2UriOf (const juce::String& name)
{
    for (const auto& plugin : plugins)
        if (name == plugin.name)
            return plugin.lv2Uri;
    return {};
}

// Runs a command to its end; its exit code, with its output in `output`.
int run (const juce::StringArray& command, juce::String& output)
{
    juce::ChildProcess child;
    if (! child.start (command))
        return -1;
    output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return static_cast<int> (child.getExitCode());
}

// The names of an ELF file's sections, read from its section header table; empty when the
// file is no 64-bit ELF file.
juce::StringArray elfSectionNames (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 64 || std::memcmp (bytes.getData(), "\x7f" "ELF\x02", 5) != 0)
        return {};
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto read = [&] (std::size_t at, std::size_t size) {
        std::uint64_t value = 0;
        if (at + size <= bytes.getSize())
            std::memcpy (&value, data + at, size);
        return value;
    };
    const auto tableAt = read (0x28, 8);
    const auto entrySize = read (0x3a, 2);
    const auto count = read (0x3c, 2);
    const auto namesIndex = read (0x3e, 2);
    const auto namesAt = read (tableAt + namesIndex * entrySize + 0x18, 8);
    juce::StringArray names;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const auto nameAt = namesAt + read (tableAt + i * entrySize, 4);
        if (nameAt < bytes.getSize())
            names.add (juce::String (juce::CharPointer_UTF8 (data + nameAt)));
    }
    return names;
}

class Installed : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        prefix = tonewell::test::uniqueTempFile ("tonewell-prefix");
        exitCode = run ({ TONEWELL_CMAKE, "--install", TONEWELL_BUILD_DIR, "--prefix", prefix.getFullPathName() }, log);
    }

    static void TearDownTestSuite() { prefix.deleteRecursively(); }

protected:
    void SetUp() override { ASSERT_EQ (exitCode, 0) << log; }

    // What the installed products read with nothing set: a home of their own, no factory
    // folder named, and no system data folders that a machine's own install could fill.
    struct NothingNamed
    {
        NothingNamed()
        {
            home.point ("TONEWELL_FACTORY_DIR", {});
            home.point ("XDG_DATA_DIRS", home.dir.getChildFile ("no-data").getFullPathName());
        }
        TemporaryHome home;
    };

    // Every installed program and plug-in library.
    static juce::Array<juce::File> installedBinaries()
    {
        juce::Array<juce::File> files;
        for (const char* program : programs)
            files.add (prefix.getChildFile ("bin").getChildFile (program));
        for (const auto& plugin : plugins)
        {
            const juce::String name (plugin.name);
            files.add (lv2Folder().getChildFile (name + ".lv2").getChildFile ("lib" + name + ".so"));
            files.add (vst3Bundle (name).getChildFile ("Contents/x86_64-linux").getChildFile (name + ".so"));
        }
        return files;
    }

    static juce::File lv2Folder() { return prefix.getChildFile ("lib/lv2"); }
    static juce::File vst3Bundle (const juce::String& name) { return prefix.getChildFile ("lib/vst3/" + name + ".vst3"); }

    static inline juce::File prefix;
    static inline juce::String log;
    static inline int exitCode = -1;
};

TEST_F (Installed, EveryProgramPlugInAndFaceLandsWhereItIsLookedFor)
{
    for (const char* program : programs)
    {
        const auto file = prefix.getChildFile ("bin").getChildFile (program);
        EXPECT_TRUE (file.existsAsFile() && access (file.getFullPathName().toRawUTF8(), X_OK) == 0) << file.getFullPathName();
    }
    for (const auto& plugin : plugins)
    {
        const juce::String name (plugin.name);
        const auto lv2 = lv2Folder().getChildFile (name + ".lv2");
        for (const auto& part : { juce::String ("manifest.ttl"), juce::String ("dsp.ttl"), "lib" + name + ".so" })
            EXPECT_TRUE (lv2.getChildFile (part).existsAsFile()) << lv2.getChildFile (part).getFullPathName();
        const auto vst3 = vst3Bundle (name).getChildFile ("Contents/x86_64-linux").getChildFile (name + ".so");
        EXPECT_TRUE (vst3.existsAsFile()) << vst3.getFullPathName();
    }
    for (const char* amp : amps)
    {
        const auto faces = prefix.getChildFile ("share/quarrybell/Faces").getChildFile (amp);
        EXPECT_GT (faces.getNumberOfChildFiles (juce::File::findFiles), 0) << faces.getFullPathName();
    }

    // lilv, the LV2 library hosts use, finds every plug-in in the prefix's LV2 folder.
    juce::String listed;
    ASSERT_EQ (run ({ "env", "LV2_PATH=" + lv2Folder().getFullPathName(), "lv2ls" }, listed), 0) << listed;
    for (const auto& plugin : plugins)
        EXPECT_TRUE (juce::StringArray::fromLines (listed).contains (plugin.lv2Uri)) << plugin.lv2Uri << " in\n" << listed;
}

// What is installed carries no symbol table (the build tree keeps its own); the plug-ins
// keep the dynamic symbols hosts open them by, as the loading tests below show.
TEST_F (Installed, EveryProgramAndPlugInLibraryIsInstalledStripped)
{
    for (const auto& file : installedBinaries())
    {
        const auto sections = elfSectionNames (file);
        EXPECT_TRUE (sections.contains (".text")) << file.getFullPathName() << " is no ELF file";
        EXPECT_FALSE (sections.contains (".symtab")) << file.getFullPathName() << " has a symbol table";
        EXPECT_FALSE (sections.contains (".debug_info")) << file.getFullPathName() << " has debug information";
    }
}

// Linked with packed relative relocations, each file also needs glibc's version for them:
// a loader that cannot apply them refuses the file instead of running it unrelocated.
TEST_F (Installed, PackedRelocationsAreMarkedForTheLoader)
{
#if TONEWELL_PACKED_RELOCS
    for (const auto& file : installedBinaries())
    {
        SCOPED_TRACE (file.getFullPathName().toStdString());
        EXPECT_TRUE (elfSectionNames (file).contains (".relr.dyn"));
        juce::String versions;
        ASSERT_EQ (run ({ "readelf", "-V", "-W", file.getFullPathName() }, versions), 0) << versions;
        EXPECT_TRUE (versions.contains ("GLIBC_ABI_DT_RELR")) << versions;
    }
#else
    GTEST_SKIP() << "linked without packed relocations (no lld 15 or newer)";
#endif
}

// A plug-in library exports its format's entry points and nothing of the code it carries: a
// host that has loaded another build of these plug-ins binds each to its own code, and the
// link drops what no entry point reaches.
TEST_F (Installed, EveryPlugInLibraryExportsOnlyItsEntryPoints)
{
    struct Library
    {
        juce::File file;
        const char* entry;
    };
    juce::Array<Library> libraries;
    for (const auto& plugin : plugins)
    {
        const juce::String name (plugin.name);
        libraries.add ({ lv2Folder().getChildFile (name + ".lv2").getChildFile ("lib" + name + ".so"), "lv2_descriptor" });
        libraries.add ({ vst3Bundle (name).getChildFile ("Contents/x86_64-linux").getChildFile (name + ".so"), "GetPluginFactory" });
    }
    const juce::StringArray ownNamespaces { "tonewell::", "juce::", "nam::", "cabir::", "vardo::", "Steinberg::" };
    for (const auto& library : libraries)
    {
        SCOPED_TRACE (library.file.getFullPathName().toStdString());
        juce::String listed;
        ASSERT_EQ (run ({ "nm", "-D", "-C", "--defined-only", library.file.getFullPathName() }, listed), 0) << listed;
        juce::StringArray names;
        juce::StringArray ours;
        for (const auto& line : juce::StringArray::fromLines (listed))
        {
            // "<address> <kind> <name>"
            const auto name = line.fromFirstOccurrenceOf (" ", false, false).fromFirstOccurrenceOf (" ", false, false);
            names.add (name);
            for (const auto& space : ownNamespaces)
                if (name.contains (space))
                    ours.add (name);
        }
        EXPECT_TRUE (names.contains (library.entry)) << listed;
        EXPECT_TRUE (ours.isEmpty()) << ours.size() << " symbols of the code it carries, e.g.\n"
                                     << ours.joinIntoString ("\n", 0, 10);
    }
}

// The console opens at 1024 x 576; the missing-data screen is 720 x 420.
TEST_F (Installed, AmpPlugInsFindTheirArtAndOpenTheirConsoles)
{
    const NothingNamed nothing;
    const hosted::ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp" };
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;
    lv2.searchPathsForPlugins (juce::FileSearchPath (lv2Folder().getFullPathName()), false, false);

    struct Case
    {
        const char* name;
        juce::AudioPluginFormat& format;
        juce::String identifier;
    };
    const Case cases[] = {
        { "MossdenAmp", vst3, vst3Bundle ("MossdenAmp").getFullPathName() },
        { "TinFinchAmp", lv2, lv2UriOf ("TinFinchAmp") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = hosted::instantiate (c.format, c.identifier);
        ASSERT_NE (plugin, nullptr) << c.identifier;
        plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
        plugin->prepareToPlay (48000.0, 512);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1024);
        EXPECT_EQ (editor->getHeight(), 576);
        editor.reset();
        plugin->releaseResources();
    }
}

TEST_F (Installed, AnAmpProgramFindsItsArtAndOpensItsConsole)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    NothingNamed nothing;
    nothing.home.point ("JACK_DEFAULT_SERVER", "tonewell-no-such-server");
    nothing.home.point ("JACK_NO_START_SERVER", "1");

    juce::ChildProcess program;
    ASSERT_TRUE (program.start (juce::StringArray { prefix.getChildFile ("bin/MossdenAmp").getFullPathName() },
                                juce::ChildProcess::wantStdErr));
    ProgramOutput output (program);
    const auto size = waitForWindow ("MossdenAmp", program);
    ASSERT_TRUE (size.has_value()) << output.soFar();
    // The console within the window's frame, not the smaller missing-data screen.
    EXPECT_GE (size->first, 1024) << output.soFar();
    EXPECT_GE (size->second, 576) << output.soFar();
    output.end();
}

// For the prefix ~/.local the plug-ins go where hosts look in a home, ~/.lv2 and ~/.vst3
// (the same install step, on stand-in bundles).
TEST (UserInstall, PutsThePlugInsWhereHostsLookInAHome)
{
    TemporaryHome home;
    const auto built = home.dir.getChildFile ("built");
    const auto lv2 = built.getChildFile ("Amp.lv2");
    const auto vst3Binary = built.getChildFile ("Amp.vst3/Contents/x86_64-linux");
    ASSERT_TRUE (lv2.getChildFile ("manifest.ttl").create() && vst3Binary.getChildFile ("Amp.so").create());
    juce::String output;
    ASSERT_EQ (run ({ TONEWELL_CMAKE, "-DCMAKE_INSTALL_PREFIX=" + home.dir.getChildFile (".local").getFullPathName() + "/",
                      "-DTW_LV2_BUNDLES=" + lv2.getFullPathName(), "-DTW_VST3_BINARY_FOLDERS=" + vst3Binary.getFullPathName(), "-P",
                      juce::String (tonewell::test::sourceDir()) + "/cmake/InstallPlugins.cmake" },
                    output),
               0)
        << output;
    EXPECT_TRUE (home.dir.getChildFile (".lv2/Amp.lv2/manifest.ttl").existsAsFile()) << output;
    EXPECT_TRUE (home.dir.getChildFile (".vst3/Amp.vst3/Contents/x86_64-linux/Amp.so").existsAsFile()) << output;
    EXPECT_FALSE (home.dir.getChildFile (".local/lib").exists());
}

// The build writes each LV2 bundle's Turtle with JUCE's manifest writer, which loads the
// plug-in and makes its processor: that writes nothing into the home of whoever builds.
TEST_F (Installed, TheLv2ManifestWriterLeavesAFreshHomeAsItWas)
{
    const auto home = prefix.getSiblingFile (prefix.getFileName() + "-home");
    ASSERT_TRUE (home.createDirectory());
    for (const char* name : { "Quarrybell Amps", "MossdenAmp" })
    {
        SCOPED_TRACE (name);
        const auto bundle = lv2Folder().getChildFile (juce::String (name) + ".lv2");
        ASSERT_TRUE (bundle.getChildFile ("dsp.ttl").deleteFile());
        juce::String output;
        EXPECT_EQ (run ({ "env", "-u", "TONEWELL_APP_SUPPORT", "-u", "TONEWELL_FACTORY_DIR", "-u", "XDG_DATA_HOME", "-u",
                          "XDG_CONFIG_HOME", "HOME=" + home.getFullPathName(), TONEWELL_LV2_HELPER,
                          bundle.getChildFile ("lib" + juce::String (name) + ".so").getFullPathName() },
                        output),
                   0)
            << output;
        EXPECT_TRUE (bundle.getChildFile ("dsp.ttl").existsAsFile()) << "the writer ran through";
        juce::StringArray written;
        for (const auto& file : home.findChildFiles (juce::File::findFilesAndDirectories, true))
            written.add (file.getRelativePathFrom (home));
        EXPECT_TRUE (written.isEmpty()) << written.joinIntoString ("\n");
    }
    home.deleteRecursively();
}
} // namespace
