#pragma once

// An amp whose cabinets are impulse-response files: a factory set in a temporary factory
// folder, the user IR folder of the test's own home, a rig over a file table, and the
// cabinet shelf with every dialog answered by the test. The processor's own engine keeps
// drawn cabinets and puts its cabinet back on its timer, so these tests run no message loop
// while a user file is chosen.
#include "AmpFixture.h"

#include "console/CabinetShelf.h"
#include "products/CabFiles.h"
#include "products/MossdenProduct.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace cabinet_test
{
using namespace amps_test;

// A mono 48 kHz 24-bit WAV of `samples` samples, the first at `level`.
inline void writeWav (const juce::File& file, int samples = 100, float level = 0.5f)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::AudioBuffer<float> buffer (1, samples);
    buffer.clear();
    buffer.setSample (0, 0, level);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, samples);
}

// A playable 1-sample WAV padded with a junk chunk to exactly `bytes` bytes.
inline juce::MemoryBlock paddedWav (size_t bytes)
{
    juce::MemoryBlock data;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (data, false), 48000.0, 1, 16, {}, 0));
        juce::AudioBuffer<float> one (1, 1);
        one.setSample (0, 0, 0.5f);
        writer->writeFromAudioSampleBuffer (one, 0, 1);
    }
    const size_t body = bytes - data.getSize() - 8; // the junk chunk's data and its pad byte
    const auto size = static_cast<juce::uint32> (body % 2 == 0 ? body : body - 1);
    data.append ("junk", 4);
    const auto le = juce::ByteOrder::swapIfBigEndian (size);
    data.append (&le, 4);
    juce::MemoryBlock zeros (body, true);
    data.append (zeros.getData(), zeros.getSize());
    const auto riff = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (data.getSize() - 8));
    data.copyFrom (&riff, 4, 4);
    return data;
}

inline juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& data)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data.getData(), data.getSize());
    return file;
}

struct Warning
{
    juce::String title, message;
};

struct CabinetHost : ::testing::Test
{
    void SetUp() override
    {
        factory.deleteRecursively();
        setenv ("TONEWELL_FACTORY_DIR", factory.getFullPathName().toRawUTF8(), 1);
        writeWav (factory.getChildFile ("IRs/Closed/01 small.wav"), 100, 0.25f);
        writeWav (factory.getChildFile ("IRs/Open/wide.wav"), 100, 0.75f);
        factory.getChildFile ("sets").createDirectory();
        factory.getChildFile ("sets/MossdenAmp.txt").replaceWithText ("IRs/Open/wide.wav\nIRs/Closed/01 small.wav\n");

        table = tonewell::mossden::channels();
        table.id = "filetest";
        table.channelParameterId = "filetest_channel";
        table.usesCabinetSlots = false;
        writePacksFor ("MossdenAmp", table);
        processor = makeProcessor (tonewell::mossden::product());
        user = tonewell::channels::userIrFolder (false);
        user.deleteRecursively();
        user.createDirectory();
        outside.deleteRecursively();
        outside.createDirectory();

        rig = std::make_unique<tonewell::channels::Rig> (*processor, table);
        rig->snapshot();
        rig->scanUserCabs();
        shelf = std::make_unique<tonewell::face::CabinetShelf> (*rig);
        shelf->warn = [this] (const juce::String& title, const juce::String& message) { warnings.push_back ({ title, message }); };
        shelf->prompt = [this] (const juce::String& title, const juce::String& initial, std::function<void (juce::String)> done) {
            asked.push_back ({ title, initial });
            answerText = std::move (done);
        };
        shelf->ask = [this] (const juce::String& title, const juce::String& message, std::function<void (bool)> done) {
            asked.push_back ({ title, message });
            answerYes = std::move (done);
        };
        shelf->chooseFiles = [this] (const tonewell::face::CabinetShelf::FileRequest& request, std::function<void (juce::Array<juce::File>)> done) {
            requests.push_back (request);
            answerFiles = std::move (done);
        };
        shelf->refreshChannel = [this] { ++channelRefreshes; };
        shelf->cabinetsChanged = [this] { ++listChanges; };
    }

    void TearDown() override
    {
        shelf.reset();
        rig.reset();
        processor.reset();
        unsetenv ("TONEWELL_FACTORY_DIR");
        user.deleteRecursively();
        outside.deleteRecursively();
        factory.deleteRecursively();
    }

    juce::ValueTree live() { return processor->getParameterTree().state; }
    juce::String currentName() { return live().getProperty ("cab_ir_name").toString(); }
    int current() { return rig->userCabIndex(); }

    juce::StringArray userNames() const
    {
        juce::StringArray names;
        for (int i = rig->factoryCabCount; i < rig->cabFiles.size(); ++i)
            names.add (juce::File (rig->cabFiles[i]).getRelativePathFrom (user));
        return names;
    }

    // Makes a user file the current cabinet.
    void select (const juce::String& relative)
    {
        const int i = rig->cabFiles.indexOf (user.getChildFile (relative).getFullPathName());
        ASSERT_GE (i, 0) << relative;
        ASSERT_TRUE (rig->importUserIr (juce::File (rig->cabFiles[i])));
    }

    // Below the test's own home: ctest runs the cases of this binary side by side.
    juce::File factory = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("cab-factory");
    juce::File outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("cab-outside");
    juce::File user;
    tonewell::channels::Channels table;
    std::unique_ptr<tonewell::AmpProcessor> processor;
    std::unique_ptr<tonewell::channels::Rig> rig;
    std::unique_ptr<tonewell::face::CabinetShelf> shelf;

    std::vector<Warning> warnings, asked;
    std::vector<tonewell::face::CabinetShelf::FileRequest> requests;
    std::function<void (juce::String)> answerText;
    std::function<void (bool)> answerYes;
    std::function<void (juce::Array<juce::File>)> answerFiles;
    int channelRefreshes = 0, listChanges = 0;
};
} // namespace cabinet_test
