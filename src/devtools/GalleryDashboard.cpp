/*
 * Paints the dashboard amps' screens and parts offscreen and appends each picture, with its file
 * name and caption, to the caller's shot list. Whole editors come first, created through the
 * product registry and photographed at two sizes, and then single parts are painted over crops of
 * the dashboard art. The editors find their art through environment variables, which have to be
 * set before an editor is created, while the single parts take theirs straight from the art
 * program. Readings, lever positions and the CPU view's clock are set by hand and timer callbacks
 * are called directly, because no message loop is run here to drive them.
 */
#include "devtools/GalleryDashboard.h"

#include "devtools/GalleryWorlds.h"
#include "devtools/MenuPicture.h"
#include "art/ArtSet.h"
#include "dashboard/BrassLarkEditor.h"
#include "products/ProductSpec.h"
#include "face/AmpFaceEditor.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"
#include "dashboard/CpuView.h"
#include "dashboard/DashLayout.h"
#include "dashboard/GearLever.h"
#include "dashboard/GlassFilm.h"
#include "dashboard/NavHeader.h"
#include "dashboard/SpeedHud.h"

namespace tonewell::devtools
{
namespace
{
using namespace tonewell::brasslark;

constexpr float scale = 2.0f; // the art is drawn at twice the stage

// One named picture of a product's art (null when the product has none of that name).
juce::Image artPicture (const juce::String& product, const juce::String& name)
{
    // A piece's picture is a function, so just the matching piece is drawn. An entry with an empty
    // function is passed over, and the search goes on to the next.
    for (const auto& piece : art::productArt (product))
        if (piece.name == name && piece.picture)
            return piece.picture();
    return {};
}

// The dashboard under a stage box at twice the stage, with components painted over it at
// their stage places.
juce::Image stageCrop (const juce::Image& dashboard, juce::Rectangle<float> box, std::initializer_list<juce::Component*> parts)
{
    // The box is in stage units and the sheet in pixels: a box of 100 x 50 gives a sheet of 200 x
    // 100.
    juce::Image sheet (juce::Image::ARGB, juce::roundToInt (box.getWidth() * scale), juce::roundToInt (box.getHeight() * scale), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff101014));
    // Moves the box's corner to the origin first and scales afterwards. With a box at x = 300,
    // stage x = 310 becomes 10 and then pixel 20; in the other order the offset would not be
    // doubled and the crop would miss its box.
    g.addTransform (juce::AffineTransform::translation (-box.getX(), -box.getY()).scaled (scale));
    // Fits the picture's width to the stage whatever its pixel size. A picture twice as wide as
    // the stage is halved here and doubled by the transform above, so it lands pixel for pixel.
    // The validity check also keeps a null image's zero width out of the division.
    if (dashboard.isValid())
        g.drawImageTransformed (dashboard, juce::AffineTransform::scale (face::stageWidth / (float) dashboard.getWidth()));
    for (auto* part : parts)
    {
        // Restores the transform after each part; otherwise the second part would be shifted by
        // the first one's position as well as its own.
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::translation ((float) part->getX(), (float) part->getY()));
        // A component paints from its own top left corner, not from its place in a parent, hence
        // the translation above. The parts need no window or parent for this.
        part->paintEntireComponent (g, true);
    }
    return sheet;
}

juce::Rectangle<int> stageBox (const face::StageBox& b)
{
    // Component bounds are whole numbers, so a stage box with fractions is rounded to the nearest
    // ones.
    return juce::Rectangle<float> (b.x, b.y, b.width, b.height).toNearestInt();
}

// The screen as the editor shows it: a dark picture, the header at its place, the glass over
// the whole screen box.
void displayStates (std::vector<Shot>& shots, const juce::String& product, const DashLayout& layout, const juce::Image& dashboard,
                    const juce::String& gear, float kmh)
{
    juce::Component screenPicture;
    NavHeader header;
    SpeedHud hud;
    GlassFilm film;
    header.setBounds (stageBox (layout.header));
    header.gearWord = gear;
    // The header carries the speed only where the layout has no separate read-out, so that the
    // speed is not shown twice.
    header.showSpeed = layout.speedHud.isEmpty();
    header.speed = hud.speed = [kmh] { return kmh; };
    // One tick by hand takes in the speed function set above, so it must follow that assignment
    // and come before the painting.
    header.timerCallback();
    hud.timerCallback();
    film.setBounds (stageBox (layout.screen));
    struct Dark : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff07080c)); }
    } dark;
    dark.setBounds (stageBox (layout.picture));
    const auto& s = layout.screen;
    // The parts are painted in list order, so the film has to stay last to lie over the header and
    // the dark picture. The crop leaves 20 stage units around the screen on each side, which is
    // why the size grows by 40.
    shots.push_back ({ "dashboard-" + product.toLowerCase() + "-display",
                       product + ": nav header \"" + gear + "\" at " + juce::String (kmh, 1) + " km/h under the glass film",
                       stageCrop (dashboard, { s.x - 20, s.y - 20, s.width + 40, s.height + 40 }, { &dark, &header, &film }) });
    // A layout with an empty read-out box gives one shot here, the others two.
    if (! layout.speedHud.isEmpty())
    {
        hud.setBounds (stageBox (layout.speedHud));
        const auto& b = layout.speedHud;
        shots.push_back ({ "dashboard-" + product.toLowerCase() + "-speed-hud", product + ": speed read-out at " + juce::String (kmh, 1) + " km/h",
                           stageCrop (dashboard, { b.x - 20, b.y - 20, b.width + 40, b.height + 40 }, { &hud }) });
    }
}

void leverStates (std::vector<Shot>& shots, const juce::String& product, const DashLayout& layout, const juce::Image& dashboard, int channels)
{
    GearLever lever (layout, channels, { artPicture (product, "lever.webp"), artPicture (product, "lever-glow.webp"), juce::Colour (0xff3fe6f2u) });
    lever.setBounds (GearLever::boundsOnStage (layout));
    // The margin of 24 stage units shows the art around the lever. The area is fixed once, so the
    // lever shots share the same frame and can be compared.
    const auto area = lever.getBounds().toFloat().expanded (24);
    const auto shoot = [&] (const juce::String& name, const juce::String& caption) {
        shots.push_back ({ "dashboard-" + product.toLowerCase() + "-lever-" + name, product + ": gear lever " + caption,
                           stageCrop (dashboard, area, { &lever }) });
    };
    for (int gear = 0; gear < lever.count; ++gear)
    {
        // Setting position and target to the same gear shows the lever at rest. Gears count from 0
        // in the code and from 1 in names and captions.
        lever.position = lever.target = (float) gear;
        shoot ("gear-" + juce::String (gear + 1), "in gear " + juce::String (gear + 1));
    }
    // Halfway between positions 0 and 1, which are gears 1 and 2. The target still holds the last
    // gear from the loop, but no tick runs before the painting to move the lever towards it.
    lever.position = 0.5f;
    shoot ("between", "between gears 1 and 2 (in the gate's channel)");
    lever.position = 0.0f;
    // The glow is not put back, so the lit shot comes after the unlit ones.
    lever.glow = 1.0f;
    shoot ("lit", "in gear 1, lit by the pointer");
}

void headerStates (std::vector<Shot>& shots)
{
    NavHeader header;
    header.setSize (430, 70);
    header.gearWord = "CRUNCH";
    // Longer than the 430 units can hold at normal width, to show how the header squeezes a name.
    header.channelName = "A channel name far too long for one line of the header";
    header.speed = [] { return 74.0f; };
    header.timerCallback();
    // Twice the header's 430 x 70, matching the scale set on the graphics below; the two must
    // change together.
    juce::Image sheet (juce::Image::ARGB, 860, 140, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff07080c));
    g.addTransform (juce::AffineTransform::scale (scale));
    header.paintEntireComponent (g, true);
    shots.push_back ({ "dashboard-header-three-lines", "Nav header 430 x 70: gear word, squeezed channel name, speed", sheet });
}

void cpuViewStates (std::vector<Shot>& shots)
{
    const char* names[] = { "plains", "ice", "titan" };
    for (int look = 0; look < 3; ++look)
    {
        // The view reads its time from this variable through a reference, so it is declared before
        // the view and outlives it. A clock of the gallery's own makes the picture independent of
        // how fast the machine renders.
        double now = 0.0;
        CpuView view ({ [&now] { return now; }, [] { return 41000.0; } });
        CpuView::Inputs in { 1440, 270, 1.0f, look, 2, false, false, 0.3f };
        // Thirty frames, 1/30 s apart, carry the view through about a second: the first is drawn
        // at time 0 and the last at 29/30. The picture taken below is that last frame.
        for (int i = 0; i < 30; ++i, now += 1.0 / 30)
            view.render (in, true);
        juce::Image sheet (juce::Image::RGB, 1440, 270, true);
        juce::Graphics g (sheet);
        // Low quality resampling picks the nearest pixel, so an enlarged frame keeps its hard
        // pixel edges instead of being blurred.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (view.image, sheet.getBounds().toFloat());
        shots.push_back ({ juce::String ("dashboard-1993-") + names[look],
                           juce::String ("\"1993 (CPU)\" view, ") + names[look] + " look, 1440 x 270 windscreen (frame " + juce::String (view.W) + " x "
                               + juce::String (view.H) + ")",
                           sheet });
    }
}
// Ties together what one editor shot needs: the product name that is also its art folder's name,
// the code that creates the processor, and the environment variable that leads the editor to the
// folder.
struct Wherry
{
    const char* product;
    const char* code;
    const char* variable;
};
const Wherry wherries[] = { { "BrassLarkAmp", "Brlk", "BRASSLARK_ART_DIR" }, { "TinFinchAmp", "Tnfc", "TINFINCH_ART_DIR" },
                            { "CopperWrenAmp", "Cpwr", "COPPERWREN_ART_DIR" } };

juce::Image menuShot (const juce::PopupMenu& menu)
{
    // Shows the menu's contents as an ordinary component, which snapshot can paint like the other
    // pictures.
    MenuPicture picture (menu);
    return snapshot (picture);
}

// The windscreen alone in its Still and failed-GPU views, and the editor's menus: the screen
// menu and the settings menu's LANDSCAPE section, with the GPU view offered and after the
// world's GL build failed.
void windscreenAndMenuStates (std::vector<Shot>& shots, BrassLarkEditor& dash)
{
    auto& screen = *dash.windscreen;
    const auto product = juce::String (dash.spec.name);
    const auto still = stillPicture (dash.spec);
    // The lambda holds its own reference to the image, so the poster outlives this function. The
    // caller may already have shown a poster of the world, so the shown flag is cleared before
    // Still view (mode 2) is chosen.
    screen.poster = [still] { return still; };
    screen.posterShown = false;
    screen.setMode (2);
    shots.push_back ({ "dashboard-windscreen-still",
                       product + " windscreen, Still view: " + juce::String (still.isValid() ? "the product's still picture" : "no still picture, the world's frame instead"),
                       snapshot (screen) });

    // The choice comes before the menu is built, so that the tick falls on the first screen.
    dash.chooseScreen (dash.spec.firstScreen);
    shots.push_back ({ "dashboard-menu-screen", product + " screen menu (right click on the header or the screen), its first screen ticked",
                       menuShot (dash.screenMenu()) });
    // Mode 0 asks for the GPU view. The section is filled from the state at this moment, so the
    // mode is set first.
    screen.setMode (0);
    juce::PopupMenu offered;
    dash.addWindowSections (offered);
    shots.push_back ({ "dashboard-menu-landscape", product + " settings menu's LANDSCAPE section (plug-in), the GPU view in force",
                       menuShot (offered) });

    // Pretends the GL build failed and asks for mode 0 again: the same request now ends in the CPU
    // view. The editor stays in this state, so these shots come last and the caller then deletes
    // it.
    screen.glFailed = true;
    screen.setMode (0);
    shots.push_back ({ "dashboard-windscreen-gl-failed", product + " windscreen after its world's GL build failed: the \"1993 (CPU)\" view",
                       snapshot (screen) });
    juce::PopupMenu failed;
    dash.addWindowSections (failed);
    shots.push_back ({ "dashboard-menu-landscape-gl-failed", product + " LANDSCAPE section after the GL failure: the GPU view greyed, \"1993 (CPU)\" ticked",
                       menuShot (failed) });
}

// Each dashboard editor on the art program's art, written into a temporary folder its art
// variable points at, with the "1993" view behind the glass in its first frame; and the
// screen a product without its art opens.
void editorStates (std::vector<Shot>& shots)
{
    // Drawn afresh each run: art kept from an earlier build would show that build's look.
    const auto faces = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("gallery-dashboard-faces-" + juce::String (juce::Time::currentTimeMillis()));
    for (const auto& amp : wherries)
    {
        const auto folder = faces.getChildFile (amp.product);
        // The folder name carries the current time in milliseconds, so the art is normally missing
        // here and is written now.
        if (! folder.getChildFile ("dashboard.webp").existsAsFile())
            art::writeProductArt (faces, amp.product, 3);
        setenv (amp.variable, folder.getFullPathName().toRawUTF8(), 1);
        auto owner = products::createForCode (amp.code, juce::AudioProcessor::wrapperType_VST3);
        auto* processor = dynamic_cast<AmpProcessor*> (owner.get());
        // A product that cannot be made, or is of another type, gets no shots and the loop goes
        // on.
        if (processor == nullptr)
            continue;
        // Declared after the processor, so it is destroyed first on each way out of the loop body,
        // the early continue included. JUCE requires an editor to go before its processor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto* dash = dynamic_cast<BrassLarkEditor*> (editor.get());
        if (dash == nullptr)
            continue;
        // The "1993" view (mode 1) is chosen first, so something stands behind the glass if no
        // world frame can be made.
        dash->windscreen->setMode (1);
        // Index 1 is the second channel. It must be chosen before the world is drawn, because the
        // frame below is posed with the gear and turbo read from the windscreen.
        dash->chooseChannel (1);
        // The world as the GPU draws it, where the gallery has a GL context and the world
        // builds: posed as the windscreen's still, in the channel's gear and TURBO.
        auto& screen = *dash->windscreen;
        const auto world = worldFrame (*screen.drive, 1440, 270, screen.gear.load(), screen.turbo.load());
        if (world.isValid())
        {
            screen.poster = [world] { return world; };
            screen.posterShown = false;
            screen.setMode (2);
        }
        const juce::String behind = world.isValid() ? "its world drawn by the GPU" : "the \"1993\" view";
        const auto stem = "dashboard-editor-" + juce::String (amp.product).toLowerCase();
        dash->setSize (1672, 941);
        // The ticks come after the channel choice and the resize, and before the snapshot, so that
        // the header and read-out are up to date in it.
        dash->navHeader.timerCallback();
        dash->speedHud.timerCallback();
        shots.push_back ({ stem + "-1672", juce::String (amp.product) + " dashboard at its design size, 1672 x 941: the second channel (TURBO lit), " + behind + " behind the glass",
                           snapshot (*dash) });
        dash->setSize (836, 470);
        shots.push_back ({ stem + "-836", juce::String (amp.product) + " dashboard at half size, 836 x 470", snapshot (*dash) });
        // The windscreen and menu shots are taken for one product only, as their names carry no
        // product and would clash.
        if (juce::String (amp.code) == "Brlk")
            windscreenAndMenuStates (shots, *dash);
        editor.reset();
    }
    {
        auto owner = products::createForCode ("Brlk", juce::AudioProcessor::wrapperType_VST3);
        const auto empty = faces.getChildFile ("no-art");
        empty.createDirectory();
        // The folder exists but holds no picture. This replaces the value the loop left behind,
        // which pointed at complete art.
        setenv ("BRASSLARK_ART_DIR", empty.getFullPathName().toRawUTF8(), 1);
        std::unique_ptr<juce::AudioProcessorEditor> missing (owner->createEditor());
        if (missing != nullptr)
            shots.push_back ({ "dashboard-editor-missing-art", "BrassLarkAmp without its dashboard picture: the missing-data screen, 720 x 420",
                               snapshot (*missing) });
        missing.reset();
        unsetenv ("BRASSLARK_ART_DIR");
    }
}
} // namespace

void dashboardStates (std::vector<Shot>& shots)
{
    // The shots keep the order of these calls in the list.
    editorStates (shots);
    const auto brassLark = artPicture ("BrassLarkAmp", "dashboard.webp");
    displayStates (shots, "BrassLarkAmp", brassLarkLayout(), brassLark, "CRUNCH", 88.4f);
    leverStates (shots, "BrassLarkAmp", brassLarkLayout(), brassLark, 4);
    const auto tinFinch = artPicture ("TinFinchAmp", "dashboard.webp");
    // This product gets lever shots alone, without a display shot.
    leverStates (shots, "TinFinchAmp", tinFinchLayout(), tinFinch, 6);
    const auto copperWren = artPicture ("CopperWrenAmp", "dashboard.webp");
    displayStates (shots, "CopperWrenAmp", copperWrenLayout(), copperWren, "HI-GAIN", 131.6f);
    leverStates (shots, "CopperWrenAmp", copperWrenLayout(), copperWren, 6);
    {
        GlassFilm film;
        film.setSize (436, 195);
        juce::Image sheet (juce::Image::ARGB, 872, 390, true);
        juce::Graphics g (sheet);
        // Plain black behind the film leaves nothing in the picture but the film's own reflections
        // and tint.
        g.fillAll (juce::Colours::black);
        g.addTransform (juce::AffineTransform::scale (scale));
        film.paintEntireComponent (g, true);
        shots.push_back ({ "dashboard-glass-film", "Glass film 436 x 195 at scale 2 over black", sheet });
    }
    headerStates (shots);
    cpuViewStates (shots);
}
} // namespace tonewell::devtools
