/*
 * Runs one export from start to finish: it pins the editor and the parameters to fixed settings,
 * takes pictures, gathers a JSON document and puts the found state back. exportNow holds the
 * order: buildPlaces comes before the cabin picture because the control descriptions fill
 * hiddenForCabin, and thaw comes before the text files are written. Parameter changes go through
 * setNormalised, which records the found value in savedValues, while other changes push their own
 * undo step onto thawList. Pictures go through writePng, which collects names that failed instead
 * of stopping, and sprites also record their opaque box for the document.
 */
#include "exports/WebFaceplate.h"

#include "chain/StationTable.h"
#include "editor/CachedFlag.h"
#include "exports/EditorParts.h"
#include "exports/JsonText.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"
#include "devices/CapturedBlock.h"

#include <cmath>

namespace tonewell
{
namespace
{
// Writes a text file the way the exports do: UTF-8, no byte-order mark; false on failure.
bool writeText (const juce::File& file, const juce::String& text)
{
    // The null line ending leaves the text's own line breaks untouched. JUCE writes to a temporary
    // file and then swaps it in, so a reader does not meet a half-written file.
    return file.replaceWithText (text, false, false, nullptr);
}

} // namespace

// Editor and processor are held by reference and not owned. The cast to a reference throws
// std::bad_cast when the editor's processor is not a ProcessorFace, so no half-usable object comes
// about.
WebFaceplate::WebFaceplate (AmpEditor& e, const juce::File& f)
    : editor (e), processor (dynamic_cast<ProcessorFace&> (*e.getAudioProcessor())), folder (f), sprites (new juce::DynamicObject())
{
}

WebFaceplate::~WebFaceplate() = default;

void WebFaceplate::exportAfterOpening (AmpEditor& editor, const juce::File& folder, int delayMs)
{
    // The editor window can be closed during the delay. The weak pointer then yields null and the
    // timer callback does nothing; the folder is captured by value because the caller's reference
    // may be gone by then.
    juce::Component::SafePointer<AmpEditor> alive (&editor);
    juce::Timer::callAfterDelay (delayMs, [alive, folder] {
        if (auto* e = alive.getComponent())
        {
            WebFaceplate exporter (*e, folder);
            const auto refusal = exporter.exportNow();
            if (refusal.isNotEmpty())
                juce::Logger::writeToLog ("Faceplate export: " + refusal);
        }
    });
}

// Value forms -----------------------------------------------------------------------------

juce::var WebFaceplate::rectValue (juce::Rectangle<float> r)
{
    // The var takes shared ownership of the new object, so nothing has to delete it. The casts are
    // there because var holds doubles and has no float form.
    auto* o = new juce::DynamicObject();
    o->setProperty ("x", (double) r.getX());
    o->setProperty ("y", (double) r.getY());
    o->setProperty ("w", (double) r.getWidth());
    o->setProperty ("h", (double) r.getHeight());
    return juce::var (o);
}

// Alpha goes last, as CSS expects, whereas JUCE's own hex order puts it first: the colour
// 0xff102030 becomes "#102030ff".
juce::String WebFaceplate::colourValue (juce::Colour c)
{
    return juce::String::formatted ("#%02x%02x%02x%02x", c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
}

// Everything outside a-z and 0-9 turns into a dash, then runs are merged and the ends trimmed:
// "Lead #2 (Hot)" becomes "lead--2--hot-" and finally "lead-2-hot". Two texts that differ only in
// such characters get the same slug, and so the same file name.
juce::String WebFaceplate::slug (const juce::String& text)
{
    juce::String out;
    for (auto ch : text.toLowerCase())
        out += ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) ? juce::String::charToString (ch) : juce::String ("-");
    // One replace pass halves a run rather than collapsing it ("----" gives "--"), so it repeats
    // until no pair is left.
    while (out.contains ("--"))
        out = out.replace ("--", "-");
    return out.trimCharactersAtStart ("-").trimCharactersAtEnd ("-");
}

juce::String WebFaceplate::toneTypeName (int toneType)
{
    // Out-of-range types are clamped to the nearest end: -1 reads "clean" and 7 reads "modern".
    // The upper limit 4 must follow the length of the table.
    static const char* const names[] = { "clean", "edge", "crunch", "high-gain", "modern" };
    return names[juce::jlimit (0, 4, toneType)];
}

// Half a unit is one pixel at the export's scale of 2, so a snapped box cuts on whole pixels. With
// x 10.3 and width 5.1 the doubled edges 20.6 and 30.8 become 20 and 31, giving x 10 and width
// 5.5. The left and top edges round down and the others up, so nothing is cut off.
juce::Rectangle<float> WebFaceplate::halfPixelSnap (juce::Rectangle<float> r)
{
    const auto edge = [] (double v, bool up) {
        const double e = up ? std::ceil (v) : std::floor (v);
        return juce::jlimit (-2147483648.0, 2147483647.0, e);
    };
    const double left = edge (r.getX() * 2.0, false), top = edge (r.getY() * 2.0, false);
    const double right = edge (r.getRight() * 2.0, true), bottom = edge (r.getBottom() * 2.0, true);
    return { (float) (left / 2.0), (float) (top / 2.0), (float) ((right - left) / 2.0), (float) ((bottom - top) / 2.0) };
}

juce::Rectangle<int> WebFaceplate::opaqueBox (const juce::Image& image)
{
    if (! image.isValid())
        return {};
    // RGB images carry no alpha, so each pixel counts and the box is the whole image. Formats
    // other than the three handled here give an empty box.
    const bool everyPixel = image.getFormat() == juce::Image::RGB;
    if (! everyPixel && image.getFormat() != juce::Image::ARGB && image.getFormat() != juce::Image::SingleChannel)
        return {};
    // The minimums start past the last pixel and the maximums before the first, so the first
    // counted pixel sets all four. A maxX still at -1 means that none counted.
    int minX = image.getWidth(), minY = image.getHeight(), maxX = -1, maxY = -1;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (everyPixel || data.getPixelColour (x, y).getAlpha() > 128)
            {
                minX = std::min (minX, x);
                maxX = std::max (maxX, x);
                minY = std::min (minY, y);
                maxY = std::max (maxY, y);
            }
    if (maxX < 0)
        return {};
    // Both ends are inclusive, hence the + 1: columns 3 to 7 make a width of 5.
    return { minX, minY, maxX - minX + 1, maxY - minY + 1 };
}

juce::Image WebFaceplate::framed16x9 (const juce::Image& shot)
{
    // The margin is 98 px above and below. A shot 1004 px high gives a canvas 1200 high and 2133
    // wide (2133.33 rounded); the width follows from the height alone, so a very wide shot is
    // cropped at the sides.
    const int height = shot.getHeight() + 196;
    const int width = juce::roundToInt (height * 16.0 / 9.0);
    juce::Image canvas (juce::Image::ARGB, width, height, false);
    juce::Graphics g (canvas);
    g.fillAll (juce::Colour::fromRGBA (8, 8, 13, 255));
    g.drawImageAt (shot, (width - shot.getWidth()) / 2, (height - shot.getHeight()) / 2);
    return canvas;
}

// Sums untransformed positions from the component up to the editor and leaves out the editor's
// own, so a scale set by a component transform does not enter the result. For a component outside
// the editor the walk ends at its topmost parent.
juce::Point<float> WebFaceplate::stagePosition (const juce::Component& c) const
{
    juce::Point<int> at;
    for (auto* p = &c; p != nullptr && p != &editor; p = p->getParentComponent())
        at += p->getPosition();
    return at.toFloat();
}

juce::Rectangle<float> WebFaceplate::stageRect (const juce::Component& c) const
{
    const auto at = stagePosition (c);
    return { at.x, at.y, (float) c.getWidth(), (float) c.getHeight() };
}

// Parameters ------------------------------------------------------------------------------

juce::RangedAudioParameter* WebFaceplate::parameter (const juce::String& id) const
{
    return processor.getParameterTree().getParameter (id);
}

void WebFaceplate::remember (const juce::String& id, float normalised)
{
    // emplace leaves an existing entry alone. A parameter written several times during the freeze
    // therefore keeps the value it had before the first write, which is the one thaw needs.
    savedValues.emplace (id, normalised);
}

void WebFaceplate::setNormalised (const juce::String& id, float normalised)
{
    if (auto* p = parameter (id))
    {
        // Must come before the write, or the new value would be remembered as the found one.
        remember (id, p->getValue());
        p->setValueNotifyingHost (normalised);
    }
}

void WebFaceplate::setPlain (const juce::String& id, float plain)
{
    if (auto* p = parameter (id))
        setNormalised (id, p->convertTo0to1 (plain));
}

// Finds a choice by its displayed text, ignoring case, by trying each whole step of the range.
// When no step matches, the parameter is neither changed nor remembered.
void WebFaceplate::setChoice (const juce::String& id, const juce::String& text)
{
    auto* p = parameter (id);
    if (p == nullptr)
        return;
    const auto range = p->getNormalisableRange();
    // The extra half step keeps the last choice in reach despite float rounding: a range of 0 to 3
    // tries 0, 1, 2 and 3, and 4 is already above 3.5.
    for (float v = range.start; v <= range.end + 0.5f; v += 1.0f)
    {
        const float n = p->convertTo0to1 (v);
        if (p->getText (n, 64).equalsIgnoreCase (text))
        {
            setNormalised (id, n);
            return;
        }
    }
}

// Shots and files -------------------------------------------------------------------------

juce::Image WebFaceplate::shootEditor (float scale)
{
    // This height and the width plus 4 match the "stage" rectangle in exportNow. They have to
    // change together, or positions in the document no longer fit the pictures.
    const int h = editor.designHeight() + (editor.isDemoShown() ? 26 : 0);
    const int w = editor.getDesignWidth();
    juce::Image out (juce::Image::ARGB, std::max (1, juce::roundToInt ((w + 4) * scale)), std::max (1, juce::roundToInt (h * scale)), true);
    if (editor.getHeight() <= 0 || editor.getWidth() <= 0)
        return out;
    // Cancels the editor's current zoom so that the picture size depends on `scale` alone. An
    // editor 1200 high for a design height of 800 is zoomed 1.5 times; at scale 2 the factor is
    // 1.333, and the snapshot comes out 1600 px high, twice the design.
    const float snapshotScale = scale / ((float) editor.getHeight() / (float) h);
    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds(), true, snapshotScale);
    juce::Graphics g (out);
    g.drawImageAt (snapshot, 0, 0);
    return out;
}

juce::Image WebFaceplate::shootComponent (juce::Component& c)
{
    // Twice the component's size, the same scale as the 2x editor shot. At least 1 px each way
    // keeps the image valid for a component without size, which then yields a blank picture.
    juce::Image out (juce::Image::ARGB, std::max (1, (int) std::ceil (2.0 * c.getWidth())), std::max (1, (int) std::ceil (2.0 * c.getHeight())), true);
    if (c.getWidth() <= 0 || c.getHeight() <= 0)
        return out;
    const auto snapshot = c.createComponentSnapshot (c.getLocalBounds(), true, 2.0f);
    juce::Graphics g (out);
    g.drawImageAt (snapshot, 0, 0);
    return out;
}

void WebFaceplate::writePng (const juce::String& name, const juce::Image& image)
{
    const auto file = folder.getChildFile (name);
    // FileOutputStream opens an existing file at its end, so without the delete the new picture
    // would be appended to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file, 16384);
    juce::PNGImageFormat png;
    if (! image.isValid() || ! out.openedOk() || ! png.writeImageToStream (image, out))
        failedFiles.addIfNotAlreadyThere (name);
}

juce::String WebFaceplate::writeSprite (const juce::String& name, const juce::Image& image)
{
    const auto path = "sprites/" + name;
    writePng (path, image);
    // The box is in pixels of the sprite, not in stage units, and is recorded whether or not the
    // file could be written. The returned path is relative to the export folder, so it can go
    // straight into the document.
    sprites->setProperty (path, rectValue (opaqueBox (image).toFloat()));
    return path;
}

// The export ------------------------------------------------------------------------------

juce::String WebFaceplate::exportNow()
{
    if (folder.existsAsFile())
        return "the export folder " + folder.getFullPathName() + " is a file; nothing was exported.";
    if (! folder.createDirectory() || ! folder.hasWriteAccess())
        return "cannot write into " + folder.getFullPathName() + "; nothing was exported.";
    folder.getChildFile ("sprites").createDirectory();
    // The old marks go first, so that a "done.txt" left by an earlier run cannot be taken for the
    // end of this one.
    folder.getChildFile ("done.txt").deleteFile();
    folder.getChildFile ("errors.txt").deleteFile();

    freeze();

    auto* root = new juce::DynamicObject();
    // The var owns the object from here on; `root` stays usable as long as `document` lives.
    juce::var document (root);
    root->setProperty ("format", "tonewell-web-faceplate");
    root->setProperty ("schema", 1);
    const int h = editor.designHeight() + (editor.isDemoShown() ? 26 : 0);
    root->setProperty ("stage", rectValue ({ 0.0f, 0.0f, (float) editor.getDesignWidth() + 4.0f, (float) h }));
    root->setProperty ("scale", 2.0);
    // Fills hiddenForCabin and posterPatches on the way, as each described control adds itself, so
    // it has to run before the cabin picture and before the patches are stored.
    root->setProperty ("places", buildPlaces());

    const auto references = buildReferences();

    // Only components that are visible now are hidden and noted, so one that was hidden already is
    // not revealed afterwards. A component listed twice is noted once, since it is invisible the
    // second time.
    std::vector<juce::Component*> hiddenNow;
    for (auto* c : hiddenForCabin)
        if (c->isVisible())
        {
            c->setVisible (false);
            hiddenNow.push_back (c);
        }
    writePng ("cabin.png", shootEditor (2.0f));
    writePng ("cabin@1x.png", shootEditor (1.0f));
    for (auto* c : hiddenNow)
        c->setVisible (true);
    root->setProperty ("cabin", "cabin.png");
    root->setProperty ("cabin1x", "cabin@1x.png");

    root->setProperty ("posters", postersAndDeviceSprites());
    root->setProperty ("device", deviceValue());
    root->setProperty ("lineup", buildLineup());

    auto look = buildLook();
    if (auto* o = look.getDynamicObject())
        o->setProperty ("references", references);
    root->setProperty ("look", look);
    root->setProperty ("posterPatches", posterPatches);
    root->setProperty ("sprites", juce::var (sprites.get()));

    // Everything that needs the pinned editor is done by now. Thawing before the text files means
    // a failed write cannot leave the user's settings changed.
    thaw();

    if (! writeText (folder.getChildFile ("places.json"), JsonText::write (document)))
        failedFiles.addIfNotAlreadyThere ("places.json");
    // Comes last, so that a failed "places.json" still reaches "errors.txt" and "done.txt" appears
    // after the other files. Single failures do not turn the result into a refusal.
    writeFinished();
    return {};
}

// "done.txt" stays "done" so a page can rely on it; what could not be written is listed apart.
void WebFaceplate::writeFinished()
{
    if (! failedFiles.isEmpty())
        writeText (folder.getChildFile ("errors.txt"), failedFiles.joinIntoString ("\n"));
    writeText (folder.getChildFile ("done.txt"), "done");
}

void WebFaceplate::freeze()
{
    auto& state = processor.getParameterTree().state;
    const auto channels = state.getChildWithName ("AmpChannels");
    // A deep copy, because a ValueTree is a shared handle: the channel choices made for the
    // posters would otherwise change the saved one too. An invalid tree records that there was no
    // such child.
    savedChannels = channels.isValid() ? channels.createCopy() : juce::ValueTree();

    for (const auto& station : stationTable())
        if (station.onParameter != nullptr)
            setNormalised (station.onParameter, juce::String (station.onParameter) == "gate_on" ? 0.0f : 1.0f);
    setNormalised ("tuner_mute", 0.0f);

    auto* amp = exports::ampPanel (editor);
    const juce::String prefix = amp != nullptr ? juce::String (amp->getPrefix()) : juce::String ("preamp");
    const juce::String eqStart = "preamp_eq_";
    setNormalised (prefix + "_smooth", 1.0f);
    setChoice (prefix + "_eq_mode", "Device Tone");
    // Resets the EQ parameters to their defaults but spares the mode chosen just above, whose id
    // has the same start when the prefix is "preamp". The two filter switches are set after the
    // loop, or the defaults would overwrite them.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->paramID.startsWith (eqStart) && ranged->paramID != prefix + "_eq_mode")
                setNormalised (ranged->paramID, ranged->getDefaultValue());
    setNormalised (eqStart + "hpf_on", 0.0f);
    setNormalised (eqStart + "lpf_on", 0.0f);

    setPlain ("preamp_gain", 5.0f);
    setChoice ("reverb_type", "Plate");
    setPlain ("reverb_mix", 30.0f);
    setNormalised ("delay_sync", 1.0f);
    setChoice ("delay_div", "1/4");
    setPlain ("delay_bpm", 120.0f);
    setPlain ("delay_mix", 0.0f);
    setPlain ("delay_repeats", 35.0f);
    setPlain ("cab_ir", 29.0f);
    setNormalised ("cab_hpf_on", 0.0f);
    setNormalised ("cab_lpf_on", 0.0f);
    setPlain ("cab_hpf_hz", 80.0f);
    setPlain ("cab_lpf_hz", 7000.0f);
    setNormalised ("cab_trim_on", 0.0f);
    setPlain ("in_trim", 0.0f);
    setPlain ("out_trim", 0.0f);

    auto& strip = editor.getFaceplate();
    const bool keptFull = strip.keepFullHeight;
    if (! keptFull)
    {
        strip.keepFullHeight = true;
        strip.resized();
        strip.repaint();
    }
    // The undo step is pushed even if nothing changed; it compares first and skips the new layout
    // when the strip already is as found.
    thawList.push_back ([&strip, keptFull] {
        if (strip.keepFullHeight == keptFull)
            return;
        strip.keepFullHeight = keptFull;
        strip.resized();
        strip.repaint();
    });

    if (amp != nullptr)
    {
        const bool onTop = amp->eqRowOnTop;
        amp->eqRowOnTop = false;
        amp->resized();
        thawList.push_back ([amp, onTop] {
            amp->eqRowOnTop = onTop;
            amp->resized();
        });
    }

    const bool demo = editor.isDemoShown();
    editor.setDemoShown (false);
    thawList.push_back ([this, demo] { editor.setDemoShown (demo); });

    if (auto* spectra = prefs::cachedFlag (processor.getProduct()))
    {
        // The pointer is null when there is no such flag. Otherwise the old value is kept for the
        // undo step while the flag is cleared.
        const bool was = std::exchange (*spectra, false);
        thawList.push_back ([spectra, was] { *spectra = was; });
    }

    if (amp != nullptr)
    {
        const auto key = CapturedBlockPanel::vizKey (amp->getPrefix());
        const int mode = amp->getViz();
        const bool had = state.hasProperty (key);
        const auto value = state.getProperty (key);
        amp->setViz (0);
        // The picture mode goes back first and the stored property second, so whatever setViz
        // leaves under the key is replaced by the found value, or removed if there was none.
        thawList.push_back ([amp, &state, key, mode, had, value] {
            amp->setViz (mode);
            if (had)
                state.setProperty (key, value, nullptr);
            else
                state.removeProperty (key, nullptr);
        });

        // The page letters the loudness tag itself where the places put it.
        amp->setLoudnessTagShown (false);
        thawList.push_back ([amp] {
            amp->setLoudnessTagShown (true);
            amp->repaint();
        });
    }

    // Laid out once more after all pins are set, so that the positions measured next belong to the
    // pinned state.
    editor.applyLayoutSize();
    editor.resized();
}

// Undoes the freeze in layers: parameters, then the undo steps, then the channel tree, and the
// layout last because it depends on the rest.
void WebFaceplate::thaw()
{
    for (const auto& [id, value] : savedValues)
        if (auto* p = parameter (id))
            p->setValueNotifyingHost (value);
    // Emptied so that a later freeze remembers afresh; emplace would otherwise keep these old
    // values.
    savedValues.clear();
    // Backwards, so that a step made on top of an earlier one is undone before it.
    for (auto it = thawList.rbegin(); it != thawList.rend(); ++it)
        (*it)();
    thawList.clear();

    auto& state = processor.getParameterTree().state;
    const auto channels = state.getChildWithName ("AmpChannels");
    // The current child has to go before the saved one is added, or the state would hold two of
    // that name. With nothing saved, the state ends without the child, as it was found.
    if (channels.isValid())
        state.removeChild (channels, nullptr);
    if (savedChannels.isValid())
        state.appendChild (savedChannels, nullptr);

    editor.applyLayoutSize();
    editor.resized();
}

// Posters and the device ------------------------------------------------------------------

juce::var WebFaceplate::postersAndDeviceSprites()
{
    juce::Array<juce::var> posters;
    auto* amp = exports::ampPanel (editor);
    const auto* family = amp != nullptr ? exports::selectedFamily (*amp) : nullptr;
    if (family == nullptr)
        return posters;
    const auto entry = *family; // selecting channels rebuilds the tree the family lives in
    const auto& packs = processor.getCapturedBlock().packs;
    const int before = CapturedBlockPanel::selectedDeviceIndex (processor);

    auto& selector = amp->getDeviceSelector();
    auto plate = amp->getLocalArea (&selector, selector.getLocalBounds()).toFloat();
    // Six units are added on each side, then the box is snapped. It is measured once, in the amp
    // panel's coordinates, and used for each device, so the same area is cut every time.
    plate = { plate.getX() - 6.0f, plate.getY(), std::max (0.0f, plate.getWidth() + 12.0f), std::max (0.0f, plate.getHeight()) };
    plate = halfPixelSnap (plate);

    for (int i = 0; i < entry.packs.size(); ++i)
    {
        const int pack = entry.packs[i];
        // An index outside the pack list is skipped here and in deviceValue, so both list the same
        // channels.
        if (pack < 0 || pack >= packs.size())
            continue;
        if (CapturedBlockPanel::selectChannel (processor, pack))
            amp->refreshDevice();
        const auto key = CapturedBlockPanel::deviceKey (packs.getReference (pack));
        const auto s = slug (key);

        auto* poster = new juce::DynamicObject();
        poster->setProperty ("pack", key);
        poster->setProperty ("key", i < entry.labels.size() ? entry.labels[i] : juce::String());
        const auto shot = shootEditor (2.0f);
        writePng ("poster-" + s + ".png", shot);
        writePng ("poster-" + s + "@1x.png", shootEditor (1.0f));
        poster->setProperty ("poster", "poster-" + s + ".png");
        poster->setProperty ("poster1x", "poster-" + s + "@1x.png");
        posters.add (juce::var (poster));

        const auto area = plate + stagePosition (*amp);
        // Stage units times 2 are pixels of the 2x shot: an x of 100.5 becomes 201.
        const juce::Rectangle<int> cut (juce::roundToInt (area.getX() * 2), juce::roundToInt (area.getY() * 2),
                                        juce::roundToInt (area.getWidth() * 2), juce::roundToInt (area.getHeight() * 2));
        // The intersection keeps the cut inside the shot. getClippedImage shares the shot's
        // pixels, so the copy gives the sprite its own.
        writeSprite ("device-" + s + ".png", shot.getClippedImage (cut.getIntersection (shot.getBounds())).createCopy());

        if (auto* lever = amp->getChannelLever())
        {
            const auto leverShot = lever->createComponentSnapshot (lever->getLocalBounds(), true, 2.0f);
            // Each pass cuts the keys of the whole lever, with only the selected one lit. With
            // three packs, the pass for the second writes "unlit", "lit", "unlit"; over all passes
            // each key gets both looks.
            for (int j = 0; j < entry.packs.size() && j < (int) lever->labelRects.size(); ++j)
            {
                auto r = lever->labelRects[(size_t) j].expanded (1.0f);
                auto px = (r * 2.0f).getSmallestIntegerContainer();
                if (px.isEmpty())
                    px = (lever->getLocalBounds().toFloat() * 2.0f).getSmallestIntegerContainer();
                juce::Image keyImage (juce::Image::ARGB, std::max (1, px.getWidth()), std::max (1, px.getHeight()), true);
                // Drawing the lever shifted by the negative offset crops it to the key; parts
                // beyond the lever stay transparent. A label of 20 by 8 at (10, 4) grows to 22 by
                // 10 at (9, 3), so the key image is 44 by 20 px taken from (18, 6).
                juce::Graphics (keyImage).drawImageAt (leverShot, -px.getX(), -px.getY());
                const int other = entry.packs[j];
                if (other < 0 || other >= packs.size())
                    continue;
                const auto keySlug = slug (CapturedBlockPanel::deviceKey (packs.getReference (other)));
                writeSprite ("key-" + keySlug + (j == i ? "-lit.png" : "-unlit.png"), keyImage);
            }
        }
    }
    // Returns to the channel selected before the loop, so that the device and lineup steps see the
    // original choice. A negative index means there was none to go back to.
    if (before >= 0 && CapturedBlockPanel::selectChannel (processor, before))
        amp->refreshDevice();
    return posters;
}

juce::var WebFaceplate::deviceValue()
{
    auto* amp = exports::ampPanel (editor);
    const auto* family = amp != nullptr ? exports::selectedFamily (*amp) : nullptr;
    if (family == nullptr)
        return {};
    const auto& packs = processor.getCapturedBlock().packs;
    auto* device = new juce::DynamicObject();
    device->setProperty ("name", family->name);
    juce::Array<juce::var> channels;
    for (int i = 0; i < family->packs.size(); ++i)
    {
        const int index = family->packs[i];
        if (index < 0 || index >= packs.size())
            continue;
        const auto& pack = packs.getReference (index);
        const auto key = CapturedBlockPanel::deviceKey (pack);
        auto* channel = new juce::DynamicObject();
        channel->setProperty ("pack", key);
        channel->setProperty ("key", i < family->labels.size() ? family->labels[i] : juce::String());
        channel->setProperty ("toneType", toneTypeName (pack.toneLevel));
        channel->setProperty ("name", pack.title.isNotEmpty() ? pack.title : pack.name);
        // Has to be built exactly like the sprite name in postersAndDeviceSprites, since nothing
        // checks that the file exists.
        channel->setProperty ("device", "sprites/device-" + slug (key) + ".png");
        channels.add (juce::var (channel));
    }
    device->setProperty ("channels", channels);
    return juce::var (device);
}
} // namespace tonewell
