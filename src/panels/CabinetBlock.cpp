/*
 * Shows the cabinet stage of the processor and turns clicks, menus, steps and dropped files into
 * requests to it. The timer and the parameter attachments lead to refreshIrList, which rebuilds
 * label, sketch and wave picture when the selection changes, and to syncFromParameters, which
 * copies filter and trim values into the picture. Slots and arrows meet in selectSlot, where one
 * running index counts the featured presets first and the user's files after them. The state of a
 * built cabinet travels as text in the selection's from field, which for an imported file holds
 * its path instead, so code here decodes it before deciding which one it has. lastPick, trimMode
 * and trimMs keep choices that the processor's values alone cannot tell apart.
 */
#include "panels/CabinetBlock.h"

#include "cabinet/BassCatalog.h"
#include "cabinet/Cabinets.h"
#include "cabinet/Catalog.h"
#include "cabinet/IrFileCheck.h"
#include "cabinet/IrFileImport.h"
#include "cabinet/IrFolders.h"
#include "cabinet/IrLibrary.h"
#include "cabinet/Presets.h"
#include "constants/FactoryIrTable.h"
#include "editor/CachedFlag.h"
#include "editor/GuardRail.h"
#include "editor/ProcessorBindings.h"
#include "editor/UiText.h"
#include "panels/CabWindow.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour cabinetOrange { 0xffff8a3d };
const juce::Colour violet { 0xff9778ff };
const juce::Colour muted { 0xffa6a2bd };

// Each menu section owns a range of ids: featured from 500, factory from 600, user presets from
// 800, files from 1000 up. buildIrMenu caps the factory and user lists at 200 entries so that the
// ranges cannot overlap: the last user preset gets 800 + 199 = 999.
constexpr int irMenuFeatured = 500;
constexpr int irMenuFactory = 600;
constexpr int irMenuUserPreset = 800;
constexpr int irMenuFile = 1000;
constexpr int maxUserPresets = 200;

constexpr int trimOff = 1, trimManual = 7, trimInvert = 10;
constexpr double fixedTrims[] = { 25.0, 50.0, 100.0, 200.0, 500.0 }; // ids 2 to 6

juce::String utf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.c_str(), static_cast<int> (text.size()));
}

// Changes only the bytes a to z, so the bytes of a multi-byte UTF-8 character pass through
// untouched: "u87" becomes "U87".
juce::String upperAscii (const std::string& text)
{
    std::string out = text;
    for (auto& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char> (c - 'a' + 'A');
    return utf8 (out);
}

// A file's path below the folder with forward slashes, as the state stores it.
juce::String relativeTo (const juce::File& file, const juce::File& folder)
{
    return file.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
}

// Whether two paths name one file: letter case counts where the file system tells names
// apart by it (here a folder renamed in case alone is a new place, and "cab.wav" dropped
// beside "Cab.wav" is a new file).
bool samePath (const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase (b);
}

// "user:" and the key of the current user response, else "factory:" and the choice.
juce::String irIdOf (const ProcessorFace::CabIrSelection& selection)
{
    // refreshIrList puts this id in front of a "|" in irSignature, and syncFromParameters cuts it
    // out again at the first "|", so the comparison there relies on the id holding no such
    // character.
    return selection.userIr != nullptr ? "user:" + selection.userKey : "factory:" + juce::String (selection.factoryIndex);
}

// Counts the files in the whole subtree. A folder without any gives 0, which is how buildIrMenu
// leaves out empty folders.
int countIrFiles (const device::IrLibrary::Node& node)
{
    if (! node.isFolder)
        return 1;
    int n = 0;
    for (const auto& child : node.children)
        n += countIrFiles (child);
    return n;
}

// Submenus and section headers count as items here, separators do not; an empty menu gives false.
bool hasPlainItem (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            return true;
    return false;
}
} // namespace

CabinetBlock::CabinetBlock (ProcessorFace& owner)
    : BlockFrame ("Cab", 0), processor (owner)
{
    // 1 selects the bass set, 2 the guitar set. Folder names, preset lists and the factory
    // response lookup depend on it, so it is set before selectCatalog, featured or rescanUserIrs
    // is called.
    cabKind = processor.getProduct().bass() ? 1 : 2;
    sketch.kindIndex = -1;
    // The sketch lies over the wave picture with the same bounds. Buffering it lets the picture
    // below repaint for the moving spectra without drawing the cabinet anew; a change to the
    // sketch therefore needs its own repaint call.
    sketch.setBufferedToImage (true);
    // Lets mouse events through to the wave picture underneath, which handles the dragging and the
    // popup menu.
    sketch.setInterceptsMouseClicks (false, false);
    CabWindow::useOurLook();
    cabir::selectCatalog (cabKind);
    startTimerHz (30);
    attachPower (param ("cab_on"));

    // Asked of the tree directly and not through param, because this parameter may be missing.
    // mixRail then stays null, and layoutBody gives the bottom row to the filter switches.
    if (auto* mix = processor.getParameterTree().getParameter ("cab_mix"))
    {
        mixRail = std::make_unique<GuardRail> (*mix, nullptr, 0.0f, 100.0f, false);
        addAndMakeVisible (*mixRail);
        bass::asBassAmount (*mixRail, "MIX");
        mixRail->preferredWidth = 46;
        mixRail->valueText = [] (float v) { return juce::String (static_cast<int> (std::nearbyint (v))) + "%"; };
        mixRail->typingScale = 1.0f;
        mixRail->setTooltip ("MIX: WET/DRY");
        mixRail->onDragState = workspaceGesture (processor.getWorkspace());
        mixRail->onClick = [this] (juce::Point<int>) {
            if (onRightClick)
                onRightClick();
        };
    }

    irSelector.fontHeight = 16.0f;
    irSelector.tracking = 0.15f;
    irSelector.boxed = false;
    irSelector.fixedColour = cabinetOrange;
    irSelector.onClick = [this] { showIrMenu(); };
    addAndMakeVisible (irSelector);

    // A change of the factory choice keeps a fixed trim at its length in milliseconds, hence the
    // second argument; the timer's own refresh does not write the trim.
    irAttachment = std::make_unique<PolledAttachment> (param ("cab_ir"), [this] (float) { refreshIrList (false, true); }, nullptr);

    presetSlots.slotCount = static_cast<int> (featured().size());
    // currentEntry counts past the featured presets into the user's files, so a larger number
    // means that no slot of this row is lit. With 12 featured presets, entry 14 gives -1 here and
    // 2 in the user row.
    presetSlots.indexProvider = [this] {
        const int e = currentEntry();
        return e < static_cast<int> (featured().size()) ? e : -1;
    };
    // Sliding passes true as the second argument and leaves lastPick alone; a finished pick goes
    // through selectSlot, which records it and passes false.
    presetSlots.onSlide = [this] (int i) {
        if (i >= 0 && i < static_cast<int> (featured().size()))
            processor.requestCabSynth (featured()[static_cast<size_t> (i)].state, true);
    };
    presetSlots.onPick = [this] (int i) { selectSlot (i); };
    addAndMakeVisible (presetSlots);
    presetPrev.direction = -1;
    presetNext.direction = 1;
    for (auto* step : { &presetPrev, &presetNext })
    {
        step->onStep = [this] (int d) { stepGroup (false, d); };
        addAndMakeVisible (*step);
    }

    // The user row and its arrows start hidden; rescanUserIrs shows them once the folder holds
    // files.
    userSlots.slotCount = 0;
    userSlots.indexProvider = [this] {
        const int e = currentEntry() - static_cast<int> (featured().size());
        return e >= 0 ? e : -1;
    };
    userSlots.onPick = [this] (int i) { selectSlot (static_cast<int> (featured().size()) + i); };
    addChildComponent (userSlots);
    userPrev.direction = -1;
    userNext.direction = 1;
    for (auto* step : { &userPrev, &userNext })
    {
        step->onStep = [this] (int d) { stepGroup (true, d); };
        addChildComponent (*step);
    }

    rescanUserIrs();

    waveView.showFilters = true;
    waveView.shortInfo = true;
    waveView.accentColour = cabinetOrange.getARGB();
    waveView.waveColour = violet.getARGB();
    waveView.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    waveView.onHighPassHz = [this] (bool, float hz) { writeFromPicture (*hpfHzAttachment, hz); };
    waveView.onLowPassHz = [this] (bool, float hz) { writeFromPicture (*lpfHzAttachment, hz); };
    waveView.onTrim = [this] (float fraction) { writeFromPicture (*trimAttachment, fraction); };
    // Steps the slope choice by k and stops at the ends: from 3 a step up gives 4, and a further
    // one stays at 4. The current choice is read from the parameter, so steps made elsewhere count
    // too.
    auto slopeStep = [this] (const char* id, PolledAttachment* attachment, int k) {
        const int now = static_cast<int> (std::lround (plain (id)));
        writeFromPicture (*attachment, static_cast<float> (juce::jlimit (0, 4, now + k)));
    };
    // The attachment pointer is fetched when the handler runs. At this point in the constructor
    // the attachment does not exist yet, so it must not be captured by value.
    waveView.onHighPassSlope = [this, slopeStep] (int k) { slopeStep ("cab_hpf_slope", hpfSlopeAttachment.get(), k); };
    waveView.onLowPassSlope = [this, slopeStep] (int k) { slopeStep ("cab_lpf_slope", lpfSlopeAttachment.get(), k); };
    waveView.onPopupMenu = [this] { showTrimMenu(); };
    // The captured flag is read at each paint, so a change of the preference shows at the next
    // repaint without setting up this handler again.
    waveView.paintOverlay = [this, shown = prefs::cachedFlag (processor.getProduct())] (juce::Graphics& g, juce::Rectangle<float> area) {
        if (! *shown)
            return;
        // The floor of 8000 keeps the spectrum's frequency scale usable while the processor
        // reports a sample rate of zero.
        const double r = std::max (processor.getSampleRate(), 8000.0);
        // The cabinet's picture reads 0 dB at its top edge.
        paintSpectrum (g, inputAnalyser, area, juce::Colour (0xff7f93b5), 0.14f, 0.30f, r, true, 0.0f);
        paintSpectrum (g, outputAnalyser, area, cabinetOrange, 0.18f, 0.55f, r, true, 0.0f);
    };
    // A drag in the picture may hold several parameter gestures open; releasing the mouse closes
    // them all. The destructor takes this listener off again.
    pictureRelease.onRelease = [this] { endPictureGestures(); };
    waveView.addMouseListener (&pictureRelease, false);
    addAndMakeVisible (waveView);
    addAndMakeVisible (sketch);

    // These must exist before the switch loop below: its initial updates run syncFromParameters,
    // which can write the trim through waveView.onTrim and so through trimAttachment.
    hpfHzAttachment = follow ("cab_hpf_hz");
    lpfHzAttachment = follow ("cab_lpf_hz");
    trimAttachment = follow ("cab_trim");
    trimOnAttachment = follow ("cab_trim_on");
    hpfSlopeAttachment = follow ("cab_hpf_slope");
    lpfSlopeAttachment = follow ("cab_lpf_slope");

    trimCombo.textFor = [this] { return trimText(); };
    trimCombo.onClick = [this] { showTrimMenu(); };
    addChildComponent (trimCombo);

    const char* ids[] = { "cab_hpf_on", "cab_lpf_on", "cab_phase" };
    const char* names[] = { "HPF", "LPF", "" };
    for (size_t i = 0; i < switches.size(); ++i)
    {
        auto& pair = switches[i];
        pair.zone.colour = i == 1 ? violet : cabinetOrange;
        // The third pair, for the phase, stays hidden. It is there so that the trim menu can
        // toggle it and read its tick from it; layoutBody arranges only the first two.
        const bool shown = i != 2;
        addChildComponent (pair.zone);
        pair.zone.setVisible (shown);
        pair.label.setText (i == 2 ? juce::String (juce::CharPointer_UTF8 ("\xc3\x98")) : juce::String (names[i]), juce::dontSendNotification);
        pair.label.setFont (ui::font (12.0f));
        pair.label.setColour (juce::Label::textColourId, muted);
        pair.label.setJustificationType (juce::Justification::centredLeft);
        pair.label.setInterceptsMouseClicks (false, false);
        addChildComponent (pair.label);
        pair.label.setVisible (shown);
        auto* zone = &pair.zone;
        pair.attachment = std::make_unique<PolledAttachment> (
            param (ids[i]),
            [this, zone] (float v) {
                const bool on = v > 0.5f;
                // A state the zone already shows goes no further, which keeps onChange, itself a
                // write to the parameter, from running again for the same value.
                if (on != zone->on)
                {
                    zone->on = on;
                    zone->repaint();
                    if (zone->onChange)
                        zone->onChange (on);
                }
                syncFromParameters();
            },
            nullptr);
        auto* attachment = pair.attachment.get();
        pair.zone.onChange = [attachment] (bool on) { attachment->setValueAsCompleteGesture (on ? 1.0f : 0.0f); };
        // Sent after onChange is set, and it also runs syncFromParameters for the first time.
        pair.attachment->sendInitialUpdate();
    }

    // Forced, so that the first label and picture are built whatever irSignature holds, and
    // without keeping a trim length: opening the block must not change the trim parameter here.
    refreshIrList (true, false);
    syncFromParameters();
}

CabinetBlock::~CabinetBlock()
{
    // The order matters: the timer stops first, the listener goes while the picture still exists,
    // and open gestures are ended before the attachments that openGestures points to are
    // destroyed. The attachments are reset here so that no parameter callback can reach the block
    // during the destruction of its members.
    stopTimer();
    waveView.removeMouseListener (&pictureRelease);
    endPictureGestures();
    irAttachment.reset();
    hpfHzAttachment.reset();
    lpfHzAttachment.reset();
    trimAttachment.reset();
    trimOnAttachment.reset();
    hpfSlopeAttachment.reset();
    lpfSlopeAttachment.reset();
    for (auto& pair : switches)
        pair.attachment.reset();
}

juce::RangedAudioParameter& CabinetBlock::param (const char* id) const
{
    // The id must be one the tree holds; the assertion checks this in debug builds only. A
    // parameter that may be missing has to be looked up in the tree, as cab_mix is.
    auto* p = processor.getParameterTree().getParameter (id);
    jassert (p != nullptr);
    return *p;
}

float CabinetBlock::plain (const char* id) const
{
    // Returns the value in the parameter's own units, such as Hz for cab_hpf_hz, where getValue
    // alone gives the normalised 0 to 1.
    auto& p = param (id);
    return p.convertFrom0to1 (p.getValue());
}

std::unique_ptr<PolledAttachment> CabinetBlock::follow (const char* id)
{
    // The value handed to the callback is ignored, since syncFromParameters reads the whole set of
    // filter and trim parameters afresh.
    return std::make_unique<PolledAttachment> (param (id), [this] (float) { syncFromParameters(); }, nullptr);
}

bool CabinetBlock::fileGone (const juce::String& from) const
{
    // Expects a path below the IR folder. Callers first rule out a built cabinet, whose from field
    // is state text and names no file. An empty path counts as not gone.
    return from.isNotEmpty() && ! userIrFolder().getChildFile (from).existsAsFile();
}

void CabinetBlock::writeFromPicture (PolledAttachment& attachment, float value)
{
    // Outside a drag the write is a gesture of its own. During a drag the first write to a
    // parameter opens a gesture and later ones join it, so the host sees one continuous change per
    // parameter; endPictureGestures closes them on release.
    if (waveView.dragMode == 0)
    {
        attachment.setValueAsCompleteGesture (value);
        return;
    }
    // Looks the attachment up first, because a second beginGesture for the same drag would leave
    // begin and end calls unbalanced.
    if (std::find (openGestures.begin(), openGestures.end(), &attachment) == openGestures.end())
    {
        attachment.beginGesture();
        openGestures.push_back (&attachment);
    }
    attachment.setValueAsPartOfGesture (value);
}

void CabinetBlock::endPictureGestures()
{
    // Clearing the list afterwards makes a second call harmless, as when the destructor follows a
    // normal release.
    for (auto* attachment : openGestures)
        attachment->endGesture();
    openGestures.clear();
}

const cabir::PresetList& CabinetBlock::featured() const
{
    return cabir::Presets::top12 (cabKind);
}

juce::File CabinetBlock::userIrFolder() const
{
    return device::userFolder (cabKind == 1 ? "Bass IRs" : "IRs");
}

cabir::PresetList CabinetBlock::userPresetsForLabel() const
{
    // Folder presets go in front of the builder's own. findPreset takes the first match, so unless
    // lastPick decides otherwise, a state found in both is named after the one from the folder.
    // The builder menu lists only the second group.
    const auto folder = device::userFolder (cabKind == 1 ? "Bass Cabinets" : "Guitar Cabinets");
    auto list = cabir::Presets::scanFolder (cabKind, folder.getFullPathName().toStdString());
    auto builder = cabir::Presets::user (cabKind);
    list.insert (list.end(), builder.begin(), builder.end());
    return list;
}

// ---------------------------------------------------------------------------------------
// Following the processor

void CabinetBlock::refreshIrList (bool force, bool keepTrimLength)
{
    // The timer calls this at 30 Hz, so it returns early while the signature is unchanged.
    // Otherwise it rebuilds label, lit slots, sketch and wave picture in turn and then brings trim
    // and layout in line. force is for changes the signature cannot show, such as a deleted file.
    const auto selection = processor.currentCabIr();
    const bool user = selection.userIr != nullptr;
    const int n = selection.factoryIndex;
    const juce::String id = irIdOf (selection);
    // The name is part of the signature so that a new name under the same key refreshes the label
    // as well.
    const juce::String signature = id + "|" + selection.name;
    if (! force && signature == irSignature)
        return;
    irSignature = signature;

    cabir::DecodedState decoded;
    // from is either the text of a cabinet state or a file's path. decoded.read tells which, and
    // the label, the sketch and the file check below all depend on it.
    if (user)
        decoded = cabir::State::fromText (selection.from.toStdString());
    irFileGone = user && ! decoded.read && fileGone (selection.from);

    juce::String label;
    // The bass set has no titles here, and in the guitar set choices above 30 or past the table's
    // end have none either: 30 still looks up its title if the table reaches that far, 31 reads
    // "NO IR".
    if (! user)
        label = (cabKind == 1 || n > 30 || n >= factoryIrCount) ? juce::String ("NO IR") : juce::String (factoryIrTable[static_cast<size_t> (n)].title);
    else if (! decoded.read)
        label = irFileGone ? selection.name + " - FILE GONE" : selection.name;
    else
    {
        const auto userPresets = userPresetsForLabel();
        const auto pick = findPreset (decoded.state, userPresets);
        // Turns the pick's list number into a list: 1 featured, 2 factory, 3 the user's. With no
        // match, or with a match whose name is empty, the label falls back to a description of the
        // cabinet.
        const cabir::PresetList* list = pick.list == 1 ? &featured() : pick.list == 2 ? &cabir::Presets::factory (cabKind) : pick.list == 3 ? &userPresets : nullptr;
        if (list != nullptr && pick.index >= 0 && pick.index < static_cast<int> (list->size()))
            label = utf8 ((*list)[static_cast<size_t> (pick.index)].name);
        if (label.isEmpty())
            label = describeCabinet (decoded.state);
    }

    updateLitSlots();

    irLabel = label;
    // The selector holds just the current label as its one item; the choices come from showIrMenu,
    // built when it is clicked.
    irSelector.items = { { label, 0, false } };
    irSelector.selected = 0;
    irSelector.repaint();

    // Only a built cabinet can be drawn. For factory responses and files the index is -1 and the
    // setup goes back to its defaults, so nothing of the previous cabinet stays behind.
    sketch.kindIndex = decoded.read ? indexOfBox (decoded.state.box) : -1;
    sketch.setup = decoded.read ? cabir::CabPicker::Setup::of (decoded.state) : cabir::CabPicker::Setup {};
    sketch.repaint();

    if (user)
        waveView.loadIr (selection.userIr->getData(), selection.userIr->getSize());
    else
    {
        const auto& entry = device::Cabinets::forSet (productName (processor.getProduct()), cabKind == 1, n);
        waveView.loadIr (entry.data, static_cast<size_t> (std::max (entry.size, 0)));
    }

    // Read after loadIr, since it has to be the length of the new response.
    const double length = waveView.lengthMs;
    // cab_trim stores a fraction of the response, so a fixed trim must be worked out again for a
    // new length. 100 ms is 0.25 of a 400 ms response; for one of 50 ms the quotient 2.0 is
    // limited to 1.0.
    if (keepTrimLength && trimMode == 1 && length > 0.0)
        trimAttachment->setValueAsCompleteGesture (static_cast<float> (juce::jlimit (0.001, 1.0, trimMs / length)));

    syncFromParameters();
    // The selector's width depends on the label and the sketch's free space on the picture's info
    // text, and both may just have changed.
    resized();
}

void CabinetBlock::updateLitSlots()
{
    for (auto* row : { &presetSlots, &userSlots })
    {
        // A row being dragged shows its own slot until the drag ends; writing the provider's
        // answer now would make the lit slot jump back.
        if (row->dragIndex != -1 || ! row->indexProvider)
            continue;
        const int lit = row->indexProvider();
        if (lit != row->shownIndex)
        {
            row->shownIndex = lit;
            row->repaint();
        }
    }
}

CabinetBlock::Pick CabinetBlock::findPreset (const cabir::State& state, const cabir::PresetList& userPresets) const
{
    // Several presets may hold equal states, so the last pick is tried first; without that,
    // choosing the second of two equals would show the name of the first. After it come the
    // featured, the factory and the user's presets, and the first match counts. A last pick whose
    // state no longer fits is passed over.
    const auto& top = featured();
    const auto& all = cabir::Presets::factory (cabKind);
    auto inside = [] (const cabir::PresetList& list, int i) { return i >= 0 && i < static_cast<int> (list.size()); };
    if (lastPick.list == 1 && inside (top, lastPick.index) && top[static_cast<size_t> (lastPick.index)].state == state)
        return lastPick;
    if (lastPick.list == 2 && inside (all, lastPick.index) && all[static_cast<size_t> (lastPick.index)].state == state)
        return lastPick;
    // A user preset is recognised by its file and not by its index, because the list is read anew
    // and may have shifted. The returned index belongs to the list passed in.
    if (lastPick.list == 3)
        for (size_t i = 0; i < userPresets.size(); ++i)
            if (utf8 (userPresets[i].file) == lastPick.file && userPresets[i].state == state)
                return { 3, static_cast<int> (i), lastPick.file };
    for (size_t i = 0; i < top.size(); ++i)
        if (top[i].state == state)
            return { 1, static_cast<int> (i), {} };
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].state == state)
            return { 2, static_cast<int> (i), {} };
    for (size_t i = 0; i < userPresets.size(); ++i)
        if (userPresets[i].state == state)
            return { 3, static_cast<int> (i), utf8 (userPresets[i].file) };
    return {};
}

int CabinetBlock::indexOfBox (const std::string& key)
{
    const auto& kinds = cabir::currentCatalog().kinds;
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].key == key)
            return static_cast<int> (i);
    return -1;
}

juce::String CabinetBlock::micLabel (int kindIndex, const cabir::State::Mic& mic)
{
    // The microphone's own model comes first, then the one that belongs to the cabinet kind. With
    // no model and an unknown kind the label is empty.
    if (! mic.model.empty())
        return upperAscii (mic.model);
    const auto& kinds = cabir::currentCatalog().kinds;
    if (kindIndex >= 0 && kindIndex < static_cast<int> (kinds.size()))
        return upperAscii (kinds[static_cast<size_t> (kindIndex)].mic);
    return {};
}

juce::String CabinetBlock::describeCabinet (const cabir::State& state)
{
    // Names only what departs from the cabinet kind's own build. Four drivers of radius 0.13 with
    // an open back on a kind that is not open, and one microphone of model "u87", read "4x12 OPEN"
    // and, after the dot, "U87". An unknown box is given by its key.
    const auto& catalogue = cabir::currentCatalog();
    const int k = indexOfBox (state.box);
    juce::String text;
    if (k < 0)
        text = utf8 (state.box);
    else
    {
        const auto& kind = catalogue.kinds[static_cast<size_t> (k)];
        const float r = kind.coneRadius;
        // The comparisons are strict, so a radius of exactly 0.12f counts as 10 inches, and 0.07f
        // or less as 6.
        const int inches = r > 0.15f ? 15 : r > 0.12f ? 12 : r > 0.095f ? 10 : r > 0.07f ? 8 : 6;
        text << static_cast<int> (kind.drivers.size()) << "x" << inches;
        static const char* backs[] = { "CLOSED", "PORTED", "OPEN", "HALF" };
        // A back of -1 is the kind's own and adds no word, nor does an explicit choice equal to
        // the kind's group.
        if (state.back >= 0 && state.back <= 3 && state.back != cabir::BassCatalog::groupOf (kind))
            text << " " << backs[state.back];
        const auto& voicings = catalogue.voicings;
        const auto at = std::find (voicings.begin(), voicings.end(), state.speaker);
        const auto own = std::find (voicings.begin(), voicings.end(), kind.voicing);
        // A voicing the catalogue does not know adds no word. The label list is indexed by the
        // voicing's position and may be the shorter one, hence the size check below.
        if (at != voicings.end() && at != own)
        {
            const auto v = static_cast<size_t> (at - voicings.begin());
            if (v < catalogue.voicingLabels.size())
                text << " " << upperAscii (catalogue.voicingLabels[v]);
        }
        if (state.wall)
            text << " WALL";
        if (! state.cone.empty())
            text << " " << upperAscii (state.cone);
        // The catalogues hold no room list, so no room word is added.
    }
    text << " " << juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) << " ";
    if (state.micA.on)
        text << micLabel (k, state.micA);
    if (state.micA.on && state.micB.on)
        text << "+";
    if (state.micB.on)
        text << micLabel (k, state.micB);
    return text;
}

void CabinetBlock::rescanUserIrs()
{
    // Called about every three seconds by the timer and before each menu or step, so it stops
    // early when the folder is unchanged. Slot numbers and currentEntry index userIrFiles, which
    // makes this the one place that replaces it.
    const auto files = device::IrLibrary::scan (userIrFolder());
    std::vector<juce::String> list;
    list.reserve (static_cast<size_t> (files.size()));
    for (const auto& f : files)
        list.push_back (f.getFullPathName());

    // The sizes are compared first because this form of std::equal reads as many entries from the
    // second list as the first one has.
    const bool same = list.size() == userIrFiles.size()
                      && std::equal (list.begin(), list.end(), userIrFiles.begin(), samePath);
    if (same)
        return;
    userIrFiles = std::move (list);
    // The current file may have been renamed, moved or trashed; it keeps playing from
    // memory, and the label says that its file is gone.
    const auto selection = processor.currentCabIr();
    const bool gone = selection.userIr != nullptr && ! cabir::State::fromText (selection.from.toStdString()).read && fileGone (selection.from);
    // Forced, since a vanished file changes neither the key nor the name in the signature. The
    // same applies when the file comes back.
    if (gone != irFileGone)
        refreshIrList (true, false);
    userSlots.slotCount = static_cast<int> (userIrFiles.size());
    // The provider searches userIrFiles, so it may be asked only after the new list is in place.
    // During a drag the row's own index is kept.
    if (userSlots.dragIndex == -1 && userSlots.indexProvider)
        userSlots.shownIndex = userSlots.indexProvider();
    userSlots.repaint();
    const bool shown = ! userIrFiles.empty();
    // The row takes height from the wave picture, so showing or hiding it needs a new layout.
    if (shown != userSlots.isVisible())
    {
        for (juce::Component* c : { static_cast<juce::Component*> (&userSlots), static_cast<juce::Component*> (&userPrev), static_cast<juce::Component*> (&userNext) })
            c->setVisible (shown);
        resized();
    }
}

void CabinetBlock::selectSlot (int n)
{
    // n is the running index: with 12 featured presets, 3 is a featured preset and 14 the user's
    // file number 2, counted from zero. Negative numbers and those past the last file do nothing.
    if (n < 0)
        return;
    const int count = static_cast<int> (featured().size());
    if (n < count)
    {
        // Set before the refresh below, because findPreset consults it to name the right one among
        // equal states.
        lastPick = { 1, n, {} };
        processor.requestCabSynth (featured()[static_cast<size_t> (n)].state, false);
        // Forced, because another preset with an equal state needs a new label even if the
        // signature stays the same.
        refreshIrList (true, false);
        return;
    }
    const int u = n - count;
    if (u >= static_cast<int> (userIrFiles.size()))
        return;
    // A file that cannot be used leaves the current cabinet playing; the user hears why.
    if (! processor.importUserIr (userIrFiles[static_cast<size_t> (u)]))
        tellRefused ({ processor.getIrImportProblem() });
    // Keeps a fixed trim in milliseconds, as the new file may differ in length. After a refused
    // import the signature is unchanged and this returns at once.
    refreshIrList (false, true);
}

int CabinetBlock::currentEntry() const
{
    // Gives the running index that selectSlot takes, or -1 for a factory response, a built cabinet
    // without a featured slot and a file that is not in the list.
    const auto selection = processor.currentCabIr();
    if (selection.userIr == nullptr)
        return -1;
    const auto decoded = cabir::State::fromText (selection.from.toStdString());
    if (decoded.read)
    {
        // An empty user list is enough here and spares reading the preset folders for a mere slot
        // number. A state last picked from the builder's factory menu is found in that list first,
        // so it lights no featured slot even if an equal one exists.
        const auto pick = findPreset (decoded.state, {});
        return pick.list == 1 ? pick.index : -1;
    }
    // relativeTo yields forward slashes, so the stored path is brought to the same form before
    // comparing.
    const auto from = selection.from.replaceCharacter ('\\', '/');
    const auto folder = userIrFolder();
    for (size_t j = 0; j < userIrFiles.size(); ++j)
        if (relativeTo (juce::File (userIrFiles[j]), folder) == from)
            return static_cast<int> (featured().size() + j);
    return -1;
}

// ---------------------------------------------------------------------------------------
// Stepping

void CabinetBlock::stepGroup (bool user, int d)
{
    // Comes first so that count and the current entry refer to the same, fresh list.
    rescanUserIrs();
    const int n = static_cast<int> (featured().size());
    const int count = user ? static_cast<int> (userIrFiles.size()) : n;
    const int offset = user ? n : 0;
    if (count == 0)
        return;
    const int k = currentEntry() - offset;
    // From outside the group a step back enters at the last entry and a step forward at the first.
    // Inside it wraps: with 5 entries, -1 from entry 0 gives (5 + -1 % 5) % 5 = 4. The added count
    // is needed because % keeps the sign of a negative number.
    const int target = (k < 0 || k >= count) ? (d <= 0 ? count - 1 : 0) : (count + (d + k) % count) % count;
    selectSlot (offset + target);
}

void CabinetBlock::stepPreset (int delta)
{
    const int n = static_cast<int> (featured().size());
    // Read before the rescan: if the current file has just been deleted, the old list still places
    // it among the user's files, and the step stays in that group instead of going over to the
    // presets.
    const int c0 = currentEntry();
    rescanUserIrs();
    stepGroup (c0 >= n, delta);
}

// ---------------------------------------------------------------------------------------
// Trim

void CabinetBlock::syncFromParameters()
{
    // Copies parameters into the picture, works out the trim mode and then the visible span. It
    // also runs from within parameter writes made here, so the steps below rely on which fields
    // already hold new values and which still hold the old ones.
    waveView.hpfOn = plain ("cab_hpf_on") > 0.5f;
    waveView.hpfHz = plain ("cab_hpf_hz");
    waveView.hpfMin = 0.0f;
    waveView.hpfMax = 1000.0f;
    waveView.lpfOn = plain ("cab_lpf_on") > 0.5f;
    waveView.lpfHz = plain ("cab_lpf_hz");
    waveView.lpfMin = 1200.0f;
    waveView.lpfMax = 20000.0f;
    static constexpr int slopes[] = { 6, 12, 18, 24, 48 };
    // The parameter is a choice from 0 to 4 and the picture wants the slope itself: 1 gives 12, 4
    // gives 48.
    waveView.hpfSlope = slopes[juce::jlimit (0, 4, static_cast<int> (std::lround (plain ("cab_hpf_slope"))))];
    waveView.lpfSlope = slopes[juce::jlimit (0, 4, static_cast<int> (std::lround (plain ("cab_lpf_slope"))))];

    const double length = waveView.lengthMs;
    const double minimum = waveView.minTrimFraction();
    const float trim = plain ("cab_trim");
    const bool trimOn = plain ("cab_trim_on") > 0.5f;
    waveView.trimFraction = static_cast<float> (juce::jlimit (minimum, 1.0, static_cast<double> (trim)));

    // handleTrimResult writes several parameters in turn, and each write may lead back here.
    // Without this guard the trim value, written while the switch is still off, would reset
    // trimMode to 0 halfway through.
    if (! trimBusy)
    {
        // The last condition holds back the conversion while the processor already has another
        // response but the picture has not loaded it: the fraction would be multiplied by the
        // wrong length. Manual mode is kept until trimming is switched off or a fixed length is
        // chosen.
        if (! trimOn)
            trimMode = 0;
        else if (length > 0.0 && trimMode != 2 && irSignature.upToFirstOccurrenceOf ("|", false, false) == irIdOf (processor.currentCabIr()))
        {
            double t = trim * length;
            // Comparing with the length-limited value preserves the chosen trim across short
            // responses. With trimMs at 100 and a 50 ms response, t is 50 and so is the limited
            // value, so trimMs stays 100 and applies again to a longer response.
            if (trimMode != 1 || std::abs (t - std::min (length, trimMs)) >= 1.0)
            {
                // Snaps to a fixed length within 1 ms, so 99.4 becomes 100. The trim menu ticks
                // its entry by comparing with these exact values.
                for (double snap : fixedTrims)
                    if (std::abs (t - snap) <= 1.0)
                        t = snap;
                trimMode = 1;
                trimMs = t;
            }
        }
    }

    if (length > 0.0)
    {
        // When trimming is switched on, the view zooms to twice the trimmed length: 0.25 of 400 ms
        // shows 200 ms. A span that reaches the full length is stored as 0, which stands for the
        // whole response.
        if (trimOn && ! trimWasOn && ! trimBusy)
        {
            double target = waveView.trimFraction * length * 2.0;
            target = juce::jlimit (20.0, length, target);
            waveView.targetMs = target >= length ? 0.0 : target;
        }
        waveView.moveSpanTo (waveView.targetMs);
        // Updated only when a response is loaded, so a switch-on that came before it still sets
        // the span once there is a length.
        trimWasOn = trimOn;
    }

    // waveView.trimOn still holds the previous state here because it is assigned further down, so
    // this runs only at the moment of switching on. A trim end beyond the visible span is pulled
    // back to it: with 100 of 400 ms in view, 0.6 becomes 0.25 and is written to the parameter.
    if (trimOn && ! waveView.trimOn && waveView.targetMs > 0.0 && length > 0.0)
    {
        const double f = std::min (waveView.targetMs, length) / length;
        if (waveView.trimFraction > f + 0.0001)
        {
            waveView.trimFraction = static_cast<float> (juce::jlimit (minimum, 1.0, f));
            if (waveView.onTrim)
                waveView.onTrim (waveView.trimFraction);
        }
    }
    waveView.trimOn = trimOn;
    waveView.trimManual = trimMode == 2;
    waveView.setMouseCursor (trimMode == 2 || waveView.showFilters ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    waveView.repaint();
    trimCombo.repaint();
}

juce::String CabinetBlock::trimText() const
{
    if (trimMode == 2)
        return "TRIM MAN";
    // Shows the chosen length even when the current response is shorter.
    if (trimMode == 1)
        return "TRIM " + juce::String (static_cast<int> (std::lround (trimMs)));
    return "TRIM OFF";
}

juce::PopupMenu CabinetBlock::buildTrimMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("TRIM");
    menu.addItem (trimOff, "OFF", true, trimMode == 0);
    menu.addItem (trimManual, "MANUAL", true, trimMode == 2);
    menu.addSeparator();
    static const char* names[] = { "25 MS", "50 MS - DRY", "100 MS", "200 MS - WET", "500 MS" };
    // A fixed length is offered only if it lies below nine tenths of the response: at 120 ms the
    // limit is 108, so 100 is enabled and 200 is not.
    for (int i = 0; i < 5; ++i)
        menu.addItem (2 + i, names[i], 0.9 * waveView.lengthMs > fixedTrims[i],
                      trimMode == 1 && juce::approximatelyEqual (trimMs, fixedTrims[i]));
    menu.addSeparator();
    menu.addItem (trimInvert, juce::String (juce::CharPointer_UTF8 ("\xc3\x98 INVERT PHASE")), true, switches[2].zone.on);
    return menu;
}

void CabinetBlock::showTrimMenu()
{
    const auto at = juce::Desktop::getMousePosition();
    // The menu answers later, when the block may already be gone; the safe pointer is then null
    // and the answer is dropped.
    juce::Component::SafePointer<CabinetBlock> self (this);
    onfirst::show (buildTrimMenu(), this, juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 0, 0 }), [self] (int r) {
        if (self != nullptr)
            self->handleTrimResult (r);
    });
}

void CabinetBlock::applySpan()
{
    const double length = waveView.lengthMs;
    if (length <= 0.0)
        return;
    // Aims for twice the trimmed length, at least 20 ms. A result that reaches the response's
    // length becomes 0 for the full view, so a 15 ms response is shown whole.
    const double t = 2.0 * waveView.trimFraction * length;
    double target = t < 20.0 ? 20.0 : std::min (t, length);
    if (target >= length)
        target = 0.0;
    waveView.moveSpanTo (target);
}

void CabinetBlock::handleTrimResult (int r)
{
    // Zero means the menu was closed without a choice.
    if (r <= 0)
        return;
    if (r == trimInvert)
    {
        // Goes through the hidden phase switch, whose change handler writes the parameter.
        switches[2].zone.toggle();
        return;
    }
    // The earlier value is put back at the end, so that the guard outlasts a call made while it
    // was already set.
    const bool wasBusy = trimBusy;
    trimBusy = true;
    const double length = waveView.lengthMs;
    if (r == trimManual)
    {
        trimMode = 2;
        if (length > 0.0)
            applySpan();
        // The mode and span are set before this write, since switching the parameter on can run
        // syncFromParameters at once.
        trimOnAttachment->setValueAsCompleteGesture (1.0f);
    }
    else if (r == trimOff)
    {
        trimMode = 0;
        waveView.setZoom (0.0);
        trimOnAttachment->setValueAsCompleteGesture (0.0f);
    }
    else if (r >= 2 && r <= 6)
    {
        trimMode = 1;
        // Ids 2 to 6 follow the table's order, so 3 picks 50 ms.
        trimMs = fixedTrims[r - 2];
        if (length > 0.0)
        {
            // The length is written before trimming is switched on, so it does not start with the
            // old value. 50 ms of a 400 ms response is written as 0.125.
            trimAttachment->setValueAsCompleteGesture (static_cast<float> (juce::jlimit (0.001, 1.0, trimMs / length)));
            applySpan();
        }
        trimOnAttachment->setValueAsCompleteGesture (1.0f);
    }
    // Runs while the guard is still set: the picture takes over the new values, and trimWasOn is
    // updated, without the mode being worked out again or the span set a second time.
    syncFromParameters();
    trimBusy = wasBusy;
}

// ---------------------------------------------------------------------------------------
// IR menu

CabinetBlock::IrMenu CabinetBlock::buildIrMenu()
{
    rescanUserIrs();
    IrMenu result;
    // Shared, because the menu's answer arrives after this function and its caller have returned.
    // The item ids are positions in these two lists, so the answer must be read against the same
    // lists.
    result.files = std::make_shared<std::vector<juce::File>>();
    result.userPresets = std::make_shared<cabir::PresetList> (cabir::Presets::user (cabKind));
    if (result.userPresets->size() > static_cast<size_t> (maxUserPresets))
        result.userPresets->resize (static_cast<size_t> (maxUserPresets));

    const auto selection = processor.currentCabIr();
    const bool userCurrent = selection.userIr != nullptr;
    int tickedFeatured = -1;
    if (userCurrent)
        if (const auto decoded = cabir::State::fromText (selection.from.toStdString()); decoded.read)
            for (size_t j = 0; j < featured().size(); ++j)
                if (featured()[j].state == decoded.state)
                {
                    tickedFeatured = static_cast<int> (j);
                    break;
                }

    auto& menu = result.menu;
    auto item = [] (int id, const juce::String& text, bool ticked) {
        juce::PopupMenu::Item i (text);
        i.itemID = id;
        i.colour = cabinetOrange;
        i.isTicked = ticked;
        return i;
    };
    for (size_t j = 0; j < featured().size(); ++j)
        menu.addItem (item (irMenuFeatured + static_cast<int> (j), utf8 (featured()[j].name), static_cast<int> (j) == tickedFeatured));

    juce::PopupMenu builder;
    const auto& all = cabir::Presets::factory (cabKind);
    std::vector<size_t> styled;
    // Collects positions in the factory list and sorts those, not the presets. Each id can then be
    // 600 plus the original position, which handleIrMenuResult uses directly. The limit of 200
    // keeps the ids below the user presets' range.
    for (size_t i = 0; i < all.size() && i < 200; ++i)
        if (all[i].style != "Typical")
            styled.push_back (i);
    std::stable_sort (styled.begin(), styled.end(), [&all] (size_t a, size_t b) {
        return all[a].style != all[b].style ? all[a].style < all[b].style : all[a].name < all[b].name;
    });
    juce::PopupMenu group;
    std::string style;
    // Adds the finished group under its style and starts an empty one. The first call finds no
    // items and adds nothing; the call after the loop adds the last group.
    auto flush = [&] {
        if (hasPlainItem (group))
            builder.addSubMenu (utf8 (style).toUpperCase(), group);
        group = {};
    };
    for (auto i : styled)
    {
        if (all[i].style != style)
        {
            flush();
            style = all[i].style;
        }
        group.addItem (item (irMenuFactory + static_cast<int> (i), utf8 (all[i].name), false));
    }
    flush();

    if (! result.userPresets->empty())
    {
        builder.addSeparator();
        builder.addSectionHeader ("MY PRESETS");
        for (size_t j = 0; j < result.userPresets->size(); ++j)
            builder.addItem (item (irMenuUserPreset + static_cast<int> (j), utf8 ((*result.userPresets)[j].name), false));
    }
    if (hasPlainItem (builder))
    {
        menu.addSeparator();
        menu.addSubMenu ("BUILDER", builder);
    }

    const auto root = userIrFolder();
    const device::IrLibrary::Node tree (root);
    if (countIrFiles (tree) > 0)
    {
        if (hasPlainItem (menu))
            menu.addSeparator();
        auto files = result.files;
        const auto from = selection.from;
        std::function<bool (juce::PopupMenu&, const device::IrLibrary::Node&)> fill;
        // Fills one menu level and returns whether the current file is at or below it, so that the
        // folders on the way to that file are ticked as well. The lambda refers to locals, which
        // is fine because it runs only inside this function.
        fill = [&] (juce::PopupMenu& m, const device::IrLibrary::Node& node) {
            bool any = false;
            for (const auto& c : node.children)
            {
                if (! c.isFolder)
                {
                    const bool ticked = userCurrent && relativeTo (c.path, root) == from;
                    files->push_back (c.path);
                    // The file is already in the list at this point, so the first one gets 1000 -
                    // 1 + 1 = 1000 and is found again at position 0.
                    m.addItem (item (irMenuFile - 1 + static_cast<int> (files->size()), c.path.getFileNameWithoutExtension(), ticked));
                    any = any || ticked;
                }
                else if (countIrFiles (c) > 0)
                {
                    juce::PopupMenu sub;
                    const bool below = fill (sub, c);
                    m.addSubMenu (c.path.getFileName(), sub, true, nullptr, below);
                    any = any || below;
                }
            }
            return any;
        };
        fill (menu, tree);
    }
    return result;
}

void CabinetBlock::showIrMenu()
{
    auto built = buildIrMenu();
    juce::Component::SafePointer<CabinetBlock> self (this);
    onfirst::show (built.menu, this, juce::PopupMenu::Options().withTargetComponent (&irSelector),
                   [self, files = built.files, presets = built.userPresets] (int r) {
                       if (self != nullptr)
                           self->handleIrMenuResult (r, *files, *presets);
                   });
}

void CabinetBlock::handleIrMenuResult (int r, const std::vector<juce::File>& files, const cabir::PresetList& userPresets)
{
    if (r <= 0)
        return;
    // The file range is open at its upper end and is therefore tested first; the last branch then
    // needs no upper limit.
    if (r >= irMenuFile)
    {
        const auto i = static_cast<size_t> (r - irMenuFile);
        if (i < files.size() && ! processor.importUserIr (files[i].getFullPathName()))
            tellRefused ({ processor.getIrImportProblem() });
        refreshIrList (false, true);
    }
    else if (r >= irMenuFeatured && r < irMenuFactory)
        selectSlot (r - irMenuFeatured);
    else if (r >= irMenuFactory && r < irMenuUserPreset)
    {
        const auto& all = cabir::Presets::factory (cabKind);
        const auto i = static_cast<size_t> (r - irMenuFactory);
        if (i >= all.size())
            return;
        lastPick = { 2, static_cast<int> (i), {} };
        processor.requestCabSynth (all[i].state, false);
        refreshIrList (true, false);
    }
    else if (r >= irMenuUserPreset)
    {
        const auto a = static_cast<size_t> (r - irMenuUserPreset);
        if (a >= userPresets.size())
            return;
        // The index stays -1 because this list is not the one the label is looked up in;
        // findPreset goes by the file name.
        lastPick = { 3, -1, utf8 (userPresets[a].file) };
        processor.requestCabSynth (userPresets[a].state, false);
        refreshIrList (true, false);
    }
}

// ---------------------------------------------------------------------------------------
// Dropped files

bool CabinetBlock::isImportable (const juce::File& file)
{
    return IrFileImport::isImportable (file);
}

void CabinetBlock::tellRefused (const juce::StringArray& notes)
{
    // Callers may pass an empty list, as importDropped does when nothing went wrong. With no
    // handler set, a message box opens without blocking the caller.
    if (notes.isEmpty())
        return;
    if (onRefused)
    {
        onRefused (notes);
        return;
    }
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Impulse responses", notes.joinIntoString ("\n"));
}

void CabinetBlock::importDropped (const juce::StringArray& paths)
{
    const auto folder = userIrFolder();
    // Taken before anything is copied: the difference from a later scan is what this drop added,
    // for the removal as well as for the selection below.
    juce::StringArray before;
    for (const auto& f : device::IrLibrary::scan (folder))
        before.add (f.getFullPathName());

    juce::StringArray notes;
    int count = 0;
    for (const auto& path : paths)
    {
        const juce::File item (path);
        if (! isImportable (item))
        {
            notes.add ("\"" + item.getFileName() + "\" was not imported: only wav, aif or aiff files, folders and zip archives hold impulse responses.");
            continue;
        }
        const int written = IrFileImport::importIrs (item, folder);
        if (written == 0)
            notes.add ("\"" + item.getFileName() + "\" was not imported: " + (item.isDirectory() || item.hasFileExtension ("zip")
                           ? juce::String ("it holds no wav, aif or aiff file that could be copied (an archive entry that unpacks to more than 64 MB is refused).")
                           : juce::String ("it could not be copied into the IR folder.")));
        count += written;
    }

    if (count > 0)
    {
        // A copy that cannot serve as an impulse response is taken back out again: only
        // files this drop wrote are ever removed.
        for (const auto& f : device::IrLibrary::scan (folder))
        {
            if (before.contains (f.getFullPathName())) // exact: a file the user had is never touched
                continue;
            juce::String problem;
            // The size is checked before loading, so an oversized file is not read into memory.
            if (f.getSize() > static_cast<juce::int64> (IrFileCheck::maxBytes))
                problem = "it is larger than 8 MB, too large for an impulse response.";
            else
            {
                juce::MemoryBlock bytes;
                problem = f.loadFileAsData (bytes) ? IrFileCheck::problemWith (bytes.getData(), bytes.getSize()) : juce::String ("it could not be read.");
            }
            if (problem.isNotEmpty())
            {
                notes.add ("\"" + f.getFileName() + "\" was not imported: " + problem);
                f.deleteFile();
                // Every folder below the IR folder that holds a copy was made by this drop
                // (folders and archives land under free names); one left empty goes too.
                for (auto dir = f.getParentDirectory(); dir.isAChildOf (folder) && dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0;
                     dir = dir.getParentDirectory())
                    dir.deleteFile();
            }
        }
        // Needed before the search, since the slot number passed to selectSlot is a position in
        // the refreshed list.
        rescanUserIrs();
        // Selects the first added file in list order and no other; if every copy was taken out
        // again, nothing is selected.
        for (size_t j = 0; j < userIrFiles.size(); ++j)
            if (std::none_of (before.begin(), before.end(), [&] (const juce::String& b) { return samePath (b, userIrFiles[j]); }))
            {
                selectSlot (static_cast<int> (featured().size() + j));
                break;
            }
    }
    tellRefused (notes);
}

bool CabinetBlock::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One usable item is enough to accept the drag. importDropped then reports the unusable ones
    // by name.
    for (const auto& f : files)
        if (isImportable (juce::File (f)))
            return true;
    return false;
}

void CabinetBlock::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHover = true;
    repaint();
}

void CabinetBlock::fileDragExit (const juce::StringArray&)
{
    dropHover = false;
    repaint();
}

void CabinetBlock::filesDropped (const juce::StringArray& files, int, int)
{
    dropHover = false;
    repaint();
    importDropped (files);
}

void CabinetBlock::pictureMenuIsBlockMenu()
{
    // Replaces the trim menu handler set in the constructor.
    waveView.onPopupMenu = [this] {
        if (onRightClick)
            onRightClick();
    };
}

// ---------------------------------------------------------------------------------------
// Layout, painting and the timer

void CabinetBlock::layoutBody (juce::Rectangle<int> area)
{
    // Space is given out from the edges inwards: mix rail on the right, preset row at the bottom,
    // user row above it, and the rest to the picture. With a height of 200 and the user row shown,
    // that is 144 for the picture, 8 gap, 20 row, 8 gap, 20 row. The std::min and std::max calls
    // keep sizes from going negative in a small block.
    int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    showTitle = w >= 300;
    const int titleEnd = showTitle ? titleBounds().getRight() : 18;
    const int headerEnd = showsPowerButton() ? getWidth() - powerWidth : getWidth();
    const int space = std::max (headerEnd - titleEnd - 36, 0);
    const int selectorWidth = std::min (irSelector.idealWidth(), space);
    const int centre = (titleEnd + headerEnd - 18) / 2;
    irSelector.setBounds (centre - selectorWidth / 2, 1, selectorWidth, headerHeight);
    headerGap = irSelector.getBounds();

    if (mixRail != nullptr)
    {
        const int rail = std::min (46, w);
        mixRail->setBounds (x + w - rail, y, rail, h);
        w -= rail;
        w -= std::min (w, 8);
    }

    // Judged after the rail has taken its share. In a narrow block the switch labels are hidden,
    // so their names move to the tooltips.
    const bool narrow = w < 300;
    switches[0].zone.setTooltip (narrow ? "HPF" : "");
    switches[1].zone.setTooltip (narrow ? "LPF" : "");

    const int r = std::min (h, 20);
    const int rowY = y + h - r;
    int a = (h - r) - std::min (h - r, 8);

    if (userSlots.isVisible())
    {
        const int u = std::min (a, 20);
        const int ux = mixRail != nullptr ? x : x + 8;
        int uw = mixRail != nullptr ? w : std::max (w - 16, 0);
        const int top = y + a - u;
        const int prev = std::min (16, uw);
        userPrev.setBounds (ux, top, prev, u);
        // The second arrow gets what the first one leaves: 20 px give 16 and 4, with nothing for
        // the slots.
        const int next = std::min (16, uw - prev);
        userNext.setBounds (ux + uw - next, top, next, u);
        userSlots.setBounds (ux + prev, top, uw - prev - next, u);
        a = (a - u) - std::min (a - u, 8);
    }

    const int switchY = rowY + (r - 16) / 2;
    // 70 px on each side hold a 30 px switch, a 6 px gap and a 34 px label.
    int middleX = x + 70, middleW = w - 140;
    const bool withSwitches = mixRail == nullptr;
    for (int i = 0; i < 2; ++i)
    {
        switches[(size_t) i].zone.setVisible (withSwitches);
        switches[(size_t) i].label.setVisible (withSwitches && ! narrow);
    }
    if (withSwitches && ! narrow)
    {
        switches[0].zone.setBounds (x, switchY, 30, 16);
        switches[0].label.setBounds (x + 36, rowY, 34, r);
        switches[1].zone.setBounds (x + w - 70, switchY, 30, 16);
        switches[1].label.setBounds (x + w - 34, rowY, 34, r);
    }
    else if (withSwitches)
    {
        const int each = std::min (30, w / 2);
        switches[0].zone.setBounds (x + (each - std::min (30, each)) / 2, switchY, std::min (30, each), 16);
        switches[1].zone.setBounds (x + w - each, switchY, each, 16);
        middleX = x + each;
        middleW = std::max (w - 2 * each, 0);
    }
    middleW = std::max (middleW, 0);

    const int comboW = std::max (std::min (middleW, 102) - 12, 0);
    trimCombo.setBounds (middleX + (middleW - comboW) / 2, rowY, comboW, r);

    const int fx = mixRail != nullptr ? x : middleX + 8;
    const int fw = mixRail != nullptr ? w : std::max (middleW - 16, 0);
    const int prev = std::min (16, fw);
    presetPrev.setBounds (fx, rowY, prev, r);
    const int next = std::min (16, fw - prev);
    presetNext.setBounds (fx + fw - next, rowY, next, r);
    presetSlots.setBounds (fx + prev, rowY, fw - prev - next, r);

    waveView.setBounds (x, y, w, a);
    sketch.setBounds (x, y, w, a);
    // The drawn cabinet keeps right of the IR's description line, and the IR's grid keeps
    // out of the cabinet.
    sketch.clearLeft = waveView.infoTextRight() + 8.0f;
    waveView.keepClear = sketch.cabinetBounds().expanded (3.0f);
    sketch.repaint();
    waveView.repaint();
}

void CabinetBlock::paintOverChildren (juce::Graphics& g)
{
    BlockFrame::paintOverChildren (g);
    if (! dropHover)
        return;
    // The 2 px line runs 1.5 px inside the bounds, so its outer edge stays half a pixel clear of
    // the block's border and is not cut off.
    g.setColour (cabinetOrange);
    g.drawRoundedRectangle (1.5f, 1.5f, std::max (getWidth() - 3.0f, 0.0f), std::max (getHeight() - 3.0f, 0.0f), 6.0f, 2.0f);
}

void CabinetBlock::timerCallback()
{
    refreshIrList (false, false);
    if (isShowing())
    {
        // At 30 calls a second, 90 calls make the folder scan run every three seconds, and the
        // count stands still while the block is not showing.
        if (rescanCountdown-- <= 1)
        {
            rescanCountdown = 90;
            rescanUserIrs();
        }
    }
    if (! isOn() || ! waveView.isShowing())
        return;
    inputAnalyser.tick (processor.getCabInputTap());
    outputAnalyser.tick (processor.getCabOutputTap());
    // Settled analysers (silence once the levels have glided down) leave the picture as it is.
    const auto moved = [] (const SpectrumAnalyser& analyser, std::vector<float>& shownSpectrum, std::vector<float>& shownPeak) {
        // Compares with the values last drawn and keeps a copy when they differ, so a steady
        // spectrum causes no repaints.
        if (analyser.levelDb == shownSpectrum && analyser.peakDb == shownPeak)
            return false;
        shownSpectrum.assign (analyser.levelDb.begin(), analyser.levelDb.end());
        shownPeak.assign (analyser.peakDb.begin(), analyser.peakDb.end());
        return true;
    };
    // Both results are stored before being combined; joined directly with ||, a moving input would
    // skip the output's comparison and leave its copy out of date.
    const bool inputMoved = moved (inputAnalyser, shownInput.spectrum, shownInput.peak);
    const bool outputMoved = moved (outputAnalyser, shownOutput.spectrum, shownOutput.peak);
    if (inputMoved || outputMoved)
        repaintSpectra();
}

void CabinetBlock::repaintSpectra()
{
    waveView.repaint();
}

CabinetBlock::Step::~Step() = default;

void CabinetBlock::Step::mouseDown (const juce::MouseEvent&)
{
    if (onStep)
        onStep (direction);
}

void CabinetBlock::Step::paint (juce::Graphics& g)
{
    const float cx = static_cast<float> (getWidth()) / 2.0f, cy = static_cast<float> (getHeight()) / 2.0f;
    const float d = static_cast<float> (direction);
    juce::Path p;
    // The direction is 1 or -1 and mirrors the triangle: 1 puts the tip 2.5 px right of the
    // centre, -1 the same distance left.
    p.addTriangle (cx + 2.5f * d, cy, cx - 2.5f * d, cy - 4.5f, cx - 2.5f * d, cy + 4.5f);
    g.setColour (isMouseOver() ? cabinetOrange : muted);
    g.fillPath (p);
}

CabinetBlock::TrimCombo::~TrimCombo() = default;

void CabinetBlock::TrimCombo::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void CabinetBlock::TrimCombo::paint (juce::Graphics& g)
{
    if (! textFor)
        return;
    g.setColour (muted);
    // The text is fetched at each paint, so a trim change needs no more than a repaint. The last
    // 11 px are kept from the text for the chevron.
    ui::drawText (g, textFor(), ui::font (12.0f), juce::Justification::centredLeft,
                  juce::Rectangle<float> (0.0f, 0.0f, std::max (getWidth() - 11.0f, 0.0f), static_cast<float> (getHeight())), 0.04f);
    const float w = static_cast<float> (getWidth()), h2 = static_cast<float> (getHeight()) / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (w - 12.0f, h2 - 1.0f);
    chevron.lineTo (w - 9.0f, h2 + 2.0f);
    chevron.lineTo (w - 6.0f, h2 - 1.0f);
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace tonewell
