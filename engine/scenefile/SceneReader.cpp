/*
 * Turns the JSON text of a scene file into a tree of nodes and looks nodes up in such a tree. The
 * text is parsed, then buildNode takes the "root" object, makes a node by its kind, applies the
 * shared properties and recurses into the children. A Build travels through that recursion with
 * the file's name for log lines, the optional list of nodes and the flag that keeps one message
 * from repeating. Picture names are looked up in the sprite-frame cache while the tree is built,
 * so a sheet has to be loaded beforehand for its frames to be found.
 */
#include "engine/scenefile/SceneReader.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/JsonFile.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
constexpr const char* kWhat = "SceneReader";
constexpr float kDefaultFontSize = 32.f;

using Json = rapidjson::Value;

// One build of one file: its name for log lines and the list of nodes in file order.
struct Build {
    // A reference, so the string must outlive the Build; both last for one createNodeFromString
    // call.
    const std::string& file;
    std::vector<Node*>* order;
    bool depthLogged = false;
};

// Reads the member directly, because JsonFile::getString would log a name of the wrong type once
// more for each message about the node.
std::string nodeLabel(const Json& obj) {
    auto it = obj.FindMember("name");
    return it != obj.MemberEnd() && it->value.IsString() ? it->value.GetString() : "(unnamed)";
}

// A picture name: a frame of the sprite-frame cache when it knows the name, else a file.
Widget::TextureResType resTypeOf(const std::string& image) {
    // Must agree with the order makeSprite uses, cache first and file second, so that one name
    // means the same picture in a sprite, an image view and a button.
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(image)
               ? Widget::TextureResType::PLIST
               : Widget::TextureResType::LOCAL;
}

void logMissing(const Build& b, const Json& obj, const char* what, const std::string& asset) {
    log("%s: %s: node \"%s\": %s %s cannot be loaded; the node is kept without it", kWhat,
        b.file.c_str(), nodeLabel(obj).c_str(), what, asset.c_str());
}

Node* makeSprite(const Json& obj, const Build& b) {
    std::string image = JsonFile::getString(obj, "image", "", b.file);
    // Naming no picture is valid and gives an empty sprite without a log line; only a named
    // picture that fails is reported.
    if (image.empty()) return Sprite::create();
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(image))
        return Sprite::createWithSpriteFrame(frame);
    if (Sprite* sprite = Sprite::create(image)) return sprite;
    logMissing(b, obj, "picture", image);
    return Sprite::create();
}

Node* makeImageView(const Json& obj, const Build& b) {
    ImageView* view = ImageView::create();
    std::string image = JsonFile::getString(obj, "image", "", b.file);
    if (!image.empty() && !view->loadTexture(image, resTypeOf(image)))
        logMissing(b, obj, "picture", image);
    return view;
}

Node* makeButton(const Json& obj, const Build& b) {
    Button* button = Button::create();
    const char* keys[] = {"image", "pressedImage", "disabledImage"};
    // The index ties each key to its loader: 0 normal, 1 pressed, 2 disabled. A state without a
    // picture is skipped silently, and one that fails to load does not stop the others.
    for (int state = 0; state < 3; ++state) {
        std::string image = JsonFile::getString(obj, keys[state], "", b.file);
        if (image.empty()) continue;
        auto type = resTypeOf(image);
        bool ok = state == 0   ? button->loadTextureNormal(image, type)
                  : state == 1 ? button->loadTexturePressed(image, type)
                               : button->loadTextureDisabled(image, type);
        if (!ok) logMissing(b, obj, "picture", image);
    }
    button->setTitleText(JsonFile::getString(obj, "text", "", b.file));
    button->setTitleFontName(JsonFile::getString(obj, "font", "", b.file));
    button->setTitleFontSize(JsonFile::getFloat(obj, "fontSize", kDefaultFontSize, b.file));
    return button;
}

Node* makeText(const Json& obj, const Build& b) {
    return Text::create(JsonFile::getString(obj, "text", "", b.file),
                        JsonFile::getString(obj, "font", "", b.file),
                        JsonFile::getFloat(obj, "fontSize", kDefaultFontSize, b.file));
}

Node* makeBitmapLabel(const Json& obj, const Build& b) {
    std::string text = JsonFile::getString(obj, "text", "", b.file);
    std::string font = JsonFile::getString(obj, "font", "", b.file);
    if (Label* label = Label::createWithBMFont(font, text)) return label;
    logMissing(b, obj, "bitmap font", font);
    // The text stays readable in a system font. "fontSize" is read only here; with a loaded bitmap
    // font it has no effect.
    return Label::createWithSystemFont(
        text, "", JsonFile::getFloat(obj, "fontSize", kDefaultFontSize, b.file));
}

Node* makeScrollView(const Json& obj, const Build& b) {
    ScrollView* view = ScrollView::create();
    std::string direction = JsonFile::getString(obj, "direction", "vertical", b.file);
    if (direction == "vertical")
        view->setDirection(ScrollView::Direction::VERTICAL);
    else if (direction == "horizontal")
        view->setDirection(ScrollView::Direction::HORIZONTAL);
    else if (direction == "both")
        view->setDirection(ScrollView::Direction::BOTH);
    else if (direction == "none")
        view->setDirection(ScrollView::Direction::NONE);
    else
        log("%s: %s: node \"%s\": unknown direction \"%s\"; vertical is used", kWhat,
            b.file.c_str(), nodeLabel(obj).c_str(), direction.c_str());
    return view;
}

Node* makeParticle(const Json& obj, const Build& b) {
    std::string file = JsonFile::getString(obj, "file", "", b.file);
    if (ParticleSystem* system = ParticleSystem::create(file)) return system;
    logMissing(b, obj, "particle file", file);
    return Node::create();
}

Node* makeSkeleton(const Json& obj, const Build& b) {
    std::string file = JsonFile::getString(obj, "file", "", b.file);
    std::string atlas = JsonFile::getString(obj, "atlas", "", b.file);
    if (SkeletonAnimation* skeleton = SkeletonAnimation::createWithJsonFile(file, atlas, 1.f))
        return skeleton;
    logMissing(b, obj, "skeleton", file + " / " + atlas);
    return Node::create();
}

// Decides by the kind written in the file, not by the node's class, so a Sprite whose picture
// failed to load is still centred and an unknown kind is not.
bool centredByDefault(const std::string& kind) {
    return kind == "Sprite" || kind == "ImageView" || kind == "Button" || kind == "Text" ||
           kind == "BitmapLabel";
}

Node* makeNode(const std::string& kind, const Json& obj, const Build& b) {
    if (kind == "Node") return Node::create();
    if (kind == "Layer") return Layer::create();
    if (kind == "Sprite") return makeSprite(obj, b);
    if (kind == "ImageView") return makeImageView(obj, b);
    if (kind == "Text") return makeText(obj, b);
    if (kind == "BitmapLabel") return makeBitmapLabel(obj, b);
    if (kind == "Button") return makeButton(obj, b);
    if (kind == "ScrollView") return makeScrollView(obj, b);
    if (kind == "PageView") return PageView::create();
    if (kind == "Particle") return makeParticle(obj, b);
    if (kind == "Skeleton") return makeSkeleton(obj, b);
    log("%s: %s: node \"%s\": unknown kind \"%s\"; a plain Node stands in", kWhat, b.file.c_str(),
        nodeLabel(obj).c_str(), kind.c_str());
    return Node::create();
}

// Runs after makeNode because a missing side falls back to the size the node already has: a 200 x
// 100 node with only "width": 300 becomes 300 x 100. Negative sizes become 0.
void applySize(Node* node, const Json& obj, const Build& b) {
    bool hasWidth = obj.HasMember("width"), hasHeight = obj.HasMember("height");
    if (!hasWidth && !hasHeight) return;
    // Labels take the numbers as text dimensions instead of a content size; here a missing side is
    // passed as 0, not as the current size.
    if (auto* label = dynamic_cast<Label*>(node)) {
        label->setDimensions(JsonFile::getFloat(obj, "width", 0.f, b.file),
                             JsonFile::getFloat(obj, "height", 0.f, b.file));
        return;
    }
    Size size = node->getContentSize();
    size.width = std::max(0.f, JsonFile::getFloat(obj, "width", size.width, b.file));
    size.height = std::max(0.f, JsonFile::getFloat(obj, "height", size.height, b.file));
    node->setContentSize(size);
}

void applyProperties(Node* node, const std::string& kind, const Json& obj, const Build& b) {
    const std::string& f = b.file;
    node->setName(JsonFile::getString(obj, "name", "", f));
    node->setTag(JsonFile::getInt(obj, "tag", Node::INVALID_TAG, f));
    node->setLocalZOrder(JsonFile::getInt(obj, "z", 0, f));
    applySize(node, obj, b);
    float anchor = centredByDefault(kind) ? 0.5f : 0.f;
    node->setAnchorPoint(Vec2(JsonFile::getFloat(obj, "anchorX", anchor, f),
                              JsonFile::getFloat(obj, "anchorY", anchor, f)));
    node->setPosition(JsonFile::getFloat(obj, "x", 0.f, f), JsonFile::getFloat(obj, "y", 0.f, f));
    // "scale" is only the default for both axes: "scale": 2 with "scaleX": 3 gives 3 across and 2
    // down.
    float scale = JsonFile::getFloat(obj, "scale", 1.f, f);
    node->setScale(JsonFile::getFloat(obj, "scaleX", scale, f),
                   JsonFile::getFloat(obj, "scaleY", scale, f));
    node->setRotation(JsonFile::getFloat(obj, "rotation", 0.f, f));
    node->setVisible(JsonFile::getBool(obj, "visible", true, f));
    int opacity = JsonFile::getInt(obj, "opacity", 255, f);
    // The clamp has to come before the cast, which would wrap: 300 would turn into 44 instead of
    // 255, and -1 into 255 instead of 0.
    node->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0, 255)));
    Color3B color;
    // The null alpha pointer means a fourth colour component is not used; opacity comes from
    // "opacity" alone. Without a usable colour the node keeps its own.
    if (JsonFile::getColor(obj, "color", color, nullptr, f)) node->setColor(color);

    if (auto* widget = dynamic_cast<Widget*>(node))
        widget->setTouchEnabled(JsonFile::getBool(obj, "touchEnabled", kind == "Button", f));
    if (auto* scroll = dynamic_cast<ScrollView*>(node)) {
        // Read after applySize, so a missing inner side defaults to what the view holds once its
        // own size is set.
        Size inner = scroll->getInnerContainerSize();
        scroll->setInnerContainerSize(
            Size(JsonFile::getFloat(obj, "innerWidth", inner.width, f),
                 JsonFile::getFloat(obj, "innerHeight", inner.height, f)));
    }
}

// Makes one node and, through recursion, everything below it. The root has depth 0. Faults in
// "children" cost only the children concerned; the node itself is returned in each case.
Node* buildNode(const Json& obj, int depth, Build& b) {
    std::string kind = JsonFile::getString(obj, "kind", "Node", b.file);
    Node* node = makeNode(kind, obj, b);
    applyProperties(node, kind, obj, b);
    // Has to come before the children are built: this gives the parent-first order in which
    // callers match list entries to the file's node objects.
    if (b.order) b.order->push_back(node);

    auto children = obj.FindMember("children");
    if (children == obj.MemberEnd()) return node;
    if (!children->value.IsArray()) {
        log("%s: %s: node \"%s\": \"children\" is not an array; ignored", kWhat, b.file.c_str(),
            nodeLabel(obj).c_str());
        return node;
    }
    // A node at depth 64 is still built but its children are not, which also bounds this
    // recursion. The flag is shared by the whole build, so a file with many deep branches logs
    // this once.
    if (depth >= SceneReader::kMaxDepth) {
        if (!b.depthLogged)
            log("%s: %s: nodes nested deeper than %d levels are left out", kWhat, b.file.c_str(),
                SceneReader::kMaxDepth);
        b.depthLogged = true;
        return node;
    }
    for (const auto& child : children->value.GetArray()) {
        if (!child.IsObject()) {
            log("%s: %s: node \"%s\": a child that is not an object is skipped", kWhat,
                b.file.c_str(), nodeLabel(obj).c_str());
            // Skipped entries get no place in the order list either, so the next valid sibling
            // takes the next index.
            continue;
        }
        node->addChild(buildNode(child, depth + 1, b));
    }
    return node;
}
}  // namespace

std::vector<std::string> SceneReader::pictureNames(const std::string& filename) {
    std::vector<Node*> nodes;
    // The list holds bare pointers, so this reference keeps the tree, and with it the nodes, alive
    // during the loop. If the file fails, the list is empty and so is the result.
    RefPtr<Node> root(createNode(filename, &nodes));
    std::vector<std::string> names;
    for (Node* node : nodes) {
        // The picture a frame is cut from: what the renderer decodes.
        const SpriteFrame* frame = nullptr;
        if (auto* sprite = dynamic_cast<Sprite*>(node)) frame = sprite->getSpriteFrame();
        if (auto* view = dynamic_cast<ImageView*>(node)) frame = view->getSpriteFrame();
        const std::string name = frame ? frame->getTextureName() : std::string();
        // Frames cut from one sheet share a texture name and yield one entry. The linear search
        // keeps the order of first appearance, which a sorted set would lose.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

Node* SceneReader::createNode(const std::string& filename) {
    return createNode(filename, nullptr);
}

Node* SceneReader::createNode(const std::string& filename, std::vector<Node*>* nodesInFileOrder) {
    // Cleared before reading, so a failed read leaves an empty list and no pointers from an
    // earlier build.
    if (nodesInFileOrder) nodesInFileOrder->clear();
    std::string text;
    if (!FileUtils::getInstance()->getContents(filename, text)) {
        log("%s: cannot read scene file %s", kWhat, filename.c_str());
        return nullptr;
    }
    return createNodeFromString(text, filename, nodesInFileOrder);
}

Node* SceneReader::createNodeFromString(const std::string& json, const std::string& source,
                                        std::vector<Node*>* nodesInFileOrder) {
    if (nodesInFileOrder) nodesInFileOrder->clear();
    rapidjson::Document doc;
    if (!JsonFile::parse(json, source, doc, kWhat)) return nullptr;
    auto root = doc.FindMember("root");
    // FindMember needs an object; JsonFile::parse has already refused any other document.
    if (root == doc.MemberEnd() || !root->value.IsObject()) {
        log("%s: scene file %s has no \"root\" node object", kWhat, source.c_str());
        return nullptr;
    }
    // A missing version counts as 1. Another number is only logged, and building goes on.
    int version = JsonFile::getInt(doc, "version", 1, source);
    if (version != 1)
        log("%s: %s: unknown version %d; read as version 1", kWhat, source.c_str(), version);
    Build build{source, nodesInFileOrder};
    return buildNode(root->value, 0, build);
}

Node* SceneReader::findChild(Node* parent, const std::string& name) {
    if (!parent) return nullptr;
    // A scroll view is asked through its own type first; if that finds nothing, the lookup below
    // through Node still runs.
    if (auto* scroll = dynamic_cast<ScrollView*>(parent))
        if (Node* inside = scroll->getChildByName(name)) return inside;
    return parent->getChildByName(name);
}

Node* SceneReader::findNodeByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    // An unnamed node carries an empty name, so searching for "" returns an unnamed root.
    if (root->getName() == name) return root;
    return root->findDescendantByName(name);
}

Node* SceneReader::findNodeByPath(Node* root, const std::string& path) {
    Node* node = root;
    size_t start = 0;
    // For "a/b" the first pass looks up "a" and moves start to 2, the second looks up "b" and
    // ends. Empty pieces are skipped, so "/a//b" finds the same node and "" gives the root. With
    // "a/" start equals the path's size, which substr still accepts. A name not found makes node
    // null and ends the loop.
    while (node && start <= path.size()) {
        size_t end = path.find('/', start);
        std::string name = path.substr(start, end == std::string::npos ? end : end - start);
        if (!name.empty()) node = findChild(node, name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return node;
}

}  // namespace engine
