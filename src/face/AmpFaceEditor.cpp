/*
 * Chooses the editor for an amp processor in stages. The product name selects a row of the gate
 * table, the row's art file is looked up, and the builder receives that same row. No row or no art
 * leads to the missing-data editor, while an empty, null-returning or throwing builder leads to
 * JUCE's generic one.
 */
#include "face/AmpFaceEditor.h"

#include "face/ArtFolders.h"
#include "face/FactoryMissingEditor.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"

namespace tonewell::face
{
namespace
{
const FaceGate gates[] = {
    { "MossdenAmp", "cockpit.webp", "MOSSDEN_ART_DIR" },
    { "BrassLarkAmp", "dashboard.webp", "BRASSLARK_ART_DIR" },
    { "TinFinchAmp", "dashboard.webp", "TINFINCH_ART_DIR" },
    { "CopperWrenAmp", "dashboard.webp", "COPPERWREN_ART_DIR" },
    { "MorrowgateAmp", "dashboard.webp", "SOLVANE_ART_DIR" },
};
} // namespace

// The match is exact and case-sensitive; the pointer stays valid for the whole run because it
// points into the static table.
const FaceGate* faceGateFor (const juce::String& productName)
{
    for (const auto& gate : gates)
        if (productName == gate.product)
            return &gate;
    return nullptr;
}

juce::AudioProcessorEditor* openAmpFace (ProcessorFace& processor, const FaceBuilder& build)
{
    const auto* gate = faceGateFor (productName (processor.getProduct()));
    if (gate == nullptr || ! haveArt (gate->product, gate->gateFile, gate->artVariable))
        return new ui::FactoryMissingEditor (processor);

    try
    {
        if (build)
            if (auto* face = build (processor, *gate))
                return face;
    }
    catch (...)
    {
        // A face that cannot be built must not take the host down with it.
        return new juce::GenericAudioProcessorEditor (processor);
    }
    return new juce::GenericAudioProcessorEditor (processor);
}
} // namespace tonewell::face
