#pragma once

#include "RigRecords.h"

#include <string>
#include <vector>

namespace tonewell::device
{
// One rig.json document: its top-level texts and one Rig per object of its "chain".
struct RigFile
{
    std::string rigId;
    std::string name;
    std::string modeledBy;
    std::string familyId;
    std::string picture;
    std::string url;
    std::vector<vardo::rigplayer::Rig> chain;
};

// Reads one rig.json text into out (replacing what it held). *ok is true only when the
// document is accepted. A refused document leaves out empty; a document without a
// "chain" array keeps its top-level texts. Never throws for anything the text holds.
void readRigJson (RigFile& out, const std::string& text, bool* ok);
} // namespace tonewell::device
