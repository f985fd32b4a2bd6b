/*
 * Reads a rig.json text into a RigFile, treating faults in many single fields as absent values
 * rather than errors. readRigJson guards the nesting, parses, checks the header, copies the
 * top-level texts and then turns each object of the chain into a Rig through readChainEntry. The
 * small read functions return a fallback or leave a field unset when a member is missing or of the
 * wrong type. Bad JSON, a bad header, a missing chain or a false from readToneAndBlends refuses
 * the document.
 */
#include "RigJsonReader.h"

#include "JsonDepth.h"
#include "RigFile.h"

#include <cmath>
#include <cstdint>

namespace tonewell::device
{
using namespace vardo::rigplayer;

namespace
{
// Null for a missing key and for a value that is not an object, so callers need not test object
// first. A key holding JSON null is found and gives a pointer. The pointer is into object and
// lasts only as long as that stays unchanged.
const Json* member (const Json& object, const char* key)
{
    if (! object.is_object())
        return nullptr;
    const auto found = object.find (key);
    return found == object.end() ? nullptr : &*found;
}

std::string compactText (const Json& value)
{
    // The replace handler swaps invalid UTF-8 for a substitute character, where the default would
    // throw.
    return value.dump (-1, ' ', false, Json::error_handler_t::replace);
}

bool httpsUrl (const std::string& text)
{
    return text.rfind ("https://", 0) == 0;
}

// An optional integer field within [low, high].
std::optional<int> boundedInt (const Json& object, const char* key, long long low, long long high)
{
    // Out of range counts as absent and is not clamped: with bounds -48000 and 48000, 50000 gives
    // nullopt. So does 5.0, which readWholeInteger does not take as an integer.
    const auto* value = member (object, key);
    long long whole = 0;
    if (value == nullptr || ! readWholeInteger (*value, whole) || whole < low || whole > high)
        return std::nullopt;
    return static_cast<int> (whole);
}

// All or nothing: one bad part drops the whole match, so a caller never sees a lag without its
// polarity.
std::optional<CaptureMatch> readCleanMatch (const Json& capture)
{
    const auto* object = memberObject (capture, "clean_match");
    if (object == nullptr)
        return std::nullopt;

    CaptureMatch match;
    const auto lag = boundedInt (*object, "lag_samples", 0, 48000);
    const auto* polarity = member (*object, "polarity");
    int sign = 0;
    if (! lag || polarity == nullptr || ! readSign (*polarity, sign) || sign == 0)
        return std::nullopt;
    match.lagSamples = *lag;
    match.polarity = sign;

    // The corners may be left out; when present they must be an array of at most two finite
    // numbers of 1.0 or more. An empty array passes.
    if (const auto* corners = member (*object, "allpass_hz"))
    {
        if (! corners->is_array() || corners->size() > 2)
            return std::nullopt;
        for (const auto& corner : *corners)
        {
            if (! corner.is_number() || ! std::isfinite (corner.get<double>()) || corner.get<double>() < 1.0)
                return std::nullopt;
            match.allpassHz.push_back (corner.get<double>());
        }
    }
    return match;
}

// Each field stands alone, so a bad one is left unset and the rest still load. The caller drops a
// capture whose file is empty.
Capture readCapture (const Json& object)
{
    Capture capture;
    capture.file = readText (object, "file");
    capture.settings = readTextMap (object, "settings");
    capture.inputDb = readReal (object, "input_db");
    capture.lagSamples = boundedInt (object, "lag_samples", -48000, 48000);
    capture.inputLagSamples = boundedInt (object, "input_lag_samples", -48000, 48000);
    // boundedInt lets 0 through, as it lies between -1 and 1, so it is sorted out here.
    const auto polarity = boundedInt (object, "polarity", -1, 1);
    if (polarity && *polarity != 0)
        capture.polarity = polarity;
    capture.epochs = boundedInt (object, "epochs", 0, 2147483647LL);
    if (const auto* esr = member (object, "esr"); esr != nullptr && esr->is_number())
        if (std::isfinite (esr->get<double>()) && esr->get<double>() >= 0.0)
            capture.esr = esr->get<double>();
    capture.cleanMatch = readCleanMatch (object);
    return capture;
}

ControlRole parseRole (const std::string& text)
{
    if (text == "channel")
        return ControlRole::Channel;
    if (text == "gain")
        return ControlRole::Gain;
    if (text == "boost")
        return ControlRole::Boost;
    if (text == "topology")
        return ControlRole::Topology;
    return ControlRole::Generic;
}

Control readControl (const Json& object)
{
    Control control;
    control.name = readText (object, "name");
    control.role = parseRole (readText (object, "role", "generic"));
    // values turns numbers into text while labels keeps strings only: [1, "2"] would give two
    // values but one label, so the lists can differ in length.
    control.values = readValueList (object, "values");
    control.labels = readTextList (object, "labels");
    control.sweep = readInt (object, "sweep");
    return control;
}

RigKind parseKind (const std::string& text)
{
    if (text == "nam")
        return RigKind::Nam;
    if (text == "ir")
        return RigKind::Ir;
    if (text == "eq")
        return RigKind::Eq;
    // The caller keeps the original text in kindName, so an unknown kind can still be told apart
    // from a missing one.
    return RigKind::None;
}

void readGear (const Json& entry, Rig& rig)
{
    const auto* gear = memberObject (entry, "gear");
    if (gear == nullptr)
        return;
    rig.make = readText (*gear, "make");
    rig.model = readText (*gear, "model");
    rig.type = readText (*gear, "type");
    rig.year = readInt (*gear, "year");
    rig.serialNumber = readText (*gear, "serial_number");
    rig.designedIn = readText (*gear, "designed_in");
    rig.madeIn = readText (*gear, "made_in");
    const auto url = readText (*gear, "url");
    rig.url = httpsUrl (url) ? url : std::string();
}

bool readNamEntry (const Json& entry, const RigFile& file, Rig& rig)
{
    // slot and model must already be set, which is why readChainEntry reads the slot and the gear
    // before its switch.
    rig.captures.rigId = file.rigId;
    rig.captures.slot = rig.slot;
    rig.captures.name = rig.model.empty() ? file.name : rig.model;

    // A control without a name or without any values is skipped and does not refuse the entry.
    if (const auto* controls = member (entry, "controls"); controls != nullptr && controls->is_array())
        for (const auto& element : *controls)
            if (element.is_object())
                if (auto control = readControl (element); ! control.name.empty() && ! control.values.empty())
                    rig.captures.controls.push_back (std::move (control));

    if (const auto* files = member (entry, "files"); files != nullptr && files->is_array())
        for (const auto& element : *files)
            if (element.is_object())
                if (auto capture = readCapture (element); ! capture.file.empty())
                    rig.captures.captures.push_back (std::move (capture));

    return readToneAndBlends (entry, rig);
}

// One chain entry; false when it breaks a rule of the whole document.
bool readChainEntry (const Json& entry, const RigFile& file, Rig& rig)
{
    rig.kindName = readText (entry, "kind");
    rig.kind = parseKind (rig.kindName);
    rig.slot = readText (entry, "slot");
    readGear (entry, rig);
    rig.toneType = readText (entry, "tone_type");
    rig.voicing = readText (entry, "voicing");
    rig.circuit = readText (entry, "circuit");
    rig.inputDb = readReal (entry, "input_db");
    rig.outputDb = readReal (entry, "output_db");
    readFilterSpec (entry, "high_pass", rig.highPass);
    readFilterSpec (entry, "low_pass", rig.lowPass);

    switch (rig.kind)
    {
        case RigKind::Eq:
            rig.eqModel = readText (entry, "model");
            rig.toneOnly = readFlag (entry, "tone_only", false);
            rig.showCurve = readFlag (entry, "show_curve", true);
            rig.defaults = readTextMap (entry, "defaults");
            rig.hidden = readTextList (entry, "hidden");
            return true;
        case RigKind::Ir:
            // Here "files" is a list of plain names, whereas a Nam entry holds objects under the
            // same key.
            rig.irFiles = readTextList (entry, "files");
            return true;
        case RigKind::Nam:
            return readNamEntry (entry, file, rig);
        // An unknown kind still yields a Rig with its shared fields, so the chain keeps its place.
        case RigKind::None:
            break;
    }
    return true;
}

// Why the "format" and "schema" members refuse the document, or nullptr when they pass.
const char* headerRefusal (const Json& document)
{
    const auto* format = member (document, "format");
    if (format == nullptr || ! format->is_string() || format->get<std::string>() != "toneset")
        return "is not a rig description";
    // The schema may be missing. Versions 1 to 5 pass, 6 asks for a newer program, and 0, 3.0 or a
    // text fall under the first refusal.
    if (const auto* schema = member (document, "schema"))
    {
        long long version = 0;
        if (! readWholeInteger (*schema, version) || version < 1)
            return "has a schema version that does not exist";
        if (version > 5)
            return "needs a newer version of this program";
    }
    return nullptr;
}
} // namespace

//==============================================================================
const Json* memberObject (const Json& object, const char* key)
{
    const auto* value = member (object, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

bool holds (const Json& object, const char* key)
{
    return member (object, key) != nullptr;
}

std::string readText (const Json& object, const char* key, const std::string& fallback)
{
    const auto* value = member (object, key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : fallback;
}

int readInt (const Json& object, const char* key, int fallback)
{
    const auto* value = member (object, key);
    if (value == nullptr || ! value->is_number_integer())
        return fallback;
    const auto bits = value->is_number_unsigned() ? value->get<std::uint64_t>()
                                                  : static_cast<std::uint64_t> (value->get<std::int64_t>());
    // Takes the low 32 bits instead of refusing larger values: 4294967301 becomes 5, and -1 stays
    // -1. boundedInt is the one that checks a range.
    return static_cast<int> (static_cast<std::int32_t> (static_cast<std::uint32_t> (bits)));
}

double readReal (const Json& object, const char* key, double fallback)
{
    const auto* value = member (object, key);
    return value != nullptr && value->is_number() ? value->get<double>() : fallback;
}

bool readFlag (const Json& object, const char* key, bool fallback)
{
    const auto* value = member (object, key);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

// first and second change only when both elements are numbers, so defaults set by the caller
// survive a false.
bool readPair (const Json& object, const char* key, double& first, double& second)
{
    const auto* value = member (object, key);
    if (value == nullptr || ! value->is_array() || value->size() != 2)
        return false;
    if (! (*value)[0].is_number() || ! (*value)[1].is_number())
        return false;
    first = (*value)[0].get<double>();
    second = (*value)[1].get<double>();
    return true;
}

bool readWholeInteger (const Json& value, long long& out)
{
    // Unsigned is tested first since is_number_integer is true for it as well; a value above
    // INT64_MAX is refused because the signed result could not hold it.
    if (value.is_number_unsigned())
    {
        const auto whole = value.get<std::uint64_t>();
        if (whole > static_cast<std::uint64_t> (INT64_MAX))
            return false;
        out = static_cast<long long> (whole);
        return true;
    }
    if (value.is_number_integer())
    {
        out = value.get<std::int64_t>();
        return true;
    }
    return false;
}

bool readSign (const Json& value, int& sign)
{
    long long whole = 0;
    if (! readWholeInteger (value, whole) || whole < -1 || whole > 1)
        return false;
    sign = static_cast<int> (whole);
    return true;
}

TextMap readTextMap (const Json& object, const char* key)
{
    TextMap map;
    // Numbers, booleans and null become their JSON text, and nested arrays or objects are dropped:
    // {"gain": 5, "bright": true, "x": [1]} gives "5" and "true".
    if (const auto* value = memberObject (object, key))
        for (const auto& item : value->items())
        {
            if (item.value().is_string())
                map[item.key()] = item.value().get<std::string>();
            else if (! item.value().is_structured())
                map[item.key()] = compactText (item.value());
        }
    return map;
}

std::vector<std::string> readTextList (const Json& object, const char* key)
{
    std::vector<std::string> list;
    if (const auto* value = member (object, key); value != nullptr && value->is_array())
        for (const auto& element : *value)
            if (element.is_string())
                list.push_back (element.get<std::string>());
    return list;
}

std::vector<std::string> readValueList (const Json& object, const char* key)
{
    std::vector<std::string> list;
    if (const auto* value = member (object, key); value != nullptr && value->is_array())
        for (const auto& element : *value)
        {
            if (element.is_string())
                list.push_back (element.get<std::string>());
            else if (! element.is_structured())
                list.push_back (compactText (element));
        }
    return list;
}

std::vector<double> readRealList (const Json& object, const char* key)
{
    std::vector<double> list;
    // Elements that are not numbers are skipped, so later ones move up: [1, "a", 3] gives 1 and 3.
    if (const auto* value = member (object, key); value != nullptr && value->is_array())
        for (const auto& element : *value)
            if (element.is_number())
                list.push_back (element.get<double>());
    return list;
}

void readFilterSpec (const Json& object, const char* key, CutFilter& filter)
{
    // Reset first, so a missing or invalid spec clears what filter held. hz and slope must both be
    // positive: hz 80 with slope 0 leaves the default filter.
    filter = CutFilter();
    const auto* spec = memberObject (object, key);
    if (spec == nullptr)
        return;
    const auto hz = readReal (*spec, "hz");
    const auto slope = readInt (*spec, "db_per_oct");
    if (! (std::isfinite (hz) && hz > 0.0 && slope > 0))
        return;
    filter.hz = hz;
    filter.dbPerOct = slope;
    filter.placement = readText (*spec, "placement", "post");
}

bool parseBandType (const std::string& text, BandType& type)
{
    if (text == "low_shelf")
        type = BandType::LowShelf;
    else if (text == "bell")
        type = BandType::Bell;
    else if (text == "high_shelf")
        type = BandType::HighShelf;
    else if (text == "tilt")
        type = BandType::Tilt;
    else
        return false;
    return true;
}

//==============================================================================
void readRigJson (RigFile& out, const std::string& text, bool* ok)
{
    readRigJson (out, text, ok, nullptr);
}

void readRigJson (RigFile& out, const std::string& text, bool* ok, std::string* refusal)
{
    *ok = false;
    // text must not refer to a string inside out, because out is cleared before text is read.
    out = RigFile();
    const auto refuse = [refusal] (const char* why)
    {
        if (refusal != nullptr)
            *refusal = why;
    };
    // Clears a message left from an earlier call, so an accepted document ends with an empty
    // refusal.
    refuse ("");

    // The parser and the value tree recurse: absurdly nested texts are refused first.
    if (! qorb::jsonDepthOk (text.data(), text.size()))
        return refuse ("is not valid JSON");
    const auto document = Json::parse (text, nullptr, false, false);
    if (document.is_discarded() || ! document.is_object())
        return refuse ("is not valid JSON");
    if (const auto* why = headerRefusal (document))
        return refuse (why);

    // These must be read before the chain, since readNamEntry copies rigId and falls back to name.
    out.rigId = readText (document, "rig_id");
    out.familyId = readText (document, "family_id");
    out.name = readText (document, "name");
    out.modeledBy = readText (document, "modeled_by");
    out.picture = readText (document, "picture");
    const auto url = readText (document, "url");
    out.url = httpsUrl (url) ? url : std::string();

    const auto* chain = member (document, "chain");
    // The texts already read are kept here, unlike in the loop below. An empty array passes and
    // gives an empty chain.
    if (chain == nullptr || ! chain->is_array())
        return refuse ("has no device chain");

    for (const auto& element : *chain)
    {
        // Skipped elements leave no gap, so an index in out.chain can be lower than in the text.
        if (! element.is_object())
            continue;
        Rig rig;
        if (! readChainEntry (element, out, rig))
        {
            out = RigFile();
            return refuse ("has tone settings this program cannot read");
        }
        out.chain.push_back (std::move (rig));
    }
    *ok = true;
}
} // namespace tonewell::device
