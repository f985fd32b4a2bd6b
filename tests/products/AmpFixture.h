#pragma once

// Shared helpers of the amp channel tests: device packs on disk for a table's captures,
// an amp processor built from a product record, and parameter access in plain units.
#include "devices/DeviceLibrary.h"
#include "processor/AmpProcessor.h"
#include "products/Engine.h"
#include "products/ParameterAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace amps_test
{
// A swept tone section "name" whose default position is default / 10.
inline juce::String sweptSection (const juce::String& name, int defaultStep)
{
    return R"({"name":")" + name + R"(","sweep":10,"reference":"0","default":")" + juce::String (defaultStep)
         + R"(","grid":{"points":1},"positions":[{"value":"0","norm":0,"db":[0]},{"value":"10","norm":1,"db":[0]}]})";
}

// Writes a folder pack with the id, the given tone sections and controls (JSON lists).
inline void writePack (const juce::String& product, const juce::String& rigId, const juce::String& tone, const juce::String& controls)
{
    const auto pack = tonewell::device::DeviceLibrary::devicesFolder (product).getChildFile (rigId);
    pack.createDirectory();
    pack.getChildFile ("rig.json").replaceWithText (R"({"format":"toneset","rig_id":")" + rigId + R"(","name":")" + rigId
                                                    + R"(","chain":[{"kind":"nam","files":[{"file":"a.nam"}],"tone":[)" + tone
                                                    + R"(],"controls":[)" + controls + "]}]}");
}

inline const char* standardControls()
{
    return R"({"name":"Boost","role":"boost","values":["off","on"]},{"name":"Voice","values":["A","B","C"]})";
}

// One pack per distinct capture of the table, with three knobs; skip names a capture
// that gets no pack.
inline void writePacksFor (const juce::String& product, const tonewell::channels::Channels& table, const char* skip = nullptr)
{
    tonewell::device::DeviceLibrary::devicesFolder (product).deleteRecursively();
    std::set<std::string> written;
    for (const auto& entry : table.entries)
    {
        if (skip != nullptr && juce::String (entry.capture) == skip)
            continue;
        if (! written.insert (entry.capture).second)
            continue;
        writePack (product, entry.capture, sweptSection ("Gain", 6) + "," + sweptSection ("Bass", 5) + "," + sweptSection ("Treble", 4),
                   standardControls());
    }
}

inline std::unique_ptr<tonewell::AmpProcessor> makeProcessor (const tonewell::Product& product)
{
    return std::make_unique<tonewell::AmpProcessor> (product);
}

inline tonewell::channels::Engine& engineOf (tonewell::AmpProcessor& processor)
{
    auto* engine = dynamic_cast<tonewell::channels::Engine*> (processor.getEngine());
    if (engine == nullptr)
        throw std::runtime_error ("the product has no channel engine");
    return *engine;
}

inline float value (tonewell::AmpProcessor& processor, const juce::String& id)
{
    auto* p = processor.getParameterTree().getParameter (id);
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : -1000.0f;
}

inline void set (tonewell::AmpProcessor& processor, const juce::String& id, float plain)
{
    auto* p = processor.getParameterTree().getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

inline juce::ValueTree productStateOf (tonewell::AmpProcessor& processor, const char* id)
{
    return processor.getParameterTree().state.getChildWithName (id);
}
} // namespace amps_test
