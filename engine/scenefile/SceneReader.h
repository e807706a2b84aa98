// Builds the node tree of a scene file (FORMAT.md beside this file). A missing or corrupt file
// gives null and a log line naming it. Inside a good file nothing is dropped: an unknown kind
// becomes a plain Node, a picture, font, particle or skeleton file that cannot be loaded leaves
// an empty node of the nearest kind, each with a log line, so every name stays findable.
// Stateless; the trees it returns are autoreleased.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class SceneReader {
  public:
    // Nodes nested deeper than this are left out (with a log line).
    static constexpr int kMaxDepth = 64;

    static Node* createNode(const std::string& filename);
    // The same; nodesInFileOrder receives every node built, root first, then depth first in the
    // order the file lists children (one entry per node object of the file; children that are not
    // objects and nodes beyond kMaxDepth are not counted). A timeline binds its keyframes by it.
    static Node* createNode(const std::string& filename, std::vector<Node*>* nodesInFileOrder);
    // From text already read; `source` names it in log lines.
    static Node* createNodeFromString(const std::string& json, const std::string& source,
                                      std::vector<Node*>* nodesInFileOrder = nullptr);

    // The direct child of that name; inside a scroll view, the child of its content.
    static Node* findChild(Node* parent, const std::string& name);
    // The picture files the scene file's sprites and image views are cut from, each once, in
    // file order; empty (logged) when the file cannot be read.
    static std::vector<std::string> pictureNames(const std::string& filename);
    // The first node of that name: the root itself, or any descendant, depth first.
    static Node* findNodeByName(Node* root, const std::string& name);
    // Names separated by '/', each a child (findChild) of the one before: "pageview/main_panel".
    static Node* findNodeByPath(Node* root, const std::string& path);
};

}  // namespace engine
