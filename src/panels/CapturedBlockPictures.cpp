// The AMP station's pictures: which one shows, the picture menu, the expanded picture, the
// corner tags' fade and the whole-screen view. Message thread only.
#include "panels/CapturedBlockPanel.h"

#include "devices/CapturedBlock.h"
#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"
#include "editor/CachedFlag.h"
#include "editor/DeviceScope.h"
#include "panels/TonePicture.h"
#include "panels/ScopeTheater.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"

namespace tonewell
{
namespace
{
// Keeps one page number, viz, and shows the matching picture or the EQ curve. A click, the menu or
// a device without a photo changes the page through setViz, which stores it in the plugin state,
// sets the spectrum order and runs the frame's layout; layoutPicture then decides what is visible.
// Pictures come from factories, so the whole-screen view gets an instance of its own while the
// panel's pictures are hidden. The device's sheet and photo live in sheetContent, which both feeds
// the pages and decides whether PHOTO is a page of its own.
constexpr int pictureCount = 7;
const char* const pictureNames[] = { "SHAPE", "ENVELOPE", "TRANSFER", "TONE", "WAVE", "DEVICE", "PHOTO" };

} // namespace

juce::Identifier CapturedBlockPanel::vizKey (const char* idPrefix)
{
    return juce::String (idPrefix) + "_viz";
}

// Any index outside the seven pictures counts as the EQ page, whose name depends on whether the
// device's own tone controls are showing.
juce::String CapturedBlockPanel::pictureName (int picture, bool deviceTone)
{
    if (picture >= 0 && picture < pictureCount)
        return pictureNames[picture];
    return deviceTone ? "EQ RIG" : "EQ";
}

// Builds a new component on each call and leaves ownership with the caller: setPictureFactory
// keeps it in the panel, openTheater hands it to the whole-screen view.
std::unique_ptr<juce::Component> CapturedBlockPanel::makePicture (int picture)
{
    std::unique_ptr<juce::Component> made;
    if (picture >= 0 && picture < pictureCount && pictureFactories[(size_t) picture])
        made = pictureFactories[(size_t) picture]();
    // Reached when no factory is set for this index and also when the factory returns null, so the
    // result is never null and the call below needs no test.
    if (made == nullptr)
    {
        auto scope = std::make_unique<DeviceScope> (processor.getAmpMonitorFeed());
        scope->mode = picture;
        scope->halfView = halfTag.on;
        made = std::move (scope);
    }
    // Clicks on a picture belong to the panel: they cycle it or open its menu.
    made->setInterceptsMouseClicks (false, false);
    return made;
}

// Stores factories without building any picture. The lambdas hold this and the feed by reference,
// so neither the panel nor the processor may go away before the pictures made here.
void CapturedBlockPanel::installOwnPictures()
{
    // TONE: the post-EQ tap's spectrum under the EQ's response; while spectra are off, a
    // quick spectrum of the device's own output, level-matched to what went in.
    pictureFactories[DeviceScope::tone] = [this] {
        auto tone = std::make_unique<TonePicture> ([this] (double hz) { return eq.responseDb (hz); });
        // A sample rate of zero or less, as before the host has prepared the processor, is
        // replaced by 48000 so that the frequency scale never rests on zero.
        const double rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 48000.0;
        tone->tap = &processor.getPostEqTap();
        tone->rate = tone->quickRate = rate;
        tone->showSpectra = prefs::cachedFlag (processor.getProduct());
        auto& feed = processor.getAmpMonitorFeed();
        tone->outputTrace = [&feed] (float* samples) {
            // The caller's buffer receives the output while the input goes into this local array,
            // which serves just to work out the gain. Both must hold traceLength samples; false
            // tells the picture there is no trace to draw.
            std::array<float, TonePicture::traceLength> in {};
            if (! feed.hasRings() || ! feed.copyRings (in.data(), samples))
                return false;
            const auto gain = static_cast<float> (DeviceScope::levelMatch (in.data(), samples, TonePicture::traceLength));
            for (int i = 0; i < TonePicture::traceLength; ++i)
                samples[i] *= gain;
            return true;
        };
        tone->setOrder (processor.spectrumOrder.load (std::memory_order_relaxed));
        return std::unique_ptr<juce::Component> (std::move (tone));
    };
    // DEVICE and PHOTO: the selected device's sheet, as `refreshDevice` last read it.
    for (int mode : { DeviceScope::sheet, DeviceScope::photo })
        pictureFactories[static_cast<size_t> (mode)] = [this, mode] {
            auto page = std::make_unique<DeviceSheet> (mode);
            page->setContent (sheetContent);
            return std::unique_ptr<juce::Component> (std::move (page));
        };
}

// Replaces the factory and rebuilds the picture at once. The old component leaves the panel before
// the assignment destroys it, and the new one is added hidden: layoutPicture gives it its bounds
// and shows it if its page is chosen. An index out of range is ignored.
void CapturedBlockPanel::setPictureFactory (int picture, PictureFactory factory)
{
    if (picture < 0 || picture >= pictureCount)
        return;
    pictureFactories[(size_t) picture] = std::move (factory);
    if (pictures[(size_t) picture] != nullptr)
        removeChildComponent (pictures[(size_t) picture].get());
    pictures[(size_t) picture] = makePicture (picture);
    addChildComponent (*pictures[(size_t) picture]);
    BlockFrame::resized();
}

juce::Component* CapturedBlockPanel::getPicture (int picture) const noexcept
{
    return picture >= 0 && picture < pictureCount ? pictures[(size_t) picture].get() : nullptr;
}

//==============================================================================
void CapturedBlockPanel::setViz (int picture)
{
    // Stored before refreshCurves and the layout run, since both read viz. The clamp also covers a
    // number from a saved state or menu that lies outside the pages.
    viz = juce::jlimit (0, eqPage, picture);
    // The null undo manager keeps page changes out of the undo history.
    processor.getParameterTree().state.setProperty (vizKey (prefix), viz, nullptr);
    refreshCurves();
    BlockFrame::resized();
    repaint();
}

// Steps through eight pages, the seven pictures and then EQ, and wraps to the start. PHOTO is
// passed over unless it is a page of its own: from DEVICE (5) the step to 6 is refused and 7, the
// EQ page, is returned; from 7 the next is 0.
int CapturedBlockPanel::nextPicture() const
{
    const bool photoShown = photoIsSeparate();
    for (int k = 1; k <= 8; ++k)
    {
        const int next = (viz + k) % 8;
        if (next != DeviceScope::photo || photoShown)
            return next;
    }
    return viz;
}

// Call after any change of viz, pictureExpanded or theater. Order 14 is for a large spectrum:
// whole screen on TONE or EQ, or the expanded TONE picture. An expanded EQ page stays at 11. The
// same number goes to the processor and to both TONE pictures, so the two sides agree.
void CapturedBlockPanel::refreshCurves()
{
    int order = 11;
    if (theater != nullptr && (viz == DeviceScope::tone || viz == eqPage))
        order = 14;
    else if (pictureExpanded && viz == DeviceScope::tone)
        order = 14;
    processor.spectrumOrder.store (order, std::memory_order_relaxed);
    // The cast is tested because setPictureFactory may have put another kind of component in this
    // place.
    if (auto* tone = dynamic_cast<TonePicture*> (pictures[DeviceScope::tone].get()))
        tone->setOrder (order);
    if (theater != nullptr)
        if (auto* tone = dynamic_cast<TonePicture*> (&theater->getPicture()))
            tone->setOrder (order);
}

void CapturedBlockPanel::setPictureExpanded (bool expanded)
{
    // Set before refreshCurves, which reads it to choose the order.
    pictureExpanded = expanded;
    expandTag.expanded = expanded;
    expandTag.repaint();
    refreshCurves();
    BlockFrame::resized();
    repaint();
}

//==============================================================================
void CapturedBlockPanel::layoutPicture (juce::Rectangle<int> area)
{
    // Kept for mouseDown, which tests clicks against it because the pictures themselves take none.
    pictureArea = area;
    for (int i = 0; i < pictureCount; ++i)
        if (auto* picture = pictures[(size_t) i].get())
        {
            // Hidden pictures are sized too: photoFitsOnDevice measures the DEVICE page even while
            // another page shows.
            picture->setBounds (area);
            picture->setVisible (theater == nullptr && viz == i);
        }
    eq.curve.setBounds (area);
    eq.curve.setVisible (theater == nullptr && viz == eqPage);

    // The tags are placed from the right edge inwards. In an area 300 wide starting at 0, the
    // expand tag covers 272 to 294 and the half tag 232 to 268. They are brought to the front
    // since a picture added later would otherwise lie over them.
    expandTag.setBounds (area.getRight() - 28, area.getY() + 4, 22, 16);
    expandTag.setVisible (true);
    expandTag.toFront (false);
    halfTag.setBounds (expandTag.getX() - 40, area.getY() + 4, 36, 16);
    halfTag.setVisible (viz == DeviceScope::wave);
    halfTag.toFront (false);
    pageTag.label = pictureName (viz, deviceToneShown);
    const int tagW = juce::roundToInt (ui::textWidth (pageTag.label, ui::font (13.0f), 0.12f) + 34.0f);
    pageTag.setBounds (area.getX() + 6, area.getY() + 4, tagW, 20);
    pageTag.setVisible (true);
    pageTag.toFront (false);
    pageTag.repaint();
}

// Showing is not the exact reverse of hiding. With true, every device toggle becomes visible, and
// layoutEqRow must run afterwards to hide those past the second and to decide about the two EQ
// switches, which are only hidden here.
void CapturedBlockPanel::setDeviceChildrenVisible (bool visible)
{
    gainKnob.setVisible (visible && shownRig);
    deviceSelector.setVisible (visible);
    if (channelLever != nullptr)
        channelLever->setVisible (visible);
    for (auto& row : selectorRows)
    {
        if (row.segmented != nullptr)
            row.segmented->setVisible (visible);
        if (row.toggle != nullptr)
            row.toggle->setVisible (visible);
    }
    for (auto& slot : toneSwitches)
        if (slot.toggle != nullptr)
            slot.toggle->setVisible (visible);
    boostKey.setVisible (visible && hasBoost);
    smoothTag.setVisible (visible && shownRig);
    if (bassKnobs != nullptr)
        bassKnobs->blend.setVisible (visible);
    if (! visible)
    {
        eq.strSwitch.setVisible (false);
        eq.stylSwitch.setVisible (false);
    }
}

// A switched-off block shows its tags at a third of their strength: fade 0.5 gives 0.165. Clicks
// depend on fade alone, so the tags still work while the block is off, but once faded to 0.01 or
// less they let clicks through to the picture beneath.
void CapturedBlockPanel::applyFade()
{
    const float alpha = fade * (isOn() ? 1.0f : 0.33f);
    const bool live = fade > 0.01f;
    for (juce::Component* tag : { (juce::Component*) &pageTag, (juce::Component*) &expandTag, (juce::Component*) &halfTag })
    {
        if (tag->getAlpha() != alpha)
            tag->setAlpha (alpha);
        tag->setInterceptsMouseClicks (live, live);
    }
}

void CapturedBlockPanel::childrenChanged()
{
    BlockFrame::childrenChanged();
    applyFade();
}

// The argument is unused because applyFade asks isOn itself.
void CapturedBlockPanel::powerChanged (bool)
{
    applyFade();
}

//==============================================================================
void CapturedBlockPanel::mouseDown (const juce::MouseEvent& e)
{
    // A click on a selector row's name steps its switch.
    if (! pictureExpanded && ! e.mods.isPopupMenu() && stepSelectorByLabel (e.getPosition()))
        return;
    // While the picture is expanded the label test above is skipped, so a click inside it always
    // reaches this branch.
    if (pictureArea.contains (e.getPosition()))
    {
        if (e.mods.isPopupMenu())
        {
            if (processor.getProduct().bass() && routesRightClicks())
                BlockFrame::mouseDown (e);
            else
                showVizMenu (e.getScreenPosition());
            return;
        }
        setViz (nextPicture());
        return;
    }
    BlockFrame::mouseDown (e);
}

//==============================================================================
void CapturedBlockPanel::setDeviceSheet (DeviceSheet::Content content)
{
    // Stored first, so a page built later by its factory starts with the same content as the pages
    // updated here.
    sheetContent = std::move (content);
    for (int mode : { DeviceScope::sheet, DeviceScope::photo })
        if (auto* page = dynamic_cast<DeviceSheet*> (pictures[static_cast<size_t> (mode)].get()))
            page->setContent (sheetContent);
    // PHOTO chosen for a device without a photo: DEVICE shows instead. (A photo that fits on
    // DEVICE keeps the choice; the menu then ticks DEVICE.) A photo still being read keeps
    // the choice until it is known.
    if (viz == DeviceScope::photo && ! sheetContent.photo.isValid() && ! sheetContent.photoPending)
        setViz (DeviceScope::sheet);
}

// A photo is identified by pack path and photo name together. When both are unchanged, for
// instance on another rig of the same device, the decoded photo or the running load is carried
// over, which avoids a second decode and a flicker through the pending state.
void CapturedBlockPanel::describeDevice (int device, const vardo::rigplayer::Rig* rig)
{
    auto content = DeviceSheet::describe (block.packs, device, rig);
    const auto* pack = DeviceSheet::packOf (block.packs, device);
    const auto name = pack != nullptr ? DeviceSheet::photoName (*pack) : juce::String();
    const auto file = name.isEmpty() ? juce::String() : pack->path.getFullPathName() + "\n" + name;
    if (file.isNotEmpty() && file == photoFile)
    {
        content.photo = sheetContent.photo;
        content.photoPending = sheetContent.photoPending;
        setDeviceSheet (std::move (content));
        return;
    }

    photoFile = file;
    photos.cancel();
    content.photoPending = file.isNotEmpty();
    setDeviceSheet (std::move (content));
    // Past this test pack cannot be null, because the key is filled in only when a pack was found.
    if (file.isEmpty())
        return;
    // Decoding a photo can take seconds: it joins the sheet when it is ready.
    photos.load (*pack, name, [this] (juce::Image photo) {
        // Starts from the sheet as it is on arrival, not as it was when loading began, so text
        // changed meanwhile is kept. An invalid image also ends the pending state, and
        // setDeviceSheet then leaves the PHOTO page.
        auto next = sheetContent;
        next.photo = std::move (photo);
        next.photoPending = false;
        setDeviceSheet (std::move (next));
    });
}

bool CapturedBlockPanel::photoFitsOnDevice() const
{
    const auto* sheet = pictures[DeviceScope::sheet].get();
    if (sheet == nullptr)
        return false;
    // The photo has the page less 12 pixels each way: 300 by 200 leaves 288 by 188. The floor of 0
    // covers a page not laid out yet.
    const juce::Point<float> inner ((float) std::max (sheet->getWidth() - 12, 0), (float) std::max (sheet->getHeight() - 12, 0));
    return DeviceSheet::photoFits (sheetContent, inner);
}

bool CapturedBlockPanel::photoIsSeparate() const
{
    return sheetContent.photo.isValid() && ! photoFitsOnDevice();
}

bool CapturedBlockPanel::deviceToneOffered() const
{
    return ! processor.getProduct().bass() && ! nativeBands (block.player.effectiveSections(), prefix).empty();
}

// Ids 1 to 8 are the page number plus one, and 9 to 11 are actions, because JUCE reports 0 for a
// menu closed without a choice. EQ keeps its tick if the rig's tone was chosen but this device
// offers none.
juce::PopupMenu CapturedBlockPanel::vizMenu() const
{
    const bool toneOffered = deviceToneOffered();
    const bool fits = photoFitsOnDevice();
    juce::PopupMenu menu;
    menu.addItem (9, "WHOLE SCREEN");
    menu.addSeparator();
    menu.addSectionHeader ("PICTURE");
    if (toneOffered)
        menu.addItem (10, "EQ RIG", true, viz == eqPage && deviceToneShown);
    menu.addItem (8, "EQ", true, viz == eqPage && ! (toneOffered && deviceToneShown));
    for (int i = 0; i < 5; ++i)
        menu.addItem (i + 1, pictureNames[i], true, viz == i);
    menu.addItem (6, "DEVICE", true, viz == DeviceScope::sheet || (fits && viz == DeviceScope::photo));
    if (! fits)
        menu.addItem (7, "PHOTO", sheetContent.photo.isValid(), viz == DeviceScope::photo);
    if (viz == eqPage)
    {
        menu.addSeparator();
        menu.addItem (11, "RESET");
    }
    return menu;
}

// Takes toneOffered as it was when the menu was built. With it, 8 and 10 choose between the plain
// EQ (1) and the rig's tone (0) before the EQ page opens; without it, 8 falls through to the last
// line as page 7.
void CapturedBlockPanel::vizMenuChosen (int id, bool toneOffered)
{
    if (id <= 0)
        return;
    if (id == 11)
    {
        eq.resetParameters();
        return;
    }
    if (id == 9)
    {
        openTheater();
        return;
    }
    if ((id == 10 || id == 8) && toneOffered)
    {
        if (eqModeAttachment != nullptr)
            eqModeAttachment->setValueAsCompleteGesture (id == 10 ? 0.0f : 1.0f);
        applyEqMode();
        setViz (eqPage);
        return;
    }
    setViz (id - 1);
}

// The menu answers later, when the panel may be gone or the device changed. Hence the weak
// pointer, and the captured flag that lets an id mean what the menu showed.
void CapturedBlockPanel::showVizMenu (juce::Point<int> screenPosition)
{
    const bool toneOffered = deviceToneOffered();
    onfirst::show (vizMenu(), this, juce::PopupMenu::Options().withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 }),
                   [safe = juce::Component::SafePointer<CapturedBlockPanel> (this), toneOffered] (int id) {
                       if (safe != nullptr)
                           safe->vizMenuChosen (id, toneOffered);
                   });
}

//==============================================================================
void CapturedBlockPanel::openTheater()
{
    // Without a display (a headless host) there is nothing to open it on.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (theater != nullptr || display == nullptr)
        return;
    // The EQ page is not one of the factory pictures, so the whole-screen view shows TONE in its
    // place.
    const int shown = viz == eqPage ? (int) DeviceScope::tone : viz;
    theater = std::make_unique<ScopeTheater> (makePicture (shown), shown);
    theater->onClose = [safe = juce::Component::SafePointer<CapturedBlockPanel> (this)] {
        if (safe != nullptr)
            safe->closeTheater();
    };
    BlockFrame::resized(); // the panel's own pictures step aside

    // The window must be on the desktop before it can become the kiosk component. refreshCurves
    // comes last since it looks for the new picture inside theater.
    theater->setBounds (display->userArea);
    theater->addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    theater->setVisible (true);
    juce::Desktop::getInstance().setKioskModeComponent (theater.get(), false);
    theater->grabKeyboardFocus();
    refreshCurves();
}

// Undoes one level per call: first the whole-screen view, then the expanded picture. With both
// open it takes two calls; false means nothing was enlarged.
bool CapturedBlockPanel::closeEnlarged()
{
    if (theater != nullptr)
        closeTheater();
    else if (pictureExpanded)
        setPictureExpanded (false);
    else
        return false;
    return true;
}

// Kiosk mode is left before the component is destroyed, and only if this view still holds it. The
// order and the layout are renewed after the reset, because both test theater for null.
void CapturedBlockPanel::closeTheater()
{
    if (theater == nullptr)
        return;
    auto& desktop = juce::Desktop::getInstance();
    if (desktop.getKioskModeComponent() == theater.get())
        desktop.setKioskModeComponent (nullptr, true);
    theater.reset();
    refreshCurves();
    BlockFrame::resized();
}
} // namespace tonewell
