#include "face/AmpFaceEditor.h"

#include "face/ArtFolders.h"
#include "face/FactoryMissingEditor.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

namespace tonewell
{
// Declared by the product records (products/FaceEditorHook.h); this library links with theirs.
juce::AudioProcessorEditor* makeAmpFaceEditor (AmpProcessor& processor)
{
    return face::openAmpFace (processor);
}
} // namespace tonewell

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

// Until each product's console is built, a present face shows the parameters as a list.
juce::AudioProcessorEditor* buildFace (AmpProcessor& processor)
{
    return new juce::GenericAudioProcessorEditor (processor);
}
} // namespace

const FaceGate* faceGateFor (const juce::String& productName)
{
    for (const auto& gate : gates)
        if (productName == gate.product)
            return &gate;
    return nullptr;
}

juce::AudioProcessorEditor* openAmpFace (AmpProcessor& processor)
{
    const auto* gate = faceGateFor (productName (processor.getProduct()));
    if (gate == nullptr || ! haveArt (gate->product, gate->gateFile, gate->artVariable))
        return new ui::FactoryMissingEditor (processor);

    try
    {
        return buildFace (processor);
    }
    catch (...)
    {
        // A face that cannot be built must not take the host down with it.
        return new juce::GenericAudioProcessorEditor (processor);
    }
}
} // namespace tonewell::face
