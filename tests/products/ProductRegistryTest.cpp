/*
 * Opens products by four-character code or by their own record and checks that both ways, and the
 * descriptor table, agree on what each code means. Expected names, channels and defaults come from
 * a table here; other tests compare two processors, or two tables, with each other. A failed open
 * must throw OpenFailure and leave nothing behind. The wrapper type and the folder paths travel
 * through state shared by the whole process, so the tests that leave such state changed put it
 * back before they end.
 */
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"
#include "products/SolvaneProduct.h"
#include "products/WherryProducts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include "TempNames.h"

namespace
{
// Searches the processor's list in order and returns null when no parameter has the id, which the
// tests also use to prove a control absent. Parameters that are not ranged are passed over. The
// processor owns the result, so it must outlive the pointer.
juce::RangedAudioParameter* parameterWithId (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->paramID == id)
            return ranged;
    return nullptr;
}

// JUCE keeps defaults scaled to 0..1. Converting back gives the parameter's own units, so the
// rig's reverb_mix reads 30 and not a fraction.
float defaultOf (juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

// Expected values of one product, stated apart from the registry, so a default changed there fails
// here and isn't compared with itself.
struct ProductCase
{
    const char* code;
    const char* name;
    const char* channelParameter; // null for the rig
    // Not read for the rig, like the two fields below: without a channel parameter the loop only
    // checks that the ids are absent.
    const char* firstChoice;
    int channelCount;
    // An index into the choices, so 1 for Slvn is the second of its two channels although choice 0
    // is still Clean.
    int defaultChannel;
    // In the parameter's own units, as defaultOf returns them.
    float reverbMix;
    float delayMix;
};

const ProductCase productCases[] = {
    { "Twel", "Tonewell", nullptr, nullptr, 0, 0, 30.0f, 0.0f },
    { "Mssd", "MossdenAmp", "mossden_channel", "Clean", 4, 0, 20.0f, 15.0f },
    { "Brlk", "BrassLarkAmp", "wherry_channel", "Crunch", 4, 0, 15.0f, 15.0f },
    { "Tnfc", "TinFinchAmp", "wherry_channel", "Clean", 6, 0, 20.0f, 15.0f },
    { "Cpwr", "CopperWrenAmp", "wherry_channel", "Clean", 6, 0, 20.0f, 15.0f },
    { "Slvn", "MorrowgateAmp", "solvane_channel", "Clean", 2, 1, 15.0f, 0.0f },
};
} // namespace

TEST (ProductRegistry, EachCodeOpensItsProductWithItsChannelParameter)
{
    for (const auto& c : productCases)
    {
        SCOPED_TRACE (c.code);
        auto processor = tonewell::products::createForCode (c.code, juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_NE (processor, nullptr);
        EXPECT_EQ (processor->getName(), c.name);
        // The object must start on a 64-byte boundary, so creation has to honour that alignment
        // and can't rely on what a plain allocation happens to give.
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (processor.get()) % 64, 0u);

        auto* amp = dynamic_cast<tonewell::AmpProcessor*> (processor.get());
        ASSERT_NE (amp, nullptr);

        // All three ids are tried on every product. For Brlk, wherry_channel must exist and the
        // other two must be missing; for the rig all three must be.
        for (const char* id : { "mossden_channel", "wherry_channel", "solvane_channel" })
        {
            auto* channel = dynamic_cast<juce::AudioParameterChoice*> (parameterWithId (*processor, id));
            // The null test comes first because strcmp must not be given null.
            if (c.channelParameter == nullptr || std::strcmp (id, c.channelParameter) != 0)
            {
                EXPECT_EQ (channel, nullptr) << id;
                continue;
            }
            ASSERT_NE (channel, nullptr) << id;
            EXPECT_EQ (channel->getName (32), "Channel");
            EXPECT_EQ (channel->choices.size(), c.channelCount);
            EXPECT_EQ (channel->choices[0], c.firstChoice);
            EXPECT_EQ (channel->getIndex(), c.defaultChannel);
        }

        // The layout's defaults come from the default channel.
        auto* reverbMix = parameterWithId (*processor, "reverb_mix");
        auto* delayMix = parameterWithId (*processor, "delay_mix");
        ASSERT_NE (reverbMix, nullptr);
        ASSERT_NE (delayMix, nullptr);
        // Reads the default, not the current value, so what is checked is the layout itself and
        // not a later channel change.
        EXPECT_FLOAT_EQ (defaultOf (*reverbMix), c.reverbMix);
        EXPECT_FLOAT_EQ (defaultOf (*delayMix), c.delayMix);

        // Every amp opens an editor of its own (its face, or the screen that says the art is missing).
        if (c.channelParameter != nullptr)
        {
            EXPECT_TRUE (processor->hasEditor());
        }
    }
}

TEST (ProductRegistry, AmpsCarryTheirOwnParameterAdditions)
{
    auto copperWren = tonewell::products::createForCode ("Cpwr", juce::AudioProcessor::wrapperType_Undefined);
    auto* boost = parameterWithId (*copperWren, "out_boost");
    ASSERT_NE (boost, nullptr);
    EXPECT_FLOAT_EQ (defaultOf (*boost), 0.0f);
    // Null is the wanted result here: this amp has neither a compressor switch nor a phaser.
    EXPECT_EQ (parameterWithId (*copperWren, "comp_on"), nullptr);
    EXPECT_EQ (parameterWithId (*copperWren, "phaser_on"), nullptr);

    auto solvane = tonewell::products::createForCode ("Slvn", juce::AudioProcessor::wrapperType_Undefined);
    auto* compPresent = parameterWithId (*solvane, "comp_present");
    ASSERT_NE (compPresent, nullptr);
    EXPECT_FLOAT_EQ (defaultOf (*compPresent), 1.0f);
    EXPECT_EQ (parameterWithId (*solvane, "drive_on"), nullptr);

    struct PhaserCase
    {
        const char* id;
        float def;
    };
    for (const auto& p : { PhaserCase { "phaser_on", 0.0f }, PhaserCase { "phaser_mix", 50.0f }, PhaserCase { "phaser_rate", 0.5f },
                           PhaserCase { "phaser_depth", 0.7f }, PhaserCase { "phaser_feedback", 0.3f },
                           PhaserCase { "phaser_stages", 0.0f }, PhaserCase { "phaser_place", 0.0f } })
    {
        auto* parameter = parameterWithId (*solvane, p.id);
        ASSERT_NE (parameter, nullptr) << p.id;
        // A tolerance, because the default is scaled to 0..1 and back, and 0.7 may lose its last
        // bits on the way.
        EXPECT_NEAR (defaultOf (*parameter), p.def, 1.0e-4f) << p.id;
    }
    // Dereferenced without a check, which holds because the loop above has already asserted that
    // phaser_rate exists.
    EXPECT_EQ (parameterWithId (*solvane, "phaser_rate")->getLabel(), "Hz");
}

TEST (ProductRegistry, UnknownCodesFailWithTheOpenStatusAndCreateNothing)
{
    // Near misses: a wrong letter, wrong case, one letter short, one too many, and empty. The last
    // has bytes above 0x7F, which are negative wherever char is signed.
    for (const char* code : { "Twxl", "twel", "Mss", "Slvnx", "", "\xff\xff\xff\xff" })
    {
        SCOPED_TRACE (code);
        try
        {
            // If this returns, the next line records the failure. An exception of another type
            // isn't caught here and fails the test too.
            auto processor = tonewell::products::createForCode (code, juce::AudioProcessor::wrapperType_VST3);
            ADD_FAILURE() << "opened";
        }
        catch (const tonewell::OpenFailure& failure)
        {
            EXPECT_EQ (failure.status(), -10875);
        }
    }
    EXPECT_THROW (tonewell::products::createForCode (nullptr, juce::AudioProcessor::wrapperType_VST3), tonewell::OpenFailure);
    // "Abcd" is well formed, so packing it works; it is the lookup that throws.
    EXPECT_THROW (tonewell::productDescriptorForSubtype (tonewell::subtypeOf ("Abcd")), tonewell::OpenFailure);

    // This function answers an unknown code with a null pointer where the calls above throw, so
    // its callers must check the result.
    const tonewell::ProductDescriptor stray { "Stray", "Abcd", "", "", nullptr };
    EXPECT_EQ (tonewell::createAmpProcessorForCode (stray), nullptr);
}

TEST (ProductRegistry, APluginOfOneRecordOpensWhatTheRegistryOpens)
{
    for (const auto& entry : tonewell::productRegistry)
    {
        SCOPED_TRACE (entry.code);
        auto byCode = tonewell::products::createForCode (entry.code, juce::AudioProcessor::wrapperType_VST3);
        // Takes the code as well as the record's getter, so that a pair that does not belong
        // together can be told apart, as the refusals below require.
        auto byRecord = tonewell::products::createForRecord (entry.code, entry.getter, juce::AudioProcessor::wrapperType_VST3);
        ASSERT_NE (byRecord, nullptr);
        EXPECT_EQ (byRecord->getName(), byCode->getName());
        EXPECT_EQ (byRecord->wrapperType, juce::AudioProcessor::wrapperType_VST3);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (byRecord.get()) % 64, 0u);
        EXPECT_EQ (byRecord->getTotalNumInputChannels(), byCode->getTotalNumInputChannels());
        EXPECT_EQ (byRecord->getTotalNumOutputChannels(), byCode->getTotalNumOutputChannels());
        EXPECT_EQ (byRecord->hasEditor(), byCode->hasEditor());
        // Asserted before the loop, which indexes both lists with the same i. Comparing by
        // position means that the order of the parameters must agree too, not just the set.
        ASSERT_EQ (byRecord->getParameters().size(), byCode->getParameters().size());
        for (int i = 0; i < byCode->getParameters().size(); ++i)
        {
            auto* a = dynamic_cast<juce::RangedAudioParameter*> (byCode->getParameters()[i]);
            auto* b = dynamic_cast<juce::RangedAudioParameter*> (byRecord->getParameters()[i]);
            ASSERT_NE (a, nullptr);
            ASSERT_NE (b, nullptr);
            EXPECT_EQ (b->paramID, a->paramID);
            // Exact equality is fine here: both sides are the scaled defaults and no conversion
            // lies between.
            EXPECT_EQ (b->getDefaultValue(), a->getDefaultValue()) << a->paramID;
        }
    }

    // A record under another product's code, no record, or an unknown code opens nothing.
    EXPECT_THROW (tonewell::products::createForRecord ("Cpwr", tonewell::brasslark::product, juce::AudioProcessor::wrapperType_VST3),
                  tonewell::OpenFailure);
    // Code and record both exist but belong to different products, the rig's code with another
    // amp's record, so neither may win.
    EXPECT_THROW (tonewell::products::createForRecord ("Twel", tonewell::solvane::product, juce::AudioProcessor::wrapperType_LV2),
                  tonewell::OpenFailure);
    EXPECT_THROW (tonewell::products::createForRecord ("Slvn", nullptr, juce::AudioProcessor::wrapperType_VST3), tonewell::OpenFailure);
    EXPECT_THROW (tonewell::products::createForRecord ("Abcd", tonewell::rigProduct, juce::AudioProcessor::wrapperType_VST3),
                  tonewell::OpenFailure);
    EXPECT_THROW (tonewell::products::createForRecord (nullptr, tonewell::rigProduct, juce::AudioProcessor::wrapperType_VST3),
                  tonewell::OpenFailure);
    // Made directly, it picks up whatever type is set for the next plug-in on this thread. Had one
    // of the throws above left VST3 or LV2 set, it would show here.
    std::unique_ptr<tonewell::AmpProcessor> next (new tonewell::AmpProcessor (tonewell::tinfinch::product()));
    EXPECT_EQ (next->wrapperType, juce::AudioProcessor::wrapperType_Undefined) << "a failed open leaves no wrapper type behind";
}

TEST (ProductRegistry, DescriptorsAreFoundByBigEndianSubtype)
{
    // The first letter takes the top byte: T, w, e, l are 0x54, 0x77, 0x65, 0x6C, which gives
    // 0x5477656C.
    EXPECT_EQ (tonewell::subtypeOf ("Twel"), (std::uint32_t ('T') << 24) | ('w' << 16) | ('e' << 8) | 'l');
    EXPECT_STREQ (tonewell::productDescriptorForSubtype (tonewell::subtypeOf ("Slvn")).name, "MorrowgateAmp");
    // The descriptor table and the registry run in parallel: index i must mean the same code in
    // both, so an entry added to one needs its partner at the same place in the other.
    for (size_t i = 0; i < std::size (tonewell::productDescriptors); ++i)
    {
        const auto& d = tonewell::productDescriptors[i];
        // Compares addresses: the lookup must return the table's own entry, not a copy, and a code
        // used twice would fail at its second entry.
        EXPECT_EQ (&tonewell::productDescriptorForSubtype (tonewell::subtypeOf (d.code)), &d);
        EXPECT_STREQ (d.code, tonewell::productRegistry[i].code);
        EXPECT_STREQ (d.category, "Fx|Distortion");
        EXPECT_STREQ (d.features[0], "audio-effect");
        EXPECT_STREQ (d.features[2], "amplifier");
        // Null ends the list, so a reader can walk it without a count.
        EXPECT_EQ (d.features[3], nullptr);
        // The text after the last dot of the bundle id must be the name in lower case,
        // morrowgateamp for MorrowgateAmp.
        EXPECT_EQ (juce::String (d.bundleId).fromLastOccurrenceOf (".", false, false), juce::String (d.name).toLowerCase());
    }
}

TEST (ProductRegistry, TheWrapperTypeReachesOnlyTheOpenedProcessor)
{
    auto opened = tonewell::products::createForCode ("Mssd", juce::AudioProcessor::wrapperType_VST3);
    EXPECT_EQ (opened->wrapperType, juce::AudioProcessor::wrapperType_VST3);
    // This JUCE static keeps the type after the open, unlike the one-shot type that the next
    // processor takes.
    EXPECT_EQ (juce::PluginHostType::jucePlugInClientCurrentWrapperType, juce::AudioProcessor::wrapperType_VST3);

    // A processor other code creates next on this thread is not taken for a plug-in.
    tonewell::AmpProcessor next (tonewell::rigProduct());
    EXPECT_EQ (next.wrapperType, juce::AudioProcessor::wrapperType_Undefined);
    // The static outlives the test, so without this reset later tests in the process would still
    // see VST3.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
}

TEST (ProductRegistry, InstancesOfOneAmpShareItsRecordAndTable)
{
    auto first = tonewell::products::createForCode ("Slvn", juce::AudioProcessor::wrapperType_Undefined);
    auto second = tonewell::products::createForCode ("Slvn", juce::AudioProcessor::wrapperType_Undefined);
    auto& a = dynamic_cast<tonewell::AmpProcessor&> (*first);
    auto& b = dynamic_cast<tonewell::AmpProcessor&> (*second);
    // Addresses again: both instances must point at the one record, not at equal copies.
    EXPECT_EQ (&a.getProduct(), &b.getProduct());
    EXPECT_EQ (&a.getProduct(), &tonewell::solvane::product());

    // Closing one leaves the other playing.
    first.reset();
    // The first instance is gone by now. If its destructor had released anything of the shared
    // record, preparing and playing the second would use freed data.
    b.setPlayConfigDetails (2, 2, 48000.0, 256);
    b.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.1f * std::sin (0.05f * (float) i));
    juce::MidiBuffer midi;
    b.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    b.releaseResources();
}

// A processor made where no user ever played (a host scanning its plug-ins, the build's
// Turtle writer) reads the user's folders but makes nothing in them: no folder, no settings.
TEST (ProductRegistry, AProcessorMadeAndPlayedOnceWritesNothingIntoTheUsersFolders)
{
    const auto temp = tonewell::test::uniqueTempFile ("tonewell-untouched");
    const auto data = temp.getChildFile ("data");
    ASSERT_TRUE (data.createDirectory() && temp.getChildFile ("factory").createDirectory());
    // Both variables are read before they are overridden, so that the end of the test can put the
    // values back for the tests that follow.
    const auto previousData = juce::SystemStats::getEnvironmentVariable ("TONEWELL_APP_SUPPORT", {});
    const auto previousFactory = juce::SystemStats::getEnvironmentVariable ("TONEWELL_FACTORY_DIR", {});
    // Set before the first processor of this test is made, so that all of them look in the
    // temporary folders and not in the user's own.
    setenv ("TONEWELL_APP_SUPPORT", data.getFullPathName().toRawUTF8(), 1);
    setenv ("TONEWELL_FACTORY_DIR", temp.getChildFile ("factory").getFullPathName().toRawUTF8(), 1);

    for (const auto& c : productCases)
    {
        SCOPED_TRACE (c.name);
        auto processor = tonewell::products::createForCode (c.code, juce::AudioProcessor::wrapperType_VST3);
        ASSERT_NE (processor, nullptr);
        processor->setPlayConfigDetails (2, 2, 48000.0, 256);
        processor->prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        // Saving and loading the state belongs to the run because a host does both while scanning
        // or restoring, and neither may create a folder or a settings file.
        processor->setStateInformation (state.getData(), (int) state.getSize());
        processor->releaseResources();
        // Destroyed before the folder is listed, so anything written by the destructor counts as
        // well.
        processor.reset();

        juce::StringArray made;
        // Recursive and with folders included, so even an empty folder is a failure. Listing after
        // each product lets the trace name the one that wrote.
        for (const auto& file : data.findChildFiles (juce::File::findFilesAndDirectories, true))
            made.add (file.getRelativePathFrom (data));
        EXPECT_TRUE (made.isEmpty()) << made.joinIntoString ("\n");
    }
    setenv ("TONEWELL_APP_SUPPORT", previousData.toRawUTF8(), 1);
    setenv ("TONEWELL_FACTORY_DIR", previousFactory.toRawUTF8(), 1);
    temp.deleteRecursively();
}
