#pragma once

#include "RigFile.h"
#include "RigRecords.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Member readers shared by the rig.json reader and its tone/blend part. Each reads one
// member of an object leniently: a missing or mistyped member gives the default.
namespace tonewell::device
{
using Json = nlohmann::json;

std::string readText (const Json& object, const char* key, const std::string& fallback = {});

// A JSON integer keeps its low 32 bits as a signed value; anything else gives the default.
int readInt (const Json& object, const char* key, int fallback = 0);

double readReal (const Json& object, const char* key, double fallback = 0.0);
bool readFlag (const Json& object, const char* key, bool fallback);

// An array of exactly two numbers.
bool readPair (const Json& object, const char* key, double& first, double& second);

// An integer -1, 0 or 1.
bool readSign (const Json& value, int& sign);

// The whole integer value of a JSON integer (false for anything else or one beyond 64 bits).
bool readWholeInteger (const Json& value, long long& out);

// The member as an object, or nullptr when it is missing or not an object.
const Json* memberObject (const Json& object, const char* key);
bool holds (const Json& object, const char* key);

vardo::rigplayer::TextMap readTextMap (const Json& object, const char* key);
std::vector<std::string> readTextList (const Json& object, const char* key);
std::vector<std::string> readValueList (const Json& object, const char* key);
std::vector<double> readRealList (const Json& object, const char* key);

void readFilterSpec (const Json& object, const char* key, vardo::rigplayer::CutFilter& filter);
bool parseBandType (const std::string& text, vardo::rigplayer::BandType& type);

// Reads the "tone" and "blend" groups of a "nam" entry into rig. False when a rule of the
// whole document is broken.
bool readToneAndBlends (const Json& entry, vardo::rigplayer::Rig& rig);

// readRigJson, and when it refuses the text, the reason as the rest of a sentence that
// begins "its rig.json" (for example "is not valid JSON"); empty when it accepts it.
void readRigJson (RigFile& out, const std::string& text, bool* ok, std::string* refusal);

// Removes the frequency-point sections that no band range names in its "hz_by".
void dropUnlinkedSweeps (std::vector<vardo::rigplayer::Section>& sections);
} // namespace tonewell::device
