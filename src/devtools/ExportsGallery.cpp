#include "devtools/ExportsGallery.h"

#include "editor/AmpEditor.h"
#include "exports/WebFaceplate.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <memory>

namespace tonewell::devtools
{
void faceplateExportStates (std::vector<Shot>& shots)
{
    AmpProcessor processor (rigProduct());
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    if (editor == nullptr)
        return;

    const auto fixed = WebFaceplate (*editor, {}).shootEditor (1.0f);
    shots.push_back ({ "export-live-16x9", "The live shot's 16:9 frame around a fixed shot of the rig at 1x", WebFaceplate::framed16x9 (fixed) });

    juce::TemporaryFile folder;
    folder.getFile().getChildFile ("sprites").createDirectory();
    {
        WebFaceplate exporter (*editor, folder.getFile());
        exporter.freeze();
        exporter.buildPlaces();
        shots.push_back ({ "export-poster-1x", "A poster: the rig at 1x in the export's showcase state", exporter.shootEditor (1.0f) });
        std::vector<juce::Component*> hidden;
        for (auto* c : exporter.hiddenForCabin)
            if (c->isVisible())
            {
                c->setVisible (false);
                hidden.push_back (c);
            }
        shots.push_back ({ "export-cabin-1x", "The cabin at 1x: the parts a page draws itself are hidden", exporter.shootEditor (1.0f) });
        for (auto* c : hidden)
            c->setVisible (true);
        exporter.thaw();
    }
    folder.getFile().deleteRecursively();
}
} // namespace tonewell::devtools
