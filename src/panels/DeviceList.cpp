// The unit lists of the devices and trademarks panel: one entry per physical unit and
// section, however many packs capture it.
#include "panels/DisclaimerPanel.h"

#include <algorithm>
#include <set>

namespace tonewell
{
namespace
{
using vardo::rigplayer::RigKind;

// Whitespace around a stored value is dropped here, so a field holding only blanks counts as empty
// in the isEmpty and isNotEmpty tests below.
juce::String trimmedUtf8 (const std::string& text) { return juce::String::fromUTF8 (text.c_str(), (int) text.size()).trim(); }

// The candidate entry of one pack; false when the pack names no unit at all.
bool unitOf (const DisclaimerPanel::Pack& pack, DisclaimerPanel::Device& d)
{
    // Only the first Nam entry of the chain describes the unit, because the loop breaks after it.
    // A pack without one leaves these fields empty and may still be listed under its pack name.
    for (const auto& rig : pack.rigFile.chain)
    {
        if (rig.kind != RigKind::Nam)
            continue;
        d.make = trimmedUtf8 (rig.make);
        d.model = trimmedUtf8 (rig.model);
        d.serial = trimmedUtf8 (rig.serialNumber);
        d.designedIn = trimmedUtf8 (rig.designedIn);
        d.madeIn = trimmedUtf8 (rig.madeIn);
        if (rig.year > 0)
            d.years.add (rig.year);
        // Several captures can name one file, so distinct names are counted: captures naming a, a
        // and b give 2.
        std::set<std::string> files;
        for (const auto& capture : rig.captures.captures)
            files.insert (capture.file);
        d.captures = (int) files.size();
        for (const auto& control : rig.captures.controls)
            if (const auto name = trimmedUtf8 (control.name); name.isNotEmpty() && ! d.controls.contains (name))
                d.controls.add (name);
        break;
    }
    d.packName = (pack.title.isNotEmpty() ? pack.title : pack.name).trim();
    // The pack name stands in for a missing model, so the pack is refused only when model, title
    // and name are all empty.
    if (d.model.isEmpty())
        d.model = d.packName;
    if (d.model.isEmpty())
        return false;
    d.modeledBy = trimmedUtf8 (pack.rigFile.modeledBy);
    // The serial number is the strongest identity, then the family id, then the pack name. Two
    // packs with equal make, model and serial therefore merge even when their family ids differ.
    d.unitKey = d.serial.isNotEmpty() ? d.serial : pack.familyId.isNotEmpty() ? pack.familyId : d.packName;
    // Exactly one channel is added per pack; mergeInto relies on that when it takes only the front
    // one.
    d.channels.push_back ({ pack.toneLevel, pack.name.isNotEmpty() ? pack.name : d.packName });
    // The entry holds its own copy of the pack, so the picture does not depend on how long the
    // scanned array lives.
    if (trimmedUtf8 (pack.rigFile.picture).isNotEmpty())
        d.picturePack = std::make_shared<const DisclaimerPanel::Pack> (pack);
    return true;
}

void mergeInto (DisclaimerPanel::Device& into, DisclaimerPanel::Device&& from)
{
    // Files are counted per pack and then added up: 3 in one pack and 2 in the next give 5, even
    // if a name occurs in both.
    into.captures += from.captures;
    for (const int year : from.years)
        into.years.addIfNotAlreadyThere (year);
    if (into.years.size() >= 2)
        into.years.sort();
    into.channels.push_back (std::move (from.channels.front()));
    for (const auto& control : from.controls)
        if (! into.controls.contains (control))
            into.controls.add (control);
    // The first pack with a picture supplies it; later ones do not replace it.
    if (into.picturePack == nullptr)
        into.picturePack = std::move (from.picturePack);
}
} // namespace

void DisclaimerPanel::buildLists (const juce::Array<Pack>& packs, std::vector<Device>& shipped, std::vector<Device>& added)
{
    shipped.clear();
    added.clear();
    for (const auto& pack : packs)
    {
        Device candidate;
        if (! unitOf (pack, candidate))
            continue;
        // Shipped and added packs never merge with each other, even for the same unit. Within a
        // list the first pack met sets the name, serial and origin fields, as mergeInto leaves
        // those alone.
        auto& list = pack.isFactory ? shipped : added;
        const auto same = std::find_if (list.begin(), list.end(), [&] (const Device& d) {
            return d.make == candidate.make && d.model == candidate.model && d.unitKey == candidate.unitKey;
        });
        if (same == list.end())
            list.push_back (std::move (candidate));
        else
            mergeInto (*same, std::move (candidate));
    }
    for (auto* list : { &shipped, &added })
    {
        // Titles must be set before sorting, since deviceLess compares them.
        assignTitles (*list);
        std::sort (list->begin(), list->end(), deviceLess);
        // Channels with equal tone types keep the order in which their packs were scanned.
        for (auto& d : *list)
            std::stable_sort (d.channels.begin(), d.channels.end(),
                              [] (const Device::Channel& a, const Device::Channel& b) { return a.toneType < b.toneType; });
    }
}

void DisclaimerPanel::assignTitles (std::vector<Device>& devices)
{
    for (auto& d : devices)
        d.title = d.model;
    for (auto& d : devices)
    {
        // The count includes the device itself, so 1 means that no other entry in this list shares
        // its make and model.
        const auto twins = std::count_if (devices.begin(), devices.end(),
                                          [&] (const Device& o) { return o.make == d.make && o.model == d.model; });
        if (twins == 1)
            continue;
        // Twins are told apart by pack name, less the make and a closing bracket. With make "Acme"
        // and model "Lead", "Acme Lead Bright (2)" becomes "Lead Bright". If only the model is
        // left, the serial is appended instead; without a serial the title stays the model.
        auto candidate = d.packName;
        if (d.make.isNotEmpty() && candidate.startsWithIgnoreCase (d.make + " "))
            candidate = candidate.substring (d.make.length() + 1).trim();
        if (candidate.endsWith (")") && candidate.contains ("("))
            candidate = candidate.upToLastOccurrenceOf ("(", false, false).trim();
        if (candidate.isNotEmpty() && ! candidate.equalsIgnoreCase (d.model))
            d.title = candidate;
        else if (d.serial.isNotEmpty())
            d.title = d.model + " " + d.serial;
    }
}

bool DisclaimerPanel::deviceLess (const Device& a, const Device& b)
{
    for (const auto key : { &Device::make, &Device::title, &Device::serial })
        if (const int order = (a.*key).compareIgnoreCase (b.*key); order != 0)
            return order < 0;
    // Entries equal in all three keys must compare false both ways, as std::sort requires.
    return false;
}

void DisclaimerPanel::Table::rebuildDevices()
{
    // Everything tied to the old lists is reset before the scan. The table's rows stay empty here,
    // as only shipped and added are refilled.
    photos.cancel();
    shipped.clear();
    added.clear();
    expanded = -1;
    hovered = -1;
    rows.clear();
    const auto packs = device::DeviceLibrary::scan (productName, device::DeviceLibrary::Slot::Any, true);
    buildLists (packs, shipped, added);
}
} // namespace tonewell
