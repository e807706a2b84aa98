// The texts of the screens' scene files in the device's language: a table of each file's
// captions, titles and button titles by node name, with the key of the localised text that
// replaces the file's own English one when it is shown.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace SceneTexts {

struct Text {
    const char* node;  // the name of a label or a button in the file
    const char* key;   // its text in the string table
};

// The table: scene file -> its localised texts.
const std::map<std::string, std::vector<Text>>& table();
// The localised texts of a scene file (none for a file the table does not name).
const std::vector<Text>& of(const std::string& fileName);

// Gives every node of the file's table under root its localised text. A node the tree does not
// hold, or a key the language lacks, leaves the file's text as it is.
void translate(engine::Node* root, const std::string& fileName);

}  // namespace SceneTexts
