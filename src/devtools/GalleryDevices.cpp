/*
 * Takes pictures of the device sheet and of the DEVICES & TRADEMARKS panel, using device packs
 * made up on the spot. Small helpers write pack folders with a rig file, a tiny model and a drawn
 * photograph, which the device library then reads back from disk like installed packs. The sheet
 * shots load their content directly and lay it out at several sizes, while the panel shots find
 * packs through a factory folder named by an environment variable and through the product's user
 * folder. Packs must therefore be written before content or panels are made, and folders and
 * variable are put back at the end.
 */
#include "devtools/GalleryDevices.h"

#include "appkit/AppSupport.h"
#include "rigwindow/AmpEditor.h"
#include "panels/DeviceSheet.h"
#include "panels/DisclaimerPanel.h"
#include "panels/PhotoLoader.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <webp/encode.h>

#include <cstdlib>
#include <memory>

namespace tonewell::devtools
{
namespace
{
// A folder of this gallery run (the run's own application-support folder).
juce::File runFolder (const char* name) { return juce::File (vardo::appkit::appSupportDir().string()).getChildFile (name); }

// A stand-in photograph of an amplifier head, drawn here so the gallery needs no files.
juce::Image drawnAmpPhoto()
{
    juce::Image image (juce::Image::ARGB, 480, 340, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3f47), 0, 0, juce::Colour (0xff15171b), 0, 340, false));
    g.fillAll();
    const juce::Rectangle<float> head { 40, 70, 400, 200 };
    g.setColour (juce::Colour (0xffe8dcc0));
    g.fillRoundedRectangle (head, 14);
    g.setColour (juce::Colour (0xff2b2218));
    // The front panel: x from 58 to 422 and y from 86 to 196. The cloth lines and the name below
    // repeat these insets, so a change here has to be made there too.
    g.fillRoundedRectangle (head.reduced (18, 16).withHeight (110), 6);
    g.setColour (juce::Colour (0xff6d5a40));
    // Starts a line every 7 pixels from x = 58 to 415, 52 in total. Each runs from the panel's top
    // to its bottom and leans 14 pixels to the right, which gives the look of woven cloth.
    for (float x = head.getX() + 18; x < head.getRight() - 18; x += 7)
        g.drawLine (x, head.getY() + 16, x + 14, head.getY() + 126, 1.0f);
    g.setColour (juce::Colour (0xffd4af37));
    g.drawText ("Brightwell", head.reduced (18, 16).withHeight (110), juce::Justification::centred);
    for (int i = 0; i < 7; ++i)
    {
        // Seven knobs, 48 pixels apart, with centres from x = 100 to 388 at y = 232, below the
        // front panel. Each pointer leans to the upper right.
        const float cx = head.getX() + 60 + (float) i * 48, cy = head.getBottom() - 38;
        g.setColour (juce::Colour (0xff111111));
        g.fillEllipse (cx - 14, cy - 14, 28, 28);
        g.setColour (juce::Colour (0xffc0c0c0));
        g.drawLine (cx, cy, cx + 8, cy - 10, 2.0f);
    }
    return image;
}

void writeWebp (const juce::Image& image, const juce::File& file)
{
    // Four bytes a pixel with no padding between rows, so the row stride given to the encoder is
    // the width times 4.
    std::vector<std::uint8_t> bgra ((size_t) image.getWidth() * (size_t) image.getHeight() * 4);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Rows follow one another from the top. In a picture 480 wide, pixel (2, 1) starts at
            // byte (480 + 2) * 4 = 1928.
            auto* px = &bgra[((size_t) y * (size_t) image.getWidth() + (size_t) x) * 4];
            // The byte order has to match the BGRA encoder called below; swapping blue and red
            // would tint the photograph. WebP expects colours not multiplied by alpha, which is
            // how getPixelAt returns them.
            px[0] = c.getBlue();
            px[1] = c.getGreen();
            px[2] = c.getRed();
            px[3] = c.getAlpha();
        }
    std::uint8_t* out = nullptr;
    // Lossy encoding at quality 85. The encoder allocates the output itself and returns its size,
    // or 0 when it fails.
    const size_t size = WebPEncodeBGRA (bgra.data(), image.getWidth(), image.getHeight(), image.getWidth() * 4, 85.0f, &out);
    file.replaceWithData (out, size);
    // The buffer belongs to libwebp's allocator, so it is released with WebPFree and not with
    // delete, after the file has been written.
    WebPFree (out);
}

// A device pack folder with gear facts, naming `picture` as its photograph when not empty.
void writeDevicePack (const juce::File& folder, const juce::String& name, const juce::String& model, const juce::String& serial,
                      const juce::String& circuit, const juce::String& picture)
{
    // Creates the pack folder along with the models folder, so the callers need not make it first.
    folder.getChildFile ("models").createDirectory();
    // The smallest useful model: a linear filter of four weights, as many as the receptive field
    // asks for without a bias. With 0.5 first and zeros after it, the output is the input at half
    // level.
    folder.getChildFile ("models/amp.nam")
        .replaceWithText ("{\"version\":\"0.5.4\",\"architecture\":\"Linear\",\"sample_rate\":48000,"
                          "\"config\":{\"receptive_field\":4,\"bias\":false},\"weights\":[0.5,0,0,0]}");
    juce::StringArray files;
    // One entry for each Gain setting: "4" gives models/amp4.nam with Gain at "4". The same five
    // values are listed under "controls" below and have to stay in step with these.
    for (const char* g : { "2", "4", "6", "8", "10" })
        files.add (juce::String ("{\"file\":\"models/amp") + g + ".nam\",\"settings\":{\"Gain\":\"" + g + "\"}}");
    // The JSON is joined from plain text without escaping, so the arguments must not contain
    // quotes or backslashes. An empty picture leaves the key out altogether, whereas an empty
    // serial is written as an empty string.
    folder.getChildFile ("rig.json")
        .replaceWithText ("{\"format\":\"toneset\",\"name\":\"" + name + "\",\"rig_id\":\"" + name + "\",\"modeled_by\":\"Ana Ruiz\","
                          + (picture.isNotEmpty() ? "\"picture\":\"" + picture + "\"," : juce::String())
                          + "\"chain\":[{\"kind\":\"nam\",\"slot\":\"amp\",\"tone_type\":\"crunch\",\"circuit\":\"" + circuit + "\","
                            "\"gear\":{\"make\":\"Brightwell\",\"model\":\"" + model + "\",\"year\":1969,\"serial_number\":\"" + serial
                          + "\",\"designed_in\":\"England\",\"made_in\":\"Wales\"},"
                            "\"controls\":[{\"name\":\"Gain\",\"role\":\"gain\",\"values\":[\"2\",\"4\",\"6\",\"8\",\"10\"]}],"
                            "\"files\":[" + files.joinIntoString (",") + "]}]}");
}

// The table decodes a photograph on a worker: wait until it is in.
void waitForPhoto (DisclaimerPanel::Table& table)
{
    // Up to 500 turns of 10 ms, so about five seconds at most; after that the shot is taken with
    // whatever the table shows. Running the dispatch loop, rather than sleeping, lets messages be
    // handled on this thread while the worker decodes.
    for (int i = 0; i < 500 && table.photos.isPending(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

DeviceSheet::Content contentOf (const juce::File& packFolder)
{
    juce::Array<device::DeviceLibrary::Pack> packs;
    // Walks the parent folder, so the list also holds the neighbouring packs. The wanted one is
    // then found by its path, not by its position in the list.
    device::DeviceLibrary::walk (packFolder.getParentDirectory(), false, packs, {}, 0, nullptr);
    for (int i = 0; i < packs.size(); ++i)
        if (const auto& pack = packs.getReference (i); pack.path == packFolder)
        {
            // Describes the first device in the chain, which must therefore not be empty;
            // writeDevicePack writes exactly one.
            auto content = DeviceSheet::describe (packs, i, &pack.rigFile.chain.front());
            // The photograph is read within this call, so the sheet has it from the start and the
            // sheet shots need no wait like the one for the table.
            content.photo = PhotoLoader::read (pack, DeviceSheet::photoName (pack));
            return content;
        }
    // A folder the walk did not turn up gives empty content rather than an error, and the sheet
    // would then be drawn without facts.
    return {};
}

void shootSheet (std::vector<Shot>& shots, const DeviceSheet::Content& content, int mode, int w, int h, const juce::String& name,
                 const juce::String& caption)
{
    // A new sheet for each shot, so no layout or photograph carries over from the shot before.
    DeviceSheet sheet (mode);
    sheet.setContent (content);
    sheet.setBounds (0, 0, w, h);
    shots.push_back ({ name, caption, snapshot (sheet) });
}

// The panel over a stand-in editor of 1000 x 800, as the footer's DEVICES link opens it.
juce::Image panelOverEditor (DisclaimerPanel& panel, const std::function<void()>& afterOpen = {})
{
    // Stands in for the real editor: a dark ground with seven outlined boxes, so that it can be
    // seen how the panel covers what lies behind it.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff15151f));
            g.setColour (juce::Colour (0xff9778ff));
            for (int x = 20; x < getWidth(); x += 140)
                g.drawRoundedRectangle ((float) x, 60.0f, 120.0f, 300.0f, 8.0f, 1.0f);
        }
    } editor;
    // The size is set before the panel is shown, so the panel opens over an area that already has
    // its final measures.
    editor.setBounds (0, 0, 1000, 800);
    panel.showOver (editor);
    // Runs between opening and photographing, when the panel has been shown and its rows can be
    // clicked. Callers that want the panel as it opens pass nothing.
    if (afterOpen)
        afterOpen();
    auto image = snapshot (editor);
    editor.removeChildComponent (&panel);
    return image;
}
} // namespace

void deviceSheetStates (std::vector<Shot>& shots)
{
    const auto folder = runFolder ("gallery-sheet");
    // Clears what an interrupted run may have left, so that no stale pack joins the walk.
    folder.deleteRecursively();
    const auto withPhoto = folder.getChildFile ("Plexi Lead");
    const auto noPhoto = folder.getChildFile ("Studio Pre");
    const auto broken = folder.getChildFile ("Broken Photo");
    writeDevicePack (withPhoto, "Plexi Lead", "P50 Super Lead", "4410", "tube: 4, diode: 2, transformer: 2", "photo.webp");
    writeWebp (drawnAmpPhoto(), withPhoto.getChildFile ("photo.webp"));
    // Covers the sparse case: no serial number, no picture, and a transformer given without a
    // count.
    writeDevicePack (noPhoto, "Studio Pre", "SP-2", "", "fet: 2, ic: 3, transformer", {});
    writeDevicePack (broken, "Broken Photo", "P50 Super Lead", "4411", "tube: 4", "photo.webp");
    withPhoto.getChildFile ("photo.webp").copyFileTo (broken.getChildFile ("whole.webp"));
    {
        // Cuts the photograph to its first third. The file exists and begins like a proper WebP,
        // but its picture data ends early, so the sheet meets a photograph that cannot be decoded
        // rather than one that is absent.
        juce::MemoryBlock bytes;
        broken.getChildFile ("whole.webp").loadFileAsData (bytes);
        broken.getChildFile ("photo.webp").replaceWithData (bytes.getData(), bytes.getSize() / 3);
    }

    // Read once and used for the shots with a photograph, so these differ in mode, size or parts
    // but not in their source.
    const auto plexi = contentOf (withPhoto);
    shootSheet (shots, plexi, DeviceSheet::deviceMode, 760, 240, "device-sheet-side-by-side",
                "DEVICE picture of a pack with a photo: photo, circuit icon column and text side by side");
    shootSheet (shots, plexi, DeviceSheet::deviceMode, 380, 420, "device-sheet-stacked",
                "The same DEVICE picture narrowed: the text moves under the photo");
    shootSheet (shots, plexi, DeviceSheet::photoMode, 380, 180, "device-photo-alone",
                "PHOTO picture where photo and text do not fit together: the photo alone");
    // A copy, so the content used above stays as it was. The second numbers are the counts: 8 + 4
    // + 3 = 15 parts, three more than the 12 icons the column shows.
    auto many = plexi;
    many.parts = { { 1, 8 }, { 5, 4 }, { 7, 3 } };
    shootSheet (shots, many, DeviceSheet::deviceMode, 760, 240, "device-sheet-many-parts",
                "A circuit of 15 parts: 12 icons at most, the column narrower");
    shootSheet (shots, contentOf (noPhoto), DeviceSheet::deviceMode, 420, 240, "device-sheet-no-photo",
                "DEVICE picture of a pack without a photo, 228 px high: the full sheet, icons centred above every line");
    // The same content as the shot before with the height cut from 240 to 150, which takes the
    // sheet under the 200 px where it turns compact.
    shootSheet (shots, contentOf (noPhoto), DeviceSheet::deviceMode, 420, 150, "device-sheet-compact",
                "The same below 200 px: the compact sheet, icons left-aligned, the first lines only");
    shootSheet (shots, contentOf (broken), DeviceSheet::deviceMode, 560, 240, "device-sheet-broken-photo",
                "A pack whose photo file is cut short: no photo, the text sheet instead");
    // Has to stay after the last contentOf call, since that reads the packs from this folder.
    folder.deleteRecursively();
}

void devicesPanelStates (std::vector<Shot>& shots)
{
    // This name selects the user device folder, which is deleted at the end, and the set list read
    // for the factory packs. It must not be the name of a real product, whose packs would be lost.
    const juce::String product = "Gallery Devices";
    {
        // Taken before any pack is written and before the factory variable is changed below; later
        // the panel would have packs to list.
        DisclaimerPanel panel (product);
        shots.push_back ({ "devices-panel-empty", "DEVICES & TRADEMARKS with no packs installed", panelOverEditor (panel) });
    }

    {
        // Over the rig editor at the size it opens with: the notice scrolls, in whole lines.
        AmpProcessor processor (rigProduct());
        // Declared after the processor so that it is destroyed before it, as JUCE requires.
        std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
        if (editor != nullptr)
        {
            editor->setSize (editor->getDesignWidth() + 4, editor->designHeight());
            // Calls what the footer's link calls, so the panel opens the way it does for a user.
            editor->getFooter().onDevices();
            shots.push_back ({ "devices-panel-design-size", "DEVICES & TRADEMARKS over the rig editor at its first-start design size",
                               snapshot (*editor) });
        }
    }

    const auto factory = runFolder ("gallery-factory");
    factory.deleteRecursively();
    factory.getChildFile ("sets").createDirectory();
    // The set list is named after the product and holds one pack folder name per line. The names
    // must match the folders written below.
    factory.getChildFile ("sets").getChildFile (product + ".txt").replaceWithText ("Plexi Lead\nPlexi Clean\nStudio Pre\n");
    writeDevicePack (factory.getChildFile ("Plexi Lead"), "Plexi Lead", "P50 Super Lead", "4410", "tube: 4", "photo.webp");
    writeWebp (drawnAmpPhoto(), factory.getChildFile ("Plexi Lead/photo.webp"));
    // Same model and serial number as Plexi Lead, so both packs stand for one physical unit and
    // share a row in the panel. The photograph comes from the other pack.
    writeDevicePack (factory.getChildFile ("Plexi Clean"), "Plexi Clean", "P50 Super Lead", "4410", "tube: 4", {});
    writeDevicePack (factory.getChildFile ("Studio Pre"), "Studio Pre", "SP-2", "", "fet: 2", {});
    const auto user = device::DeviceLibrary::devicesFolder (product);
    // Names a photograph that is not written anywhere, for the shot of a missing picture.
    writeDevicePack (user.getChildFile ("Garage Fuzz"), "Garage Fuzz", "Tone Bender", "", "bjt: 3", "missing.webp");

    // Copied into a string straight away, because the pointer from getenv may no longer be valid
    // once setenv has changed the variable.
    const juce::String previous = juce::String::fromUTF8 (std::getenv ("TONEWELL_FACTORY_DIR") != nullptr ? std::getenv ("TONEWELL_FACTORY_DIR") : "");
    setenv ("TONEWELL_FACTORY_DIR", factory.getFullPathName().toRawUTF8(), 1);
    {
        DisclaimerPanel panel (product);
        shots.push_back ({ "devices-panel", "DEVICES & TRADEMARKS with test packs: the shipped unit captured by two packs listed once",
                           panelOverEditor (panel) });
        shots.push_back ({ "devices-panel-expanded", "The shipped unit's row expanded: its photograph and facts",
                           panelOverEditor (panel, [&panel] {
                               auto& table = panel.getTable();
                               // The row's place is read here, inside the callback, because the
                               // rows get their bounds when the panel is laid out. The front row
                               // is the shipped unit's.
                               const auto row = table.rows.front().bounds.getCentre();
                               // A made-up single left click on the middle of the row, handed
                               // straight to the table's own handler, so no real pointer or window
                               // is needed.
                               table.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), row.toFloat(),
                                                                  juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &table,
                                                                  &table, juce::Time::getCurrentTime(), row.toFloat(),
                                                                  juce::Time::getCurrentTime(), 1, false));
                               // The click starts the decoding on a worker; a snapshot taken at
                               // once could miss the photograph.
                               waitForPhoto (table);
                           }) });
        shots.push_back ({ "devices-panel-no-photo", "A user pack whose photograph is missing: the detail says so",
                           panelOverEditor (panel, [&panel] {
                               auto& table = panel.getTable();
                               // The last row is the user's pack, listed after the shipped ones.
                               const auto row = table.rows.back().bounds.getCentre();
                               table.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), row.toFloat(),
                                                                  juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &table,
                                                                  &table, juce::Time::getCurrentTime(), row.toFloat(),
                                                                  juce::Time::getCurrentTime(), 1, false));
                               waitForPhoto (table);
                           }) });
    }
    // Gives the variable back to the rest of the run: a value found at the start is restored,
    // otherwise the variable is removed.
    if (previous.isNotEmpty())
        setenv ("TONEWELL_FACTORY_DIR", previous.toRawUTF8(), 1);
    else
        unsetenv ("TONEWELL_FACTORY_DIR");
    // Removes the made-up packs, so that the next run's first shot again finds none installed.
    user.deleteRecursively();
    factory.deleteRecursively();
}
} // namespace tonewell::devtools
