/*
 * Makes the export pictures by calling the exporters on live components. The first half drives a
 * WebFaceplate over a rig editor: it is frozen, its places are built, it is shot, some parts are
 * hidden for a second shot, and then it is shown and thawed again. The second half builds an amp
 * console over a backdrop with a clear windscreen, photographs its stage once and makes three
 * posters from that photograph. The first function calls the second at its end, so without a rig
 * editor neither half adds a shot.
 */
#include "devtools/ExportsGallery.h"

#include "console/BackdropPicture.h"
#include "console/Console.h"
#include "console/StandInFace.h"
#include "face/DashboardGeometry.h"
#include "devtools/GalleryConsole.h"
#include "rigwindow/AmpEditor.h"
#include "exports/PosterPicture.h"
#include "exports/WebFaceplate.h"
#include "face/WebpWriter.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "products/ProductRegistry.h"

#include <memory>

namespace tonewell::devtools
{
void faceplateExportStates (std::vector<Shot>& shots)
{
    // Declared before the editor, so that the editor is destroyed while its processor still
    // exists.
    AmpProcessor processor (rigProduct());
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    if (editor == nullptr)
        return;

    // A plain shot writes nothing, so this exporter is a temporary with no output folder.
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
        // Parts that are already invisible are skipped and not noted; otherwise the loop that
        // shows the noted parts would also reveal those.
        for (auto* c : exporter.hiddenForCabin)
            if (c->isVisible())
            {
                c->setVisible (false);
                hidden.push_back (c);
            }
        shots.push_back ({ "export-cabin-1x", "The cabin at 1x: the parts a page draws itself are hidden", exporter.shootEditor (1.0f) });
        for (auto* c : hidden)
            c->setVisible (true);
        // Freeze and thaw enclose both shots, so the poster and the cabin show the same state.
        exporter.thaw();
    }
    // The TemporaryFile is used as a folder here, and its own clean-up does not delete a folder's
    // contents.
    folder.getFile().deleteRecursively();
    webFacePosterStates (shots);
}

namespace
{
// A fixed world frame: a night sky with a horizon glow and stars, or a plain still.
juce::Image worldPicture (bool live)
{
    juce::Image image (juce::Image::ARGB, 480, 90, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (live ? 0xff0b0a2a : 0xff3a3a46), 0.0f, 0.0f,
                                             juce::Colour (live ? 0xffff8a3d : 0xff9a9aa6), 0.0f, 90.0f, false));
    g.fillAll();
    g.setColour (juce::Colours::white);
    // The fixed seed puts the stars in the same places each run. The still picture draws none, as
    // its loop limit is 0.
    juce::Random random (7);
    for (int i = 0; i < (live ? 80 : 0); ++i)
        g.fillEllipse (random.nextFloat() * 480.0f, random.nextFloat() * 60.0f, 1.5f, 1.5f);
    return image;
}

juce::Image at1x (juce::Image image)
{
    // Whole-number division drops the half pixel of an odd side: a height of 941 becomes 470.
    face::shrinkImage (image, image.getWidth() / 2, image.getHeight() / 2);
    return image;
}

// The dashboard's picture with its windscreen left clear, as the product's own picture
// leaves it for the world.
class GlassPicture : public face::BackdropPicture
{
public:
    GlassPicture (const face::FaceArt& art, const face::ConsolePlaces& places, const face::DashboardGeometry& geometry)
        : BackdropPicture (art.background, bedsOf (art, places))
    {
        // The path starts at corner 0 and the loop visits corner 0 again, which adds an edge of no
        // length and leaves the shape unchanged.
        glass.startNewSubPath (geometry.windscreenCorners[0].x, geometry.windscreenCorners[0].y);
        for (const auto& corner : geometry.windscreenCorners)
            glass.lineTo (corner.x, corner.y);
        glass.closeSubPath();
        const auto& w = geometry.windscreen;
        window = { w.x, w.y, w.width, w.height };
    }

    void paintBase (juce::Graphics& g, float scale) override
    {
        juce::Path face;
        face.addRectangle (0.0f, 0.0f, (float) stageWidth, (float) stageHeight);
        face.addPath (glass);
        // With the even-odd rule a point inside both the stage and the glass counts as outside, so
        // the base is painted around the windscreen and not in it. This holds while the glass lies
        // within the stage rectangle.
        face.setUsingNonZeroWinding (false);
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (face);
        BackdropPicture::paintBase (g, scale);
    }
    juce::Rectangle<int> hole() const override { return window.toNearestInt(); }

    // Public because webFacePosterStates needs the exact rectangle, while hole gives it rounded to
    // whole pixels.
    juce::Rectangle<float> window;

private:
    juce::Path glass;
};
} // namespace

void webFacePosterStates (std::vector<Shot>& shots)
{
    const juce::String product ("BrassLarkAmp");
    const auto places = face::StandInFace::placesFor (product);
    auto processor = products::createForCode (ampCodeOf (product), juce::AudioProcessor::wrapperType_VST3);
    auto* amp = dynamic_cast<AmpProcessor*> (processor.get());
    // Needs both the places and an amp processor; a missing one ends the function before anything
    // is drawn.
    if (! places.has_value() || amp == nullptr)
        return;
    const auto art = consoleArt (product);
    auto picture = std::make_unique<GlassPicture> (art, *places, face::brassLarkGeometry());
    // Copied now because the picture is moved into the console below and the pointer is empty
    // after that.
    const auto window = picture->window;
    face::Console console (*amp, std::move (picture), *places, face::StandInFace::lookOf (art));
    console.cabinetLegend.squeeze = true; // as the product's console narrows long cabinet names
    console.setSize (1672, 941);
    // The tuner is drawn by the page; the posters hide it as a product's plan would.
    console.tunerFace.setVisible (false);
    // One photograph serves the live, still and hole variants, so the tuner needs hiding just
    // once.
    const auto face = face::PosterPicture::photograph (console.stage);
    console.tunerFace.setVisible (true);
    shots.push_back ({ "webface-poster-live", "An amp web-face poster at 1x: a fixed live frame in the windscreen, the face on top",
                       at1x (face::PosterPicture::compose (face, worldPicture (true), window)) });
    shots.push_back ({ "webface-poster-still", "The same poster's still variant: a shipped still in the windscreen",
                       at1x (face::PosterPicture::compose (face, worldPicture (false), window)) });
    shots.push_back ({ "webface-poster-hole", "The same poster's hole variant: the face alone, clear where it paints nothing",
                       at1x (face::PosterPicture::hole (face)) });
}
} // namespace tonewell::devtools
