// The "tone" and "blend" groups of a "nam" rig entry.
#include "RigJsonReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace tonewell::device
{
using namespace vardo::rigplayer;

namespace
{
// The form is not written in the document but inferred from the key its positions carry: "db",
// "sections" or "hz". Positions with none of them count as curves.
enum class ToneForm
{
    Curves,
    BandSets,
    FrequencyPoints
};

// A named tone object, noted before it is checked.
struct NamedTone
{
    std::string name;
    bool frequencyPoints = false;
    bool hasQ = false;
};

// A band range that takes its frequency from a frequency-point section.
struct ToneLink
{
    std::string target;
    bool hasQAt = false;
};

// Gathered over all tone objects, including those whose section is later not stored, so that the
// link rules are checked against the document rather than against what survived reading.
struct ToneLists
{
    std::vector<NamedTone> names;
    std::vector<ToneLink> links;
};

bool finitePositive (double value)
{
    return std::isfinite (value) && value > 0.0;
}

Grid readGrid (const Json& object)
{
    Grid grid;
    if (const auto* value = memberObject (object, "grid"))
    {
        grid.fLo = readReal (*value, "f_lo", 20.0);
        grid.fHi = readReal (*value, "f_hi", 20000.0);
        grid.points = readInt (*value, "points");
    }
    return grid;
}

Trusted readTrusted (const Json& object)
{
    Trusted trusted;
    if (const auto* value = memberObject (object, "trusted"))
    {
        trusted.loHz = readReal (*value, "lo_hz");
        trusted.hiHz = readReal (*value, "hi_hz");
        trusted.loIndex = readInt (*value, "lo_index");
        trusted.hiIndex = readInt (*value, "hi_index");
        trusted.spanDb = readReal (*value, "span_db");
        trusted.levels = readInt (*value, "levels");
    }
    return trusted;
}

// The pointers refer to elements inside the given object, so it has to outlive the list and stay
// unmodified. Elements that are not objects are skipped without an error, and a missing key or one
// that is not an array gives an empty list.
std::vector<const Json*> objectsOf (const Json& object, const char* key)
{
    std::vector<const Json*> list;
    if (object.contains (key) && object[key].is_array())
        for (const auto& element : object[key])
            if (element.is_object())
                list.push_back (&element);
    return list;
}

// Works out the form of a tone object; false when its positions break a document rule.
bool classifyPositions (const std::vector<const Json*>& positions, ToneForm& form, bool& hasQ)
{
    bool anySections = false, anyDb = false, anyHz = false;
    hasQ = false;
    for (const auto* position : positions)
    {
        const bool sections = holds (*position, "sections"), db = holds (*position, "db"), hz = holds (*position, "hz");
        // A single position may carry at most one of the three keys; the sums below apply the same
        // limit across the whole object.
        if (int (sections) + int (db) + int (hz) > 1)
            return false;
        // These keys belong to band ranges, which describe a whole travel. A band inside a
        // position is one fixed setting, so finding one there rejects the document.
        for (const auto* band : objectsOf (*position, "sections"))
            for (const char* key : { "range_db", "hz_at", "q_at", "hz_by" })
                if (holds (*band, key))
                    return false;
        anySections |= sections;
        anyDb |= db;
        anyHz |= hz;
        // One position with a Q is enough to set this, and readPosition then demands a Q from each
        // of them.
        hasQ |= hz && holds (*position, "q");
    }
    if (int (anySections) + int (anyDb) + int (anyHz) > 1)
        return false;
    form = anyHz ? ToneForm::FrequencyPoints : anySections ? ToneForm::BandSets : ToneForm::Curves;
    return true;
}

bool distinctValues (const std::vector<const Json*>& positions)
{
    std::set<std::string> seen;
    // Positions with an empty value are left out of the comparison, so several of them do not
    // count as duplicates.
    for (const auto* position : positions)
        if (const auto value = readText (*position, "value"); ! value.empty() && ! seen.insert (value).second)
            return false;
    return true;
}

bool readBand (const Json& element, Band& band)
{
    if (! element.is_object() || ! parseBandType (readText (element, "type"), band.type))
        return false;
    band.hz = readReal (element, "hz");
    band.q = readReal (element, "q");
    band.gainDb = readReal (element, "gain_db");
    // Written as a negated condition so that NaN, which fails every comparison, is rejected too.
    if (! (band.hz > 0.0 && band.q > 0.0 && std::isfinite (band.gainDb)))
        return false;
    // Only a tilt uses the pivot from the document, limited to 0..1; other types get the neutral
    // 0.5.
    band.pivot = band.type == BandType::Tilt ? std::clamp (readReal (element, "pivot", 0.5), 0.0, 1.0) : 0.5;
    return true;
}

// Reads one position; false when the section fails.
bool readPosition (const Json& object, const Section& section, ToneForm form, bool hasQ, Section::Position& position)
{
    position.value = readText (object, "value");
    position.label = readText (object, "label");
    position.norm = section.sweep >= 1 ? readReal (object, "norm") : 0.0;

    switch (form)
    {
        case ToneForm::FrequencyPoints:
        {
            position.hz = readReal (object, "hz");
            if (! finitePositive (position.hz) || ! object["hz"].is_number())
                return false;
            if (hasQ)
            {
                position.q = readReal (object, "q");
                // Presence is tested before the element is indexed.
                if (! finitePositive (position.q) || ! holds (object, "q") || ! object["q"].is_number())
                    return false;
            }
            if (section.sweep >= 1)
            {
                // readToneObject has already required "norm" on each position of a swept section,
                // so it can be indexed here.
                const bool numeric = object["norm"].is_number();
                // Norms have to rise strictly, as the bracket search in Section::bandOf expects.
                // Starting from -1 lets the first one be 0; the sequence 0, 0.5, 0.5 fails at its
                // third position.
                const double lastNorm = section.positions.empty() ? -1.0 : section.positions.back().norm;
                if (! numeric || ! std::isfinite (position.norm) || position.norm < 0.0 || position.norm > 1.0
                    || ! (position.norm > lastNorm))
                    return false;
            }
            return true;
        }
        case ToneForm::BandSets:
        {
            // Another position may have given the object this form, so one without its own array
            // still has to be caught. An empty array is accepted and leaves the position without
            // bands.
            if (! holds (object, "sections") || ! object["sections"].is_array())
                return false;
            for (const auto& element : object["sections"])
            {
                Band band;
                if (! readBand (element, band))
                    return false;
                position.bands.push_back (band);
            }
            return true;
        }
        case ToneForm::Curves:
            // A curve never fails here; the caller compares its length with the grid and skips the
            // position if they differ.
            position.levelDb = readReal (object, "level_db");
            position.db = readRealList (object, "db");
            return true;
    }
    return true;
}

// "hz_at" / "q_at": optional pair of values above 0; an end equal to the centre is stored as 0.
bool readEnds (const Json& element, const char* key, double centre, double (&ends)[2])
{
    // An absent key is valid and leaves both ends at 0.
    if (! holds (element, key))
        return true;
    double low = 0.0, high = 0.0;
    if (! readPair (element, key, low, high) || ! (low > 0.0 && high > 0.0))
        return false;
    // With a centre of 1000, the pair 500 and 1000 is stored as 500 and 0. The comparison is
    // exact, so 1000.1 would be kept as it is.
    ends[0] = low == centre ? 0.0 : low;
    ends[1] = high == centre ? 0.0 : high;
    return true;
}

bool readBandRange (const Json& element, BandRange& range)
{
    if (! element.is_object() || ! parseBandType (readText (element, "type"), range.type))
        return false;
    range.hz = readReal (element, "hz");
    range.q = readReal (element, "q");
    if (! (range.hz > 0.0 && range.q > 0.0))
        return false;
    if (! readPair (element, "range_db", range.rangeDb[0], range.rangeDb[1]))
        return false;
    // On other types a pivot is ignored. On a tilt, one that is not a number fails the range, and
    // an absent one keeps the default of 0.5.
    if (range.type == BandType::Tilt && holds (element, "pivot"))
    {
        if (! element["pivot"].is_number())
            return false;
        range.pivot = element["pivot"].get<double>();
    }
    if (! readEnds (element, "hz_at", range.hz, range.hzAt) || ! readEnds (element, "q_at", range.q, range.qAt))
        return false;
    range.hzBy = readText (element, "hz_by");
    return true;
}

// "hz_by" links of a "sections" array; false when one breaks a document rule.
bool collectLinks (const Json& object, std::vector<ToneLink>& links)
{
    // Works on the raw array, so links are collected even from ranges that readBandRange would
    // refuse.
    for (const auto* element : objectsOf (object, "sections"))
    {
        if (! holds (*element, "hz_by"))
            continue;
        const auto& target = (*element)["hz_by"];
        // A linked band takes its frequency from the other section, so giving it end frequencies
        // as well would be a contradiction. "q_at" is allowed here and only noted, because whether
        // it conflicts depends on the target.
        if (! target.is_string() || target.get<std::string>().empty() || holds (*element, "hz_at"))
            return false;
        links.push_back ({ target.get<std::string>(), holds (*element, "q_at") });
    }
    return true;
}

// A reference of 1 to 6 digits (white space around ignored) within 0..sweep.
bool bandReferenceOk (const Section& section)
{
    const auto first = section.reference.find_first_not_of (" \t\n\v\f\r");
    if (first == std::string::npos || section.sweep < 1)
        return false;
    const auto last = section.reference.find_last_not_of (" \t\n\v\f\r");
    const auto digits = section.reference.substr (first, last - first + 1);
    // The length limit keeps std::stol within range, and the digit test also refuses signs and
    // inner spaces. With a sweep of 10, " 7 " passes, while "11" and "-1" do not.
    if (digits.size() > 6 || ! std::all_of (digits.begin(), digits.end(), [] (unsigned char c) { return std::isdigit (c) != 0; }))
        return false;
    return std::stol (digits) <= section.sweep;
}

bool hasValue (const Section& section, const std::string& value)
{
    return std::any_of (section.positions.begin(), section.positions.end(), [&] (const auto& p) { return p.value == value; });
}

bool storable (const Section& section)
{
    // The two emptiness tests are equal when both lists are filled or both are empty, and either
    // case is refused.
    if (section.name.empty() || section.positions.empty() == section.bands.empty())
        return false;
    if (! section.bands.empty() && ! bandReferenceOk (section))
        return false;
    // tieLinks later looks up the driving section's reference position and relies on it being
    // among the stored ones.
    if (! section.positions.empty() && ! hasValue (section, section.reference))
        return false;
    // Bands may stand alone, but a list of positions needs at least two.
    return ! section.bands.empty() || section.positions.size() >= 2;
}

// Reads one tone object. False when it breaks a document rule; stored tells whether the
// section is kept.
bool readToneObject (const Json& object, ToneLists& lists, Section& section, bool& stored)
{
    stored = false;
    // Two levels of failure are kept apart from here on: returning false rejects the whole entry,
    // while the failed flag below only keeps this one section from being stored.
    if (holds (object, "positions") && holds (object, "sections"))
        return false;

    section.name = readText (object, "name");
    section.sweep = readInt (object, "sweep");
    section.placement = readText (object, "placement", "post");
    section.reference = readText (object, "reference");
    section.defaultValue = readText (object, "default");
    section.operatingPoint = readTextMap (object, "operating_point");
    section.trusted = readTrusted (object);
    section.grid = readGrid (object);

    const auto positions = objectsOf (object, "positions");
    ToneForm form = ToneForm::Curves;
    bool hasQ = false;
    if (! classifyPositions (positions, form, hasQ))
        return false;
    // Noted before anything can drop the section, so a link to it can still be checked.
    if (! section.name.empty())
        lists.names.push_back ({ section.name, form == ToneForm::FrequencyPoints, hasQ });

    // Such an object only supplies a frequency and perhaps a Q to a band elsewhere, so any
    // placement, grid or trusted range in the document is discarded.
    if (form == ToneForm::FrequencyPoints)
    {
        if (! section.name.empty() && ! distinctValues (positions))
            return false;
        section.placement = "post";
        section.grid = Grid();
        section.trusted = Trusted();
    }

    bool failed = false;
    if (holds (object, "positions") && object["positions"].is_array())
    {
        // "norm" has to be present exactly when the object is swept; a mismatch in either
        // direction rejects the entry.
        for (const auto* position : positions)
            if (holds (*position, "norm") != (section.sweep >= 1))
                return false;
        if (form == ToneForm::BandSets && section.sweep >= 1)
            return false;

        // Curves without a grid cannot be checked for length, so their positions are not read at
        // all. The section then ends up without positions and, unless it has bands, is not stored.
        const bool readsPositions = form != ToneForm::Curves || section.grid.points >= 1;
        for (size_t k = 0; readsPositions && k < positions.size() && ! failed; ++k)
        {
            Section::Position position;
            failed = ! readPosition (*positions[k], section, form, hasQ, position);
            const bool complete = form != ToneForm::Curves || position.db.size() == static_cast<size_t> (section.grid.points);
            // A position with no value or with a curve of the wrong length is passed over without
            // failing the section. With a grid of 3 points, a curve of 2 values is skipped and its
            // neighbours stay.
            if (! failed && ! position.value.empty() && complete)
                section.positions.push_back (std::move (position));
        }
    }

    // Done even when the positions have failed, because a broken link rejects the entry whether or
    // not this section is kept.
    if (! collectLinks (object, lists.links))
        return false;

    if (holds (object, "sections") && object["sections"].is_array())
        for (const auto& element : object["sections"])
        {
            BandRange range;
            // An earlier failure or the first bad range ends the loop. Ranges already added do no
            // harm, since a failed section is not stored.
            if (failed || ! readBandRange (element, range))
            {
                failed = true;
                break;
            }
            section.bands.push_back (std::move (range));
        }

    // On a section without a sweep, a default that names no stored position is cleared rather than
    // treated as an error.
    if (section.sweep <= 0 && ! section.defaultValue.empty() && ! section.positions.empty()
        && ! hasValue (section, section.defaultValue))
        section.defaultValue.clear();

    stored = ! failed && storable (section);
    return true;
}

// Enforces a one-to-one pairing between links and named frequency-point objects. The lists have to
// be complete before this runs, as a link may name an object that comes later in the document.
bool linksMatchNames (const ToneLists& lists)
{
    for (const auto& link : lists.links)
    {
        const auto count = std::count_if (lists.names.begin(), lists.names.end(), [&] (const auto& n) { return n.name == link.target; });
        // Zero means an unknown target, and more than one means that the name is ambiguous.
        if (count != 1)
            return false;
        const auto named = std::find_if (lists.names.begin(), lists.names.end(), [&] (const auto& n) { return n.name == link.target; });
        // Q may come from the band's own ends or from the driving section, but not from both.
        if (! named->frequencyPoints || (link.hasQAt && named->hasQ))
            return false;
    }
    // The reverse direction: an object that no band uses, or that two bands share, rejects the
    // entry. Unnamed objects never enter the list and so escape this test.
    for (const auto& named : lists.names)
    {
        if (! named.frequencyPoints)
            continue;
        const auto count = std::count_if (lists.links.begin(), lists.links.end(), [&] (const auto& l) { return l.target == named.name; });
        if (count != 1)
            return false;
    }
    return true;
}

// The form is not kept in the section, so it is recovered from the data: readPosition fills hz
// only for frequency points and requires it to be above 0.
bool isFrequencyPoints (const Section& section)
{
    return ! section.positions.empty() && section.bands.empty() && section.positions.front().hz > 0.0;
}

// Ties band ranges to the stored section that drives their frequency; false when a tied
// band disagrees with the driving section's reference position.
bool tieLinks (std::vector<Section>& sections)
{
    for (auto& section : sections)
        for (auto& range : section.bands)
        {
            if (range.hzBy.empty())
                continue;
            const Section* driver = nullptr;
            for (const auto& candidate : sections)
                if (candidate.name == range.hzBy && isFrequencyPoints (candidate))
                    driver = &candidate;
            if (driver == nullptr)
            {
                // The target existed in the document but was not stored, so the band falls back to
                // its own fixed frequency.
                range.hzBy.clear();
                continue;
            }
            const Section::Position* reference = nullptr;
            for (const auto& position : driver->positions)
                if (position.value == driver->reference)
                    reference = &position;
            // The comparisons are exact: a band at 800 Hz needs a driver whose reference position
            // is also at 800 Hz, with the same Q if that position has one. At its reference
            // setting the control therefore leaves the band unchanged.
            if (reference == nullptr || reference->hz != range.hz || (reference->q > 0.0 && reference->q != range.q))
                return false;
        }
    return true;
}

// Reads one blend; false when it breaks a document rule.
bool readBlendObject (const Json& object, Blend& blend, bool& stored)
{
    stored = false;
    blend.name = readText (object, "name");
    blend.sweep = readInt (object, "sweep");
    blend.reference = readText (object, "reference");
    blend.dryEnd = readText (object, "dry_end");
    blend.defaultValue = readText (object, "default");
    blend.law = readText (object, "law", "linear");
    blend.gainsMeasured = readFlag (object, "gains_measured", false);
    // Reduced to a sign, so a 0 counts as 1 and -5 as -1.
    blend.polarity = readInt (object, "polarity", 1) < 0 ? -1 : 1;
    blend.operatingPoint = readTextMap (object, "operating_point");
    blend.trusted = readTrusted (object);
    blend.grid = readGrid (object);
    blend.dryLevelDb = readReal (object, "dry_level_db");
    blend.dry = readRealList (object, "dry");

    const auto positions = objectsOf (object, "positions");
    // Checked for all positions before any is read, because the early return below would otherwise
    // hide a mismatch further on.
    for (const auto* position : positions)
        if (holds (*position, "norm") != (blend.sweep >= 1))
            return false;

    for (const auto* object : positions)
    {
        // Without a sweep both levels have to be written out; a swept blend may omit them and gets
        // the defaults below.
        if (blend.sweep <= 0 && ! (holds (*object, "dry_db") && holds (*object, "wet_db")))
            return true; // the blend is dropped, the rest of the entry stays
        Blend::Position position;
        position.value = readText (*object, "value");
        position.label = readText (*object, "label");
        position.norm = blend.sweep >= 1 ? readReal (*object, "norm") : 0.0;
        position.dryDb = readReal (*object, "dry_db", -120.0);
        position.wetDb = readReal (*object, "wet_db", 0.0);
        if (! position.value.empty())
            blend.positions.push_back (std::move (position));
    }
    stored = ! blend.name.empty() && ! blend.positions.empty();
    return true;
}
} // namespace

//==============================================================================
void dropUnlinkedSweeps (std::vector<Section>& sections)
{
    // A driver can lose its partner when the section holding the linked band was not stored. Left
    // in place, it would be a control that changes nothing.
    std::set<std::string> linked;
    for (const auto& section : sections)
        for (const auto& range : section.bands)
            if (! range.hzBy.empty())
                linked.insert (range.hzBy);

    sections.erase (std::remove_if (sections.begin(), sections.end(),
                                    [&] (const Section& s) { return isFrequencyPoints (s) && linked.count (s.name) == 0; }),
                    sections.end());
}

// Returns false when any object breaks a document rule. By then rig may already hold sections or
// blends that were read earlier, so its contents are complete only after a true result.
bool readToneAndBlends (const Json& entry, Rig& rig)
{
    ToneLists lists;
    for (const auto* object : objectsOf (entry, "tone"))
    {
        Section section;
        bool stored = false;
        if (! readToneObject (*object, lists, section, stored))
            return false;
        if (stored)
            rig.sections.push_back (std::move (section));
    }
    // The order matters: names are checked over the whole document, then links are tied to the
    // stored sections, and only then can unused drivers be removed, since tying may clear links.
    if (! linksMatchNames (lists) || ! tieLinks (rig.sections))
        return false;
    dropUnlinkedSweeps (rig.sections);

    for (const auto* object : objectsOf (entry, "blend"))
    {
        Blend blend;
        bool stored = false;
        if (! readBlendObject (*object, blend, stored))
            return false;
        if (stored)
            rig.blends.push_back (std::move (blend));
    }
    return true;
}
} // namespace tonewell::device
