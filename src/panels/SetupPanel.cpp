/*
 * Covers its area with a dimmed backdrop and a centred card whose tab strip switches between
 * pages; the LIBRARY page has a second strip of its own. Page contents are child components, while
 * the title, caption and both strips are painted here and hit-tested in mouseDown against
 * rectangles that resized() stored. Selecting a page or tab flips visibility, runs its onSelect to
 * refresh the content, then lays out and repaints. The option rows are getter and setter pairs
 * over processor parameters or over cached values that are also written to the settings store.
 */
#include "panels/SetupPanel.h"

#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "editor/CachedFlag.h"
#include "editor/StandInPanel.h"
#include "editor/TunerMenu.h"
#include "editor/UiText.h"
#include "processor/DemoLoops.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"
#include "tuner/TunerPreferences.h"
#include "tuner/Tuning.h"

#include <algorithm>
#include <array>
#include <memory>

namespace tonewell
{
namespace
{
const juce::Colour backdrop { 0xff08080du };
const juce::Colour cardColour { 0xff111119u };
const juce::Colour setupAccent { 0xff9778ffu };
const juce::Colour bright { 0xffece9f6u };
const juce::Colour dim { 0xffa6a2bdu };
const juce::Colour faint { 0xff6f6b86u };

constexpr float labelHeight = 13.0f;
constexpr float labelTracking = 0.15f;
// The position of VIEW in `pages`, used to pick the caption. It holds because the pages that may
// be absent are added after it.
constexpr int viewPageIndex = 1;

const juce::String placeHelp = "pre: before the cabinet, as in a combo; post: after it, as on a studio recording";
// The order is that of the segments on the tuner page: segment 1 stands for -70.
constexpr std::array<int, 4> floorValues { -80, -70, -60, -50 };

juce::Font labelFont()
{
    return ui::font (labelHeight);
}

// Measures with the font and tracking that the strips are drawn with; a difference would make
// labels outgrow their tabs.
int labelWidth (const juce::String& text)
{
    return juce::roundToInt (ui::textWidth (text, labelFont(), labelTracking));
}

bool isOn (const juce::RangedAudioParameter* parameter)
{
    // getValue is normalised to 0..1, so a two-way parameter is split at the middle. A missing
    // parameter reads as off.
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

// Sets a parameter as one host gesture; inside `workspace` (when given) as one undo step.
void setParameter (ProcessorFace& processor, juce::RangedAudioParameter& parameter, float normalised, bool oneUndoStep,
                   const juce::String& label)
{
    auto& workspace = processor.getWorkspace();
    // The undo step opens before the host gesture and closes after it, so the parameter change
    // falls inside the labelled step. Both pairs of calls must stay balanced.
    if (oneUndoStep)
        workspace.beginGesture (label);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
    if (oneUndoStep)
        workspace.endGesture();
}


// Returns a reference that the tuner page keeps as a pointer for its getter and setter, so the
// cell has to outlive the rows. The lambda supplies the stored floor, or the default when the key
// has none.
int& floorCell (const Product& product)
{
    auto& store = vardo::appkit::SettingsStore::forName (product);
    return tuner::readFloor (product.name,
                             [&store] { return static_cast<int> (store.get (keys::tuner_floor_db, tuner::defaultFloorDb)); });
}

// A VIEW switch on a settings key: read once when the page is built, then kept in a flag
// that its two functions share.
SettingsList::Row storedSwitch (const Product& product, const juce::Identifier& key, bool fallback, const juce::String& title,
                                const juce::String& help, std::function<void()> changed)
{
    auto& store = vardo::appkit::SettingsStore::forName (product);
    // Shared ownership keeps the flag alive after this function returns, for as long as either row
    // function exists. The store is captured by reference and must outlive the row.
    auto flag = std::make_shared<bool> (static_cast<bool> (store.get (key, fallback)));
    SettingsList::Row row;
    row.title = title;
    row.help = help;
    row.getFlag = [flag] { return *flag; };
    // Flag and store are updated before `changed` runs, so a listener that reads either one finds
    // the new value.
    row.setFlag = [flag, &store, key, changed] (bool on) {
        *flag = on;
        store.set (key, on);
        if (changed)
            changed();
    };
    return row;
}
} // namespace

SetupPanel::SetupPanel (ProcessorFace& p)
    : processor (p), irTree (p.getProduct().bass() ? "Bass IRs" : "IRs")
{
    // Until the device list is handed in, its place says what goes there.
    deviceList = std::make_unique<StandInPanel> ("Devices");

    closeButton.onClick = [this] { hide(); };
    setWantsKeyboardFocus (true);
    // The library's own area takes no clicks, so its tab strip reaches the panel.
    libraryContent.setInterceptsMouseClicks (false, true);
    // Both tab contents start hidden and selectLibraryTab shows one of them; the options row below
    // stays visible under either tab.
    libraryContent.addChildComponent (*deviceList);
    libraryContent.addChildComponent (irTree);
    libraryContent.addAndMakeVisible (libraryOptions);

    // AMP has to stay entry 0, because setDeviceList replaces the content of that entry. The
    // callback looks up refreshDeviceList when it runs, so a function handed in later is used.
    libraryTabs.push_back ({ "AMP", deviceList.get(), [this] {
                                if (refreshDeviceList)
                                    refreshDeviceList();
                            }, {} });
    libraryTabs.push_back ({ "IR", &irTree, [this] { irTree.rebuild(); }, {} });

    buildLibraryOptions();
    buildViewPage();
    // The false leaves ownership with the panel: viewList is a member, and the viewport must not
    // delete it.
    viewViewport.setViewedComponent (&viewList, false);
    viewViewport.setScrollBarsShown (true, false);
    viewViewport.setScrollBarThickness (8);
    buildTunerPage();
    buildPedalsPage();
    buildEffectsPage();

    pages.push_back ({ "LIBRARY", &libraryContent, [this] {
                          if (auto& select = libraryTabs[static_cast<size_t> (currentLibraryTab)].onSelect)
                              select();
                      }, {} });
    pages.push_back ({ "VIEW", &viewViewport, [this] { buildViewPage(); }, {} });
    pages.push_back ({ "TUNER", &tunerList, [this] { buildTunerPage(); }, {} });
    // A page without rows gets no tab. This is decided once here, which is why the pedal and
    // effect lists have to be built before this point.
    if (! pedalsList.getRows().empty())
        pages.push_back ({ "PEDALS", &pedalsList, {}, {} });
    if (! effectsList.getRows().empty())
        pages.push_back ({ "EFFECTS", &effectsList, {}, {} });

    // Page contents are added hidden; selectPage makes the chosen one visible.
    for (auto& page : pages)
        addChildComponent (page.content);
    addAndMakeVisible (closeButton);

    // The library tab is chosen first, since selecting page 0 runs the onSelect of the current
    // library tab.
    selectLibraryTab (0);
    selectPage (0);
}

SetupPanel::~SetupPanel() = default;

void SetupPanel::buildLibraryOptions()
{
    std::vector<SettingsList::Row> rows;
    // When the processor lacks this parameter the list stays empty and takes no height.
    if (auto* parameter = processor.getParameterTree().getParameter ("pack_level_comp"))
    {
        SettingsList::Row row;
        row.title = "PACK LEVEL COMP";
        row.help = "honour each capture's own level trim - travels with the preset";
        row.getFlag = [parameter] { return isOn (parameter); };
        // Sent as a host gesture without a workspace undo step, unlike the pedal and place rows.
        row.setFlag = [this, parameter] (bool on) { setParameter (processor, *parameter, on ? 1.0f : 0.0f, false, {}); };
        rows.push_back (std::move (row));
    }
    libraryOptions.setRows (std::move (rows));
}

// Runs at construction and again when the page is selected or the panel is shown on it, so the
// switches built by storedSwitch read the store again.
void SetupPanel::buildViewPage()
{
    const auto& product = processor.getProduct();
    auto changed = [this] {
        if (onViewChanged)
            onViewChanged();
    };

    std::vector<SettingsList::Row> rows;
    {
        // The pointer and the product reference are kept by the row functions, so both must stay
        // valid as long as the rows do.
        bool* flag = prefs::cachedFlag (product);
        SettingsList::Row row;
        row.title = "SHOW SPECTRA";
        row.help = "the analyser behind every curve and picture";
        row.getFlag = [flag] { return *flag; };
        // The cached flag changes first, then the store, then the listener is told.
        row.setFlag = [flag, &product, changed] (bool on) {
            *flag = on;
            vardo::appkit::SettingsStore::forName (product).set (keys::show_spectra, on);
            changed();
        };
        rows.push_back (std::move (row));
    }
    if (hasDeveloperLoops (product.bass()))
        rows.push_back (storedSwitch (product, keys::show_demo_player, false, "SHOW DEMO PLAYER", "the audition strip under the footer", changed));
    rows.push_back (storedSwitch (product, keys::eq_row_on_top, false, "EQ HANDS OVER THE CURVE",
                                  "the console's row of knobs sits above its picture, not below", changed));
    viewList.setRows (std::move (rows));
}

// Runs again on each selection of the page. The getters read through pointers to the cached cells,
// so a change made elsewhere also shows in the list's next poll.
void SetupPanel::buildTunerPage()
{
    const auto& product = processor.getProduct();
    std::vector<SettingsList::Row> rows;

    {
        int* floor = &floorCell (product);
        SettingsList::Row row;
        row.title = "LEVEL FLOOR";
        row.help = "the quietest the tuner still reads, dBFS - raise it if hum shows as a note";
        for (int value : floorValues)
            row.choices.add (juce::String (value));
        row.getChoice = [floor] {
            const auto at = std::find (floorValues.begin(), floorValues.end(), *floor);
            // A floor that is not one of the four values gives -1, and the list then lights no
            // segment. -60 gives 2.
            return at != floorValues.end() ? static_cast<int> (at - floorValues.begin()) : -1;
        };
        row.setChoice = [floor, &product] (int index) {
            // The upper limit 3 is the last index of floorValues and has to change with that
            // array.
            const int value = tuner::snapFloor (floorValues[static_cast<size_t> (juce::jlimit (0, 3, index))]);
            *floor = value;
            vardo::appkit::SettingsStore::forName (product).set (keys::tuner_floor_db, value);
        };
        rows.push_back (std::move (row));
    }
    {
        int* display = &prefs::tunerDisplayCell (product);
        SettingsList::Row row;
        row.title = "DISPLAY";
        row.help = "a needle, or a strobe";
        // The order matters: the segment index is used directly as the display value, so NEEDLE is
        // 0 and STROBE is 1.
        row.choices = { "NEEDLE", "STROBE" };
        row.getChoice = [display] { return *display; };
        row.setChoice = [&product] (int index) { prefs::setTunerDisplay (product, index); };
        rows.push_back (std::move (row));
    }
    {
        const bool bass = product.bass();
        // Bass and guitar each use one run of rows from the tuning table. If the run started at
        // row 5 and had 4 rows, cell value 7 would light segment 2, and value 2, from outside the
        // run, would light none.
        const int first = tuner::tuningGroupFirstRow (bass);
        const int count = tuner::tuningGroupRowCount (bass);
        int* tuning = &prefs::tuningCell (product);
        SettingsList::Row row;
        row.title = "TUNING";
        row.help = "the open strings poly reads";
        for (int i = 0; i < count; ++i)
            row.choices.add (tuner::tuningLabels (tuner::tuningRow (first + i).id, "").second);
        row.getChoice = [tuning, first, count] {
            const int index = *tuning - first;
            return index >= 0 && index < count ? index : -1;
        };
        row.setChoice = [&product, first, count] (int index) {
            // The cell holds a table row number while the setter takes an id, so the segment is
            // turned into a row and then into that row's id.
            prefs::setTuning (product, tuner::tuningRow (first + juce::jlimit (0, count - 1, index)).id);
        };
        rows.push_back (std::move (row));
    }
    tunerList.setRows (std::move (rows));
}

void SetupPanel::buildPedalsPage()
{
    const auto& product = processor.getProduct();
    auto* parameter = processor.getParameterTree().getParameter ("drive_present");
    std::vector<SettingsList::Row> rows;
    // Three conditions must hold, otherwise the list stays empty and the constructor adds no
    // PEDALS tab. The parameter check also protects the setter below, which dereferences the
    // pointer.
    if (! product.bass() && product.hasDrive && parameter != nullptr)
    {
        SettingsList::Row row;
        row.title = "DRIVE";
        row.help = "pedals before the amp";
        row.getFlag = [parameter] { return isOn (parameter); };
        row.setFlag = [this, parameter] (bool on) { setParameter (processor, *parameter, on ? 1.0f : 0.0f, true, "Drive pedal"); };
        rows.push_back (std::move (row));
    }
    pedalsList.setRows (std::move (rows));
}

// The caller must have checked that the parameter exists: the getter copes with a null pointer,
// the setter does not.
SettingsList::Row SetupPanel::placeRow (const char* id, const juce::String& title, const juce::String& label)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    SettingsList::Row row;
    row.title = title;
    row.help = placeHelp;
    row.choices = { "PRE", "POST" };
    row.getChoice = [parameter] { return isOn (parameter) ? 1 : 0; };
    // PRE sends 0 and POST sends 1, matching the two indices the getter returns.
    row.setChoice = [this, parameter, label] (int index) { setParameter (processor, *parameter, index == 1 ? 1.0f : 0.0f, true, label); };
    return row;
}

void SetupPanel::buildEffectsPage()
{
    auto& tree = processor.getParameterTree();
    std::vector<SettingsList::Row> rows;
    // Each row depends on its own parameter, so a processor with just one of the two still gets an
    // EFFECTS page with one row.
    if (tree.getParameter ("delay_place") != nullptr)
        rows.push_back (placeRow ("delay_place", "DELAY", "Delay place"));
    if (tree.getParameter ("reverb_place") != nullptr)
        rows.push_back (placeRow ("reverb_place", "REVERB", "Reverb place"));
    effectsList.setRows (std::move (rows));
}

// Replaces the placeholder or an earlier list and takes ownership. A null list is ignored and
// leaves both the current list and its refresh function in place.
void SetupPanel::setDeviceList (std::unique_ptr<juce::Component> list, std::function<void()> refresh)
{
    if (list == nullptr)
        return;
    libraryContent.removeChildComponent (deviceList.get());
    deviceList = std::move (list);
    refreshDeviceList = std::move (refresh);
    libraryContent.addChildComponent (*deviceList);
    // The tab holds a raw pointer, and the component it pointed to was destroyed by the assignment
    // above. It must be renewed before selectLibraryTab walks the tabs.
    libraryTabs[0].content = deviceList.get();
    // Selecting the current tab again gives the new list its visibility and bounds, and refreshes
    // it when AMP is the current tab.
    selectLibraryTab (currentLibraryTab);
}

void SetupPanel::show()
{
    // The page is refreshed before it becomes visible, so it doesn't first appear with old
    // content.
    if (auto& select = pages[static_cast<size_t> (currentPage)].onSelect)
        select();
    setVisible (true);
    toFront (false);
    // JUCE expects a component to be on screen before it takes the focus. The focus is what brings
    // Escape to keyPressed.
    if (isShowing())
        grabKeyboardFocus();
}

void SetupPanel::hide()
{
    // The chosen page and tab are kept, so the next show() opens where the user left off.
    setVisible (false);
}

void SetupPanel::selectPage (int index)
{
    // An index outside the range leaves the current page as it is.
    if (index < 0 || index >= static_cast<int> (pages.size()))
        return;
    currentPage = index;
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i].content->setVisible (static_cast<int> (i) == currentPage);
    // Also runs when the current tab is clicked again, which works as a refresh.
    if (auto& select = pages[static_cast<size_t> (index)].onSelect)
        select();
    // Comes after onSelect, because rebuilding the rows may have changed a list's size.
    resized();
    repaint();
}

void SetupPanel::selectLibraryTab (int index)
{
    if (index < 0 || index >= static_cast<int> (libraryTabs.size()))
        return;
    currentLibraryTab = index;
    for (size_t i = 0; i < libraryTabs.size(); ++i)
        libraryTabs[i].content->setVisible (static_cast<int> (i) == currentLibraryTab);
    if (auto& select = libraryTabs[static_cast<size_t> (index)].onSelect)
        select();
    resized();
    repaint();
}

juce::String SetupPanel::caption() const
{
    return currentPage == viewPageIndex ? "THIS MACHINE ONLY" : "FOLDERS: THIS MACHINE";
}

// Returns an empty rectangle when the text doesn't fit whole, and paint then leaves the caption
// out. It uses the header, the close button and the last tab's rectangle, so it is valid once
// resized() has run.
juce::Rectangle<int> SetupPanel::captionBounds() const
{
    // The caption keeps from the close button the gap it keeps from the tabs.
    const int captionW = std::max (std::min (header.getWidth(), 330) - 30, 0);
    const int captionRight = std::min (header.getRight() - 30, closeButton.getX() - captionGap);
    const juce::Rectangle<int> box (captionRight - captionW, header.getY(), captionW, header.getHeight());
    // Where the tabs reach into the caption's box, the caption gives way rather than run
    // into the last tab's label.
    const int tabsEnd = pages.empty() ? header.getX() : pages.back().tab.getRight();
    // Moves the left edge only; the right edge stays beside the close button.
    const auto free = box.withLeft (std::max (box.getX(), tabsEnd + captionGap));
    return labelWidth (caption()) <= free.getWidth() ? free : juce::Rectangle<int>();
}

void SetupPanel::layoutTabs (std::vector<Page>& tabs, int x, int y, int height, int right) const
{
    for (auto& tab : tabs)
    {
        // A label 50 wide gets a 72-pixel tab, or what is left before `right`. Once the space is
        // used up, tabs have width 0 and can't be hit by a click.
        const int w = std::min (labelWidth (tab.label) + 22, std::max (right - x, 0));
        tab.tab = { x, y, w, height };
        x += w;
    }
}

void SetupPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The card stops growing at 720 by 440. In a 1000 by 600 panel it sits at 140, 80; smaller
    // panels shrink it with a 12-pixel margin on every side.
    const int outerW = std::min (w, 744);
    const int outerH = std::min (h, 464);
    const int cardW = std::max (outerW - 24, 0);
    const int cardH = std::max (outerH - 24, 0);
    card = { (w - cardW) / 2, (h - cardH) / 2, cardW, cardH };

    const int innerH = std::max (0, outerH - 48);
    // In that 1000 by 600 panel the header is at 156, 92 and is 688 by 30.
    header = { card.getX() + 16, card.getY() + 12, std::max (0, outerW - 56), std::min (innerH, 30) };

    const int closeSlot = std::min (header.getWidth(), 24);
    closeButton.setBounds (juce::Rectangle<int> (22, 22).withCentre (
        { header.getRight() - closeSlot + closeSlot / 2, header.getY() + header.getHeight() / 2 }));

    const int tabsRight = header.getRight() - closeSlot;
    const int titleW = std::min (labelWidth ("SETUP") + 28, std::max (tabsRight - header.getX(), 0));
    layoutTabs (pages, header.getX() + titleW, header.getY(), header.getHeight(), tabsRight);

    // The gap shrinks before the content's height could go negative. With the full card the
    // content starts at y 128 and is 380 high.
    const int gap = std::min (6, innerH - header.getHeight());
    content = { header.getX(), card.getY() + 12 + header.getHeight() + gap, header.getWidth(),
                std::max (innerH - header.getHeight() - gap, 0) };
    for (auto& page : pages)
        page.content->setBounds (content);
    // Leaves 10 pixels for the 8-pixel scroll bar, and keeps the height that the rows gave the
    // list.
    viewList.setSize (std::max (content.getWidth() - 10, 0), viewList.getHeight());

    // Read after the pages were placed, because the loop above is what sizes libraryContent.
    const int lw = libraryContent.getWidth();
    const int lh = libraryContent.getHeight();
    const int strip = std::min (lh, 24);
    // These rectangles are relative to libraryContent; paint and mouseDown add its position before
    // using them.
    layoutTabs (libraryTabs, 0, 0, strip, lw);
    // Room for exactly one options row. The list sets its own height, so a second row would reach
    // past the bottom edge.
    const int options = std::min (lh - strip, 40);
    libraryOptions.setBounds (0, lh - options, lw, options);
    // Between strip and options: 380 - 24 - 40 leaves 316 pixels with the full card.
    for (auto& tab : libraryTabs)
        tab.content->setBounds (0, strip, lw, std::max (lh - strip - options, 0));
}

// `offset` moves tabs stored in a child's coordinates into the panel's; the page strip passes
// zero.
void SetupPanel::paintTabs (juce::Graphics& g, const std::vector<Page>& tabs, size_t current, juce::Point<int> offset) const
{
    const auto font = labelFont();
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        const auto area = tabs[i].tab + offset;
        g.setColour (i == current ? bright : dim);
        ui::drawText (g, tabs[i].label, font, juce::Justification::centred, area.toFloat(), labelTracking);
        if (i == current)
        {
            g.setColour (setupAccent);
            g.fillRect (area.getX() + 4, area.getBottom() - 2, std::max (0, area.getWidth() - 8), 2);
        }
    }
}

void SetupPanel::paint (juce::Graphics& g)
{
    g.fillAll (backdrop.withAlpha (static_cast<juce::uint8> (0xc7)));

    const auto cardArea = card.toFloat();
    g.setColour (cardColour);
    g.fillRoundedRectangle (cardArea, 15.0f);
    g.setColour (setupAccent.withAlpha (static_cast<juce::uint8> (0x3d)));
    g.drawRoundedRectangle (cardArea.reduced (0.75f), 15.0f, 1.5f);

    const auto font = labelFont();
    g.setColour (bright);
    ui::drawText (g, "SETUP", font, juce::Justification::centredLeft, header.toFloat(), labelTracking);
    paintTabs (g, pages, static_cast<size_t> (currentPage), {});

    if (const auto captionBox = captionBounds(); ! captionBox.isEmpty())
    {
        g.setColour (faint);
        ui::drawText (g, caption(), font, juce::Justification::centredRight, captionBox.toFloat(), labelTracking);
    }

    // The panel draws this strip itself, in the top 24 pixels of libraryContent that its children
    // leave free.
    if (pages[static_cast<size_t> (currentPage)].content == &libraryContent)
        paintTabs (g, libraryTabs, static_cast<size_t> (currentLibraryTab), libraryContent.getPosition());
}

void SetupPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].tab.contains (p))
        {
            selectPage (static_cast<int> (i));
            return;
        }
    // The library tabs keep their rectangles while another page is shown, so they are tested just
    // on their own page. Otherwise clicks elsewhere could switch them unseen.
    if (pages[static_cast<size_t> (currentPage)].content == &libraryContent)
        for (size_t i = 0; i < libraryTabs.size(); ++i)
            if ((libraryTabs[i].tab + libraryContent.getPosition()).contains (p))
            {
                selectLibraryTab (static_cast<int> (i));
                return;
            }
    // Reached when no tab was hit: a click on the backdrop closes the panel, one on a bare part of
    // the card does nothing.
    if (! card.contains (p))
        hide();
}

bool SetupPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain)
    {
        hide();
        return true;
    }
    // Returning false lets JUCE offer the key to the parent components.
    return false;
}
} // namespace tonewell
