/*
 * Builds each listed amp in a standalone wrapper by its four-letter code, hands it to a
 * FactoryMissingEditor and adds a picture of that screen to the shots, named by the amp.
 */
#include "devtools/GalleryFace.h"

#include "face/FactoryMissingEditor.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

namespace tonewell::devtools
{
void faceStates (std::vector<Shot>& shots)
{
    struct Amp { const char* code; const char* name; };
    for (const auto amp : { Amp { "Mssd", "mossden" }, Amp { "Brlk", "brasslark" }, Amp { "Tnfc", "tinfinch" },
                            Amp { "Cpwr", "copperwren" }, Amp { "Slvn", "morrowgate" } })
    {
        auto processor = products::createForCode (amp.code, juce::AudioProcessor::wrapperType_Standalone);
        auto* ampProcessor = dynamic_cast<AmpProcessor*> (processor.get());
        // A code that yields no AmpProcessor, or a null one, drops just its own picture. The other
        // amps still get theirs.
        if (ampProcessor == nullptr)
            continue;
        ui::FactoryMissingEditor screen (*ampProcessor);
        shots.push_back ({ juce::String ("face-missing-") + amp.name,
                           "The screen an amp shows when its art is not installed (the folder this build reads)",
                           snapshot (screen) });
    }
}
} // namespace tonewell::devtools
