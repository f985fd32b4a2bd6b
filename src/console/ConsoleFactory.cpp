// The editor factory of every amp product (declared with the product records): the
// missing-data screen without the product's gate art, else its console.
#include "console/ProductConsole.h"
#include "console/StandInFace.h"
#include "face/AmpFaceEditor.h"
#include "processor/ProcessorFace.h"
#include "products/FaceEditorHook.h"
#include "products/MossdenProduct.h"
#include "products/ProductSpec.h"

namespace tonewell
{
juce::AudioProcessorEditor* makeAmpFaceEditor (ProcessorFace& processor)
{
    return face::openAmpFace (processor, [] (ProcessorFace& p, const face::FaceGate& gate) -> juce::AudioProcessorEditor* {
        // The dashboard amps open their dashboard, which the dashboard library builds.
        if (p.getProduct().spec != nullptr)
            return brasslark::makeDashboardEditor (p);
        // The Mossden amp opens its cockpit, which the Mossden library builds.
        if (juce::String (p.getProduct().name) == "MossdenAmp")
            return mossden::makeEditor (p);
        const auto places = face::StandInFace::placesFor (gate.product);
        if (! places.has_value())
            return new juce::GenericAudioProcessorEditor (p);
        return new face::ProductConsole (p, face::FaceArt::load (gate.product, gate.gateFile, gate.artVariable), *places);
    });
}
} // namespace tonewell
