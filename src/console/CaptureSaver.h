#pragma once

#include "console/ConsoleSeams.h"
#include "devices/DeviceLibrary.h"
#include "devices/RigRecords.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace tonewell
{
class ProcessorFace;
}

namespace tonewell::core
{
class CapturedBlock;
}

namespace tonewell::face
{
// Saves the capture that sounds now as a plain NAM file: takes it out of its pack,
// unpacks a QORB container, and offers a name that tells the product, the capture and the
// DRIVE knob's clock position. The file is written in the save dialog's reply, which owns
// its copy of the bytes, so the device may change while the dialog is open. Message thread.
class CaptureSaver
{
public:
    // What the captured device plays, as the saver reads it.
    struct Source
    {
        juce::Array<device::DeviceLibrary::Pack> packs;
        int selectedPack = -1;
        bool rigLoaded = false;
        std::vector<vardo::rigplayer::Capture> records;
        int first = -1, second = -1; // the current pair of records
        double blend = 0.0;          // 0: the first, 1: the second
        std::string sweepName;
        int sweepSpan = 0;

        static Source of (const core::CapturedBlock& block);
    };

    // The capture to write and the name it is offered under.
    struct Pick
    {
        juce::MemoryBlock bytes;
        juce::String name;
    };

    // The largest plain text a QORB container may unpack to.
    static constexpr std::size_t maxUnpackedBytes = 64 * 1024 * 1024;

    CaptureSaver (ProcessorFace& processor, ConsoleSeams seams);

    // The capture nearest the knob (the second of the pair once the blend passes one half),
    // with its bytes; none when there is no pack, no rig, no such record or no readable bytes.
    static std::optional<Pick> pick (const Source& source, const juce::String& productName);
    // Where the dialog opens: the folder of the last saved capture while it exists, else
    // the user's documents.
    juce::File startFolder() const;
    // Opens the save dialog for the capture playing now; nothing when there is none.
    void save();

    // The dialog's reply: remembers the folder, then writes the file; a failed write is
    // shown as "Not saved" with the path. An empty file (cancelled) changes nothing.
    using Warn = std::function<void (const juce::String&, const juce::String&)>;
    static void write (const juce::File& file, const juce::MemoryBlock& bytes, const juce::String& productName, const Warn& warn);

private:
    static juce::MemoryBlock plainModel (juce::MemoryBlock bytes);
    static bool replaceWhole (const juce::File& file, const juce::MemoryBlock& bytes);

    ProcessorFace& processor;
    ConsoleSeams seams;
};
} // namespace tonewell::face
