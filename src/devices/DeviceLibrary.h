#pragma once

#include "RigFile.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace tonewell::device
{
// Finds the device packs a product can load (rig pack folders, ".toneset.zip" packs and
// loose ".nam"/".qorb" captures) in the factory folder and the user's "Devices" folder,
// and arranges them into the device menu. Every call reads the folders anew; what a loose
// capture holds is checked once per version of its file, for the whole process. Reads
// only: scanning makes no folder.
class DeviceLibrary
{
public:
    enum class Slot : int
    {
        Pedal = 0,
        Amp = 1,
        Any = 2,
        Other = 3
    };

    struct Pack
    {
        juce::String title;
        juce::String name;
        juce::File path;
        bool isZip = false;
        bool isLoose = false;
        bool isFactory = false;
        int toneLevel = 0;
        Slot slot = Slot::Any;
        juce::String rigId;
        juce::String familyId;
        juce::StringArray folderPath;
        juce::int64 modified = 0;
        RigFile rigFile;
    };

    struct Entry
    {
        juce::String name;
        juce::Array<int> packs;
        juce::StringArray labels;
    };

    struct Tree;

    struct Folder
    {
        juce::String name;
        std::vector<Entry> entries;
        std::vector<Folder> children;

        // The pack indices of the tree in menu order.
        static juce::Array<int> collectIndices (const Tree& tree);
    };

    struct Tree
    {
        std::vector<Entry> factory;
        std::vector<Entry> user;
        std::vector<Folder> folders;
    };

    // A rig pack or a loose capture that a scan left out, with a sentence that says which
    // and why, for the device menu to show (for example: "Lead.toneset.zip" was left out:
    // its rig.json is not valid JSON.).
    struct Refusal
    {
        juce::File path;
        juce::String message;
    };

    // Every pack of the product in menu order; slot Any admits every slot. refused, when
    // given, receives the rig packs that could not be read and the loose captures that
    // would not play, in the order they were met.
    static juce::Array<Pack> scan (const juce::String& product, Slot slot, bool mergeDuplicates,
                                   juce::Array<Refusal>* refused = nullptr);

    // The product's user "Devices" folder, created when missing.
    static juce::File devicesFolder (const juce::String& product);
    // The same folder, not created.
    static juce::File devicesFolderPath (const juce::String& product);

    // Appends the packs found among the children of folder; only, when given, lists the
    // child names that may be looked at. Links are followed, but every folder is entered
    // once, at its own place when it lies inside folder. Loose captures are plain files.
    static void walk (const juce::File& folder, bool factory, juce::Array<Pack>& out,
                      const juce::StringArray& folderPath, int depth, const juce::StringArray* only,
                      juce::Array<Refusal>* refused = nullptr);

    // Reads one item the way a scan reads it: a rig pack (folder with rig.json or
    // ".toneset.zip") or a loose capture. False, with the reason as the rest of a sentence
    // that begins with the item's name ("its rig.json is not valid JSON", "it is damaged
    // or not a capture"), when a scan would leave it out; false with an empty reason when
    // it is no pack at all.
    static bool readPack (const juce::File& item, Pack& out, juce::String& refusal);

    // The whole content of a member of the pack, or an empty block when it cannot be read.
    // Member names never reach outside a folder pack.
    static juce::MemoryBlock readPackFile (const Pack& pack, const juce::String& name);

    static Tree buildFolders (const juce::Array<Pack>& packs);
};

int parseToneType (const std::string& word);
DeviceLibrary::Slot parseSlot (const std::string& word);
} // namespace tonewell::device
