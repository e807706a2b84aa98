/*
 * Checks the node tree that SceneReader builds from a scene file: the class, look, touch flags and
 * nesting of its nodes, and what comes back when the input is broken. The fixture loads screen.csb
 * before a test runs and keeps both the root and the list that createNode filled, so tests of the
 * good file just look nodes up and compare. Tests of broken input build their own trees, from
 * other files or from JSON text, and read the messages through a LogCapture that has to exist
 * before the load begins.
 */
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "sprites/AssetFixture.h"

using namespace engine;

// GoogleTest makes a new fixture object for each test, so root and order start empty and one
// test's changes to the tree cannot reach the next.
class SceneReaderTest : public AssetTest {
  protected:
    void SetUp() override {
        AssetTest::SetUp();
        // Screens load their sheets before their scene files.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        root = SceneReader::createNode("screen.csb", &order);
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
        // root without checking it again.
        ASSERT_NE(root, nullptr);
    }
    // Searches the tree from root downward, the root itself included, and gives null when no node
    // has the name.
    Node* find(const std::string& name) { return SceneReader::findNodeByName(root, name); }

    Node* root = nullptr;
    std::vector<Node*> order;
};

TEST_F(SceneReaderTest, EveryKindBuildsItsClass) {
    struct Case {
        const char* name;
        bool (*isKind)(Node*);
    };
    // The root row compares typeid, because a dynamic_cast to Node would accept a node of a
    // derived class too. The lambdas capture nothing, so they convert to the plain function
    // pointer in Case.
    const Case cases[] = {
        {"root", [](Node* n) { return typeid(*n) == typeid(Node); }},
        {"hud", [](Node* n) { return dynamic_cast<Layer*>(n) != nullptr; }},
        {"coin_label",
         [](Node* n) {
             // A Text converts to Label as well, so the cast alone would not tell a bitmap font
             // label from a text label; the font kind does.
             auto* l = dynamic_cast<Label*>(n);
             return l && l->getFontKind() == Label::FontKind::BMFONT;
         }},
        {"more_coin_button", [](Node* n) { return dynamic_cast<Button*>(n) != nullptr; }},
        {"background", [](Node* n) { return dynamic_cast<Sprite*>(n) != nullptr; }},
        {"backdrop", [](Node* n) { return dynamic_cast<ImageView*>(n) != nullptr; }},
        {"description_label", [](Node* n) { return dynamic_cast<Text*>(n) != nullptr; }},
        {"mainscroll", [](Node* n) { return dynamic_cast<ScrollView*>(n) != nullptr; }},
        {"pageview", [](Node* n) { return dynamic_cast<PageView*>(n) != nullptr; }},
        {"sparkle", [](Node* n) { return dynamic_cast<ParticleSystem*>(n) != nullptr; }},
        {"cook", [](Node* n) { return dynamic_cast<SkeletonAnimation*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        Node* node = find(c.name);
        // This has to stop the test: typeid on a dereferenced null pointer throws, and a later
        // failed cast would hide that the node was missing.
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_TRUE(c.isKind(node)) << c.name;
    }
}

TEST_F(SceneReaderTest, PlacementAndLookOfEachNode) {
    Node* hud = root->getChildByName("hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getTag(), 7);
    EXPECT_EQ(hud->getLocalZOrder(), 3);
    EXPECT_EQ(hud->getAnchorPoint(), Vec2(0, 0));

    Node* background = find("background");
    EXPECT_EQ(background->getPosition(), Vec2(540, 960));
    EXPECT_EQ(background->getLocalZOrder(), -20);
    // In the file background comes after hud, but its order of -20 is below hud's 3, so it has to
    // move to the front of the root's children.
    EXPECT_EQ(root->getChildren().front(), background);  // drawn first
    EXPECT_FLOAT_EQ(background->getScaleX(), 2);
    EXPECT_FLOAT_EQ(background->getScaleY(), 2);
    EXPECT_EQ(background->getOpacity(), 128);
    EXPECT_EQ(background->getColor(), Color3B(128, 64, 32));
    // Content size is the size before scaling, so the scale of 2 above does not turn it into 240
    // by 200.
    EXPECT_EQ(background->getContentSize(), Size(120, 100));
    EXPECT_EQ(background->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(background->getTag(), Node::INVALID_TAG);

    auto* framed = static_cast<Sprite*>(find("framed"));
    // The texture is the whole sheet while the content size below is that of one frame. The frame
    // can be found because SetUp loaded sheet.plist before the scene.
    EXPECT_EQ(framed->getTextureName(), "sheet.png");
    EXPECT_EQ(framed->getContentSize(), Size(64, 30));
    EXPECT_FLOAT_EQ(framed->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(framed->getScaleY(), 0.5f);

    EXPECT_FALSE(find("more_coin_button")->isVisible());
    EXPECT_TRUE(find("coin_label")->isVisible());
    EXPECT_EQ(static_cast<Label*>(find("coin_label"))->getString(), "120");
    EXPECT_EQ(find("backdrop")->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(find("description_label")->getContentSize(), Size(600, 200));
    EXPECT_FLOAT_EQ(find("pot2")->getRotation(), 30);
    EXPECT_FLOAT_EQ(find("sparkle")->getPositionX(), 5);
}

TEST_F(SceneReaderTest, TouchFlagsFollowTheFileWithButtonsOnByDefault) {
    EXPECT_TRUE(static_cast<Widget*>(find("more_coin_button"))->isTouchEnabled());
    EXPECT_TRUE(static_cast<Widget*>(find("backdrop"))->isTouchEnabled());
    EXPECT_FALSE(static_cast<Widget*>(find("cancelbtn"))->isTouchEnabled());
    EXPECT_FALSE(static_cast<Widget*>(find("mainscroll"))->isTouchEnabled());
}

TEST_F(SceneReaderTest, ScrollAndPageViewsHoldTheirChildren) {
    auto* scroll = static_cast<ScrollView*>(root->getChildByName("mainscroll"));
    EXPECT_EQ(scroll->getContentSize(), Size(1080, 1920));
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(1080, 6000));
    EXPECT_FLOAT_EQ(scroll->getScrolledPercentVertical(), 0);
    // The pot's parent is the inner container and not the scroll view, so findChild has to look
    // through that extra level.
    Node* pot1 = SceneReader::findChild(scroll, "pot1");
    ASSERT_NE(pot1, nullptr);
    EXPECT_EQ(pot1->getParent(), scroll->getInnerContainer());
    EXPECT_EQ(pot1->getPosition(), Vec2(540, 300));

    // The path starts below the root and names one node per level.
    Node* cancel = SceneReader::findNodeByPath(root, "pageview/main_panel/main_child/cancelbtn");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel, find("cancelbtn"));
    EXPECT_EQ(static_cast<PageView*>(find("pageview"))->getPageCount(), 1u);
    // Leaving out main_panel must fail: a path step matches a direct child and does not search
    // deeper.
    EXPECT_EQ(SceneReader::findNodeByPath(root, "pageview/main_child"), nullptr);
    // The inner container gets no step of its own in a path, although it sits between mainscroll
    // and pot2.
    EXPECT_EQ(SceneReader::findNodeByPath(root, "mainscroll/pot2"), find("pot2"));
}

TEST_F(SceneReaderTest, WhatCannotBeLoadedIsKeptUnderItsName) {
    // SetUp's load was logged before this capture existed, so the same file is loaded a second
    // time under it.
    LogCapture capture;
    Node* again = SceneReader::createNode("screen.csb");
    ASSERT_NE(again, nullptr);
    struct Case {
        const char* name;
        const char* logged;
    };
    const Case cases[] = {{"lost_picture", "missing.png"},
                          {"no_particles", "missing.plist"},
                          {"strange", "Gadget"},
                          {"holder", "not an object"}};
    for (const Case& c : cases) {
        EXPECT_NE(SceneReader::findNodeByName(again, c.name), nullptr) << c.name;
        // A single log line must hold the cause, the file and the node's name together; finding
        // them spread over several lines does not count.
        bool named = false;
        for (const auto& line : capture.lines())
            named = named || (line.find(c.logged) != std::string::npos &&
                              line.find("screen.csb") != std::string::npos &&
                              line.find(c.name) != std::string::npos);
        EXPECT_TRUE(named) << c.logged;
    }

    auto* lost = dynamic_cast<Sprite*>(SceneReader::findNodeByName(again, "lost_picture"));
    ASSERT_NE(lost, nullptr);
    // Sprite::create gives null for a missing picture, yet the tree needs a node here, so an empty
    // sprite stands in and still takes its position from the file.
    EXPECT_EQ(lost->getTextureName(), "");
    EXPECT_EQ(lost->getPosition(), Vec2(10, 20));
    EXPECT_EQ(SceneReader::findNodeByName(again, "strange")->getTag(), 99);
    // This node follows holder in the file, so building goes on after a child that is not an
    // object.
    EXPECT_NE(SceneReader::findNodeByName(again, "after_bad_child"), nullptr);
}

TEST_F(SceneReaderTest, NodesAreListedInFileOrder) {
    // A parent comes before its children and a whole subtree before the next sibling: mainscroll,
    // pot1, pot2, then pageview. Inner containers are not listed, and background keeps its place
    // in the file despite its z order.
    const char* expected[] = {"root",
                              "hud",
                              "coin_label",
                              "more_coin_button",
                              "background",
                              "framed",
                              "lost_picture",
                              "backdrop",
                              "description_label",
                              "mainscroll",
                              "pot1",
                              "pot2",
                              "pageview",
                              "main_panel",
                              "main_child",
                              "cancelbtn",
                              "sparkle",
                              "cook",
                              "no_particles",
                              "strange",
                              "holder",
                              "after_bad_child"};
    // The sizes must match before the loop, which indexes expected by the length of order.
    ASSERT_EQ(order.size(), std::size(expected));
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->getName(), expected[i]) << i;
}

TEST_F(SceneReaderTest, MissingOrCorruptFilesGiveNoTree) {
    for (const char* file : {"missing.csb", "corrupt.csb", "noroot.csb", "array.csb"}) {
        LogCapture capture;
        // The list starts with an old entry to show that a failed load empties it instead of
        // leaving stale pointers behind.
        std::vector<Node*> listed = {root};
        EXPECT_EQ(SceneReader::createNode(file, &listed), nullptr) << file;
        EXPECT_TRUE(capture.contains(file)) << file;
        EXPECT_TRUE(listed.empty()) << file;
    }
}

namespace {
// A scene file whose nodes nest `depth` levels below the root (two JSON levels each).
std::string nestedScene(int depth) {
    // For a depth of 1 this gives {"root": {"name": "n0", "children": [{}]}}: n0 is the root
    // itself, and an unnamed empty node ends the chain.
    std::string json = R"({"root": )";
    for (int i = 0; i < depth; ++i)
        json += R"({"name": "n)" + std::to_string(i) + R"(", "children": [)";
    json += "{}";
    for (int i = 0; i < depth; ++i) json += "]}";
    json += "}";
    return json;
}
}  // namespace

TEST_F(SceneReaderTest, DeepNestingIsCutOffWithoutACrash) {
    // Deeper than the reader builds, yet within what the JSON reader accepts.
    std::string json = nestedScene(100);
    LogCapture capture;
    std::vector<Node*> listed;
    Node* tree = SceneReader::createNodeFromString(json, "deep.csb", &listed);
    ASSERT_NE(tree, nullptr);
    // The root counts as depth 0, so a limit of 64 leaves 65 nodes, n0 to n64. The rest of the 100
    // levels are dropped and the part above them is still returned.
    EXPECT_EQ(listed.size(), static_cast<size_t>(SceneReader::kMaxDepth + 1));
    EXPECT_NE(SceneReader::findNodeByName(tree, "n64"), nullptr);
    EXPECT_EQ(SceneReader::findNodeByName(tree, "n65"), nullptr);
    EXPECT_TRUE(capture.contains("deep.csb"));
}

TEST_F(SceneReaderTest, NestingBeyondTheJsonLimitIsRefusedLikeABrokenFile) {
    LogCapture capture;
    // Here the JSON parser gives up before a node is built, so the result is null and not a
    // shortened tree as in the test above.
    EXPECT_EQ(SceneReader::createNodeFromString(nestedScene(5000), "deeper.csb"), nullptr);
    EXPECT_TRUE(capture.contains("deeper.csb"));
    EXPECT_TRUE(capture.contains("nested deeper than"));
}

TEST_F(SceneReaderTest, WrongTypesAreLoggedAndDefaulted) {
    LogCapture capture;
    Node* tree = SceneReader::createNodeFromString(
        R"({"root": {"name": "r", "x": "left", "tag": 2.5, "visible": 0, "opacity": 999,
                     "color": [1, 2]}})",
        "types.csb");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getPosition(), Vec2(0, 0));
    EXPECT_EQ(tree->getTag(), Node::INVALID_TAG);
    EXPECT_TRUE(tree->isVisible());
    // 999 has the right type but is out of range. The result must be 255, and no message about it
    // is asked for below.
    EXPECT_EQ(tree->getOpacity(), 255);
    EXPECT_EQ(tree->getColor(), Color3B::white());
    // The quotes are part of the search, since a bare x could match some other word in the log.
    for (const char* key : {"\"x\"", "\"tag\"", "\"visible\"", "\"color\""})
        EXPECT_TRUE(capture.contains(key)) << key;
}
