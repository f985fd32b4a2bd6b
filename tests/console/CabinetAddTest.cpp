// Adding cabinets by drop or chooser: free names, the first new file chosen, files already
// in the folder left alone, the size limit for loose files and inside folders and zips,
// members that would leave the folder, hidden names and the letter-case rule.
#include "CabinetHost.h"

#include "appkit/SettingsStore.h"

namespace cabinet_test
{
namespace
{
const juce::String tooLarge = "A cabinet is kept inside the session it plays in, and an IR over 8 MB does not fit.";

// Member names go into the archive exactly as given, which lets a test store paths such as
// "../evil.wav". A JUCE FileOutputStream appends to a file that exists, so the path must be new;
// the fixture empties its outside folder before each test.
juce::File zipOf (const juce::File& file, const std::vector<std::pair<juce::String, juce::MemoryBlock>>& members)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, data] : members)
        builder.addEntry (new juce::MemoryInputStream (data, true), 6, name, juce::Time::getCurrentTime());
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
    return file;
}

juce::MemoryBlock smallWav()
{
    return paddedWav (200);
}

// Every file below a folder, relative to it.
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    // The search takes in hidden files, so a wrongly copied ".x.wav" would show up here even if
    // the shelf's own list left it out.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        names.add (entry.getFile().getRelativePathFrom (folder));
    // Directory order is up to the file system; sorting without regard to case gives the tests one
    // fixed order to compare with.
    names.sort (true);
    return names;
}

TEST_F (CabinetHost, TheSameFileDroppedTwiceAddsASecondCopyWhichIsChosen)
{
    const auto crunch = outside.getChildFile ("Crunch.wav");
    writeWav (crunch);
    shelf->addCabs ({ crunch.getFullPathName() });
    EXPECT_EQ (userNames(), juce::StringArray ({ "Crunch.wav" }));
    EXPECT_EQ (currentName(), "Crunch");

    // With the cabinet switched off first, the check on cabOn below proves that adding a file
    // switches it on again.
    rig->setCabOn (false);
    shelf->addCabs ({ crunch.getFullPathName() });
    EXPECT_EQ (userNames(), juce::StringArray ({ "Crunch 2.wav", "Crunch.wav" }));
    EXPECT_EQ (currentName(), "Crunch 2");
    EXPECT_TRUE (rig->cabOn());
    // One refresh and one list change for each of the two addCabs calls.
    EXPECT_EQ (channelRefreshes, 2);
    EXPECT_EQ (listChanges, 2);
    EXPECT_TRUE (warnings.empty());
}

TEST_F (CabinetHost, WhatLiesInTheFolderAlreadyOrIsHiddenAddsNothing)
{
    writeWav (user.getChildFile ("mine.wav"));
    writeWav (user.getChildFile ("Room/room.wav"));
    rig->scanUserCabs();
    // Goes through the rig and not the shelf, so the refresh count is still 0 when the loop
    // starts.
    select ("mine.wav");
    writeWav (outside.getChildFile (".x.wav"));
    writeWav (outside.getChildFile ("._x.wav"));
    outside.getChildFile ("notes.txt").replaceWithText ("no");

    // A file already in the folder, the folder itself, a folder inside it, two hidden files, a
    // file that is no audio by its extension, and a path that was never created.
    const juce::File paths[] = { user.getChildFile ("Room/room.wav"), user, user.getChildFile ("Room"), outside.getChildFile (".x.wav"),
                                 outside.getChildFile ("._x.wav"), outside.getChildFile ("notes.txt"), outside.getChildFile ("gone.wav") };
    for (const auto& path : paths)
    {
        // One call for each path, so a failure names the path that caused it.
        shelf->addCabs ({ path.getFullPathName() });
        EXPECT_EQ (userNames(), juce::StringArray ({ "mine.wav", "Room/room.wav" })) << path.getFullPathName();
        EXPECT_EQ (currentName(), "mine") << path.getFullPathName();
    }
    EXPECT_EQ (filesBelow (user), juce::StringArray ({ "mine.wav", "Room/room.wav" }));
    EXPECT_EQ (channelRefreshes, 0);
    EXPECT_TRUE (warnings.empty());
}

TEST_F (CabinetHost, AFileOverTheLimitIsNamedAndTheSmallOneChosen)
{
    // The limit is 8 * 1024 * 1024 = 8388608 bytes; this file is one byte over it and the next one
    // exactly on it.
    const auto big = writeBytes (outside.getChildFile ("big.wav"), paddedWav (8388609));
    const auto edge = writeBytes (outside.getChildFile ("edge.wav"), paddedWav (8388608));
    const auto small = outside.getChildFile ("small.wav");
    writeWav (small, 1);
    // The test turns on a single byte, so the sizes on disk are checked before anything is
    // concluded from them.
    ASSERT_EQ (big.getSize(), 8388609);
    ASSERT_EQ (edge.getSize(), 8388608);

    // The refused file comes first, which shows that a refusal does not end the run: the one after
    // it is still added and chosen.
    shelf->addCabs ({ big.getFullPathName(), small.getFullPathName() });
    EXPECT_EQ (userNames(), juce::StringArray ({ "small.wav" }));
    EXPECT_EQ (currentName(), "small");
    EXPECT_TRUE (rig->cabOn());
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, "Not added");
    EXPECT_EQ (warnings[0].message, "big.wav\n\n" + tooLarge);

    // A file of exactly the limit is taken and plays.
    shelf->addCabs ({ edge.getFullPathName() });
    EXPECT_EQ (userNames(), juce::StringArray ({ "edge.wav", "small.wav" }));
    EXPECT_EQ (currentName(), "edge");
    EXPECT_EQ (warnings.size(), 1u);
}

TEST_F (CabinetHost, FoldersAndZipsKeepTheLimitAndTheirMembersInsideTheFolder)
{
    const auto pack = outside.getChildFile ("Pack");
    writeWav (pack.getChildFile ("a.wav"));
    writeBytes (pack.getChildFile ("Deep/huge.wav"), paddedWav (8388609));
    writeWav (pack.getChildFile (".x.wav"));
    writeWav (pack.getChildFile ("._a.wav"));
    // Only z.wav should come out. The others would climb out of the folder, use an absolute path,
    // are hidden or macOS side files, or are one byte over the limit.
    const auto zip = zipOf (outside.getChildFile ("Cabs.zip"), { { "z.wav", smallWav() },
                                                                 { "../evil.wav", smallWav() },
                                                                 { "../../evil.wav", smallWav() },
                                                                 { "/tmp/evil.wav", smallWav() },
                                                                 { "__MACOSX/._z.wav", smallWav() },
                                                                 { ".x.wav", smallWav() },
                                                                 { "big.wav", paddedWav (8388609) } });

    shelf->addCabs ({ pack.getFullPathName(), zip.getFullPathName() });
    // Sorted by path, so Cabs/z.wav leads here, while the choice checked next follows the shelf's
    // list, in which a comes first.
    EXPECT_EQ (filesBelow (user), juce::StringArray ({ "Cabs/z.wav", "Pack/a.wav" }));
    EXPECT_EQ (currentName(), "a"); // the first new entry in list order
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, "Not added");
    // Refusals from the folder and from the zip share one warning, in the order the sources were
    // given, by file name alone: "Deep/" is not shown.
    EXPECT_EQ (warnings[0].message, "huge.wav\nbig.wav\n\n" + tooLarge);
    // Unpacked in user/Cabs, "../evil.wav" would land in the user folder, which the listing above
    // covers, and "../../evil.wav" in its parent. The grandparent is checked too, for the case of
    // members being resolved from the user folder itself.
    EXPECT_FALSE (user.getParentDirectory().getChildFile ("evil.wav").exists());
    EXPECT_FALSE (user.getParentDirectory().getParentDirectory().getChildFile ("evil.wav").exists());
    EXPECT_FALSE (juce::File ("/tmp/evil.wav").exists());
    EXPECT_FALSE (user.getChildFile ("Pack/Deep").exists()); // emptied by the refusal, so gone
}

TEST_F (CabinetHost, AFolderOrZipThatGivesNothingIsNamedWithItsReason)
{
    outside.getChildFile ("Empty").createDirectory();
    outside.getChildFile ("Empty/readme.txt").replaceWithText ("no");
    outside.getChildFile ("Broken.zip").replaceWithText ("this is not a zip archive at all");
    const auto big = writeBytes (outside.getChildFile ("big.wav"), paddedWav (8388609));
    const auto small = outside.getChildFile ("small.wav");
    writeWav (small);

    shelf->addCabs ({ outside.getChildFile ("Empty").getFullPathName(), big.getFullPathName(), outside.getChildFile ("Broken.zip").getFullPathName(),
                      small.getFullPathName() });
    EXPECT_EQ (userNames(), juce::StringArray ({ "small.wav" }));
    EXPECT_EQ (currentName(), "small");
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, "Not added");
    juce::StringArray lines;
    lines.addLines (warnings[0].message);
    // Name, blank, reason, blank, then one line for each source that gave nothing. The oversized
    // file leads although "Empty" was dropped before it.
    ASSERT_EQ (lines.size(), 6) << warnings[0].message;
    EXPECT_EQ (lines[0], "big.wav");
    EXPECT_EQ (lines[2], tooLarge);
    EXPECT_EQ (lines[4], "\"Empty\" holds no WAV or AIFF file that could be copied.");
    EXPECT_TRUE (lines[5].startsWith ("\"Broken.zip\": ")) << lines[5];
    // The reason's wording is left open. The prefix with its quotes, colon and space is 14
    // characters, so more than 20 means that a reason of at least 7 follows.
    EXPECT_GT (lines[5].length(), 20);
}

TEST_F (CabinetHost, ADroppedFileThatIsNoAudioIsAddedButNamed)
{
    outside.getChildFile ("fake.wav").replaceWithText ("not audio at all");
    shelf->addCabs ({ outside.getChildFile ("fake.wav").getFullPathName() });
    EXPECT_EQ (userNames(), juce::StringArray ({ "fake.wav" }));
    // The file is copied and listed on its extension alone; only loading it fails, so no cabinet
    // is current and the title is "Not loaded" instead of "Not added".
    EXPECT_EQ (current(), -1);
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, "Not loaded");
    EXPECT_TRUE (warnings[0].message.contains ("fake.wav")) << warnings[0].message;
}

// Linux file names keep their letter case: a file differing only in case is another cabinet.
TEST_F (CabinetHost, LetterCaseMakesAnotherCabinet)
{
    writeWav (user.getChildFile ("ir.wav"), 100, 0.2f);
    rig->scanUserCabs();
    select ("ir.wav");
    const auto upper = outside.getChildFile ("IR.wav");
    writeWav (upper, 100, 0.7f);

    shelf->addCabs ({ upper.getFullPathName() });
    // StringArray::contains respects letter case by default, so both files must be listed for
    // these two checks to pass.
    EXPECT_TRUE (userNames().contains ("IR.wav"));
    EXPECT_TRUE (userNames().contains ("ir.wav"));
    EXPECT_EQ (currentName(), "IR");
}

TEST_F (CabinetHost, TheAddChooserStartsInTheCabinetFolderAndAddsWhatWasChosen)
{
    const auto small = outside.getChildFile ("small.wav");
    writeWav (small);
    const auto zip = zipOf (outside.getChildFile ("More.zip"), { { "m.wav", smallWav() } });

    shelf->chooseCabsToAdd();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Add cabinets");
    EXPECT_EQ (requests[0].patterns, "*.wav;*.aif;*.aiff;*.zip");
    EXPECT_FALSE (requests[0].save);
    // Documents is the start while cab_folder is unset, so this relies on other tests clearing
    // that setting when they are done.
    EXPECT_EQ (requests[0].start, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));

    // Calling the stored callback does not use it up, so one request can be answered twice: first
    // with no files, as a cancelled chooser does, then with real ones.
    answerFiles ({}); // cancelled
    EXPECT_TRUE (userNames().isEmpty());
    answerFiles ({ small, zip });
    EXPECT_EQ (userNames(), juce::StringArray ({ "More/m.wav", "small.wav" }));
    EXPECT_EQ (currentName(), "m");

    // A stored folder is the next start; a relative or missing one is not.
    auto& settings = vardo::appkit::SettingsStore::forName (processor->getProduct());
    for (const auto& [stored, expected] : { std::pair { outside.getFullPathName(), outside },
                                            std::pair { juce::String ("relative/folder"), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory) },
                                            std::pair { outside.getChildFile ("gone").getFullPathName(),
                                                        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory) } })
    {
        settings.set ("cab_folder", stored);
        shelf->chooseCabsToAdd();
        EXPECT_EQ (requests.back().start, expected) << stored;
    }
    // The store is looked up by product and is not part of the fixture, whose TearDown leaves this
    // setting alone, so the test clears it itself.
    settings.set ("cab_folder", juce::var());
}

TEST_F (CabinetHost, AnAnswerAfterTheShelfIsGoneDoesNothing)
{
    const auto small = outside.getChildFile ("small.wav");
    writeWav (small);
    shelf->chooseCabsToAdd();
    // The callback is held by the fixture and outlives the shelf, as a chooser still open would;
    // it must notice that the shelf is gone and copy nothing.
    shelf.reset();
    answerFiles ({ small });
    EXPECT_FALSE (user.getChildFile ("small.wav").exists());
}
} // namespace
} // namespace cabinet_test
