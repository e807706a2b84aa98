// The committed level files, their board scenes and the pots scene, read as the game reads them:
// every level loads, names a scene that exists, has each placeholder it counts, and every anchor
// and electric point lands on a bubble under the board's ceil rule.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/platform/FileUtils.h"
#include "engine/scenefile/SceneReader.h"
#include "game/LevelData.h"

using engine::Vec2;

namespace {

constexpr int kLevels = 60;
constexpr float kRadius = 47.f;  // half the width of a bubble picture
constexpr float kScreenWidth = 1080.f;

// The named children of one node of a scene file, with their positions.
using Placeholders = std::map<std::string, Vec2>;

const rapidjson::Value* childNamed(const rapidjson::Value& node, const char* name) {
    auto children = node.FindMember("children");
    if (children == node.MemberEnd() || !children->value.IsArray()) return nullptr;
    for (const auto& child : children->value.GetArray()) {
        auto n = child.FindMember("name");
        if (n != child.MemberEnd() && n->value.IsString() &&
            std::string(n->value.GetString()) == name)
            return &child;
    }
    return nullptr;
}

float number(const rapidjson::Value& node, const char* key) {
    auto it = node.FindMember(key);
    return it != node.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : 0.f;
}

// The children of the node under the root named parent ("" for the root itself).
bool readPlaceholders(const std::string& file, const char* parent, Placeholders& out) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(file);
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("root")) return false;
    const rapidjson::Value* node = &doc["root"];
    if (*parent) node = childNamed(*node, parent);
    if (!node || !node->HasMember("children")) return false;
    for (const auto& child : (*node)["children"].GetArray()) {
        if (!child.HasMember("name") || !child["name"].IsString()) continue;
        if (child.HasMember("kind") && std::string(child["kind"].GetString()) != "Node") continue;
        out[child["name"].GetString()] = Vec2(number(child, "x"), number(child, "y"));
    }
    return true;
}

// Where the board puts a bubble placeholder: each coordinate rounded up, as floats.
Vec2 boardPosition(const Vec2& p) {
    return Vec2(std::ceil(p.x), std::ceil(p.y));
}

struct Board {
    engine::RefPtr<LevelData> data;
    Placeholders nodes;
    std::vector<Vec2> bubbles;  // board positions of bubble_1 .. bubble_N
    std::vector<Vec2> fruits;   // fruit_1 .. fruit_M
};

class LevelAssetsTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::AutoreleasePool::getInstance()->clear(); }

    static Board load(int level) {
        Board b;
        b.data = LevelData::create(level);
        readPlaceholders(b.data->getFileName(), "main_node", b.nodes);
        for (int i = 1; i <= b.data->getBubbleSize(); ++i) {
            auto it = b.nodes.find("bubble_" + std::to_string(i));
            if (it != b.nodes.end()) b.bubbles.push_back(boardPosition(it->second));
        }
        if (b.data->getContainsFruit())
            for (int i = 1; i <= b.data->getFruitSize(); ++i) {
                auto it = b.nodes.find("fruit_" + std::to_string(i));
                if (it != b.nodes.end()) b.fruits.push_back(it->second);
            }
        return b;
    }
};

bool isBubbleAt(const Board& b, const Vec2& p) {
    for (const Vec2& bubble : b.bubbles)
        if (bubble == p) return true;
    return false;
}

TEST_F(LevelAssetsTest, EveryLevelLoadsAndNamesAScene) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Board b = load(n);
        EXPECT_EQ(b.data->getLevelID(), n);
        EXPECT_TRUE(b.data->getGameType() >= 1 && b.data->getGameType() <= 3);
        EXPECT_EQ(b.data->getTimer() > 0, b.data->getGameType() == 3);
        EXPECT_GT(b.data->getMoves(), 0);
        EXPECT_TRUE(b.data->getNoOfColors() >= 3 && b.data->getNoOfColors() <= 7);
        EXPECT_FALSE(b.data->getDescription().empty());
        ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(b.data->getFileName()));
        Placeholders nodes;
        EXPECT_TRUE(readPlaceholders(b.data->getFileName(), "main_node", nodes));
    }
}

TEST_F(LevelAssetsTest, EveryPlaceholderTheLevelCountsIsThere) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Board b = load(n);
        EXPECT_GT(b.data->getBubbleSize(), 0);
        EXPECT_EQ(static_cast<int>(b.bubbles.size()), b.data->getBubbleSize());
        int fruits = b.data->getContainsFruit() ? b.data->getFruitSize() : 0;
        EXPECT_EQ(static_cast<int>(b.fruits.size()), fruits);
        // Nothing in the scene that the level does not count.
        EXPECT_EQ(b.nodes.size(), static_cast<size_t>(b.data->getBubbleSize() + fruits));
    }
}

TEST_F(LevelAssetsTest, AnchorsAndElectricPointsLandOnBubbles) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Board b = load(n);
        if (b.data->getContainsFruit()) {
            // The base list gives the fruit codes; the first fruit holds the board.
            ASSERT_GE(b.data->getBaseSize(), b.data->getFruitSize());
            for (int i = 0; i < b.data->getFruitSize(); ++i)
                EXPECT_GT(static_cast<int>(b.data->getBaseVec(i).x), 20);
        } else {
            EXPECT_GT(b.data->getBaseSize(), 0);
            for (int i = 0; i < b.data->getBaseSize(); ++i)
                EXPECT_TRUE(isBubbleAt(b, b.data->getBaseVec(i))) << "base point " << i;
        }
        EXPECT_EQ(b.data->getElectricSize() > 0, b.data->getContainsElectric());
        for (int i = 0; i < b.data->getElectricSize(); ++i)
            EXPECT_TRUE(isBubbleAt(b, b.data->getElectricVec(i))) << "electric point " << i;
    }
}

// The board links bubbles within 2.75 r and keeps only those linked to an anchor, so a bubble
// that is not would fall at the first pop; and no two placeholders overlap.
TEST_F(LevelAssetsTest, EveryBubbleHangsFromAnAnchorAndFitsTheScreen) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Board b = load(n);
        std::vector<Vec2> all = b.bubbles;
        all.insert(all.end(), b.fruits.begin(), b.fruits.end());
        std::vector<size_t> todo;
        if (b.data->getContainsFruit()) {
            todo.push_back(b.bubbles.size());  // the first fruit
        } else {
            for (int i = 0; i < b.data->getBaseSize(); ++i)
                for (size_t k = 0; k < b.bubbles.size(); ++k)
                    if (b.bubbles[k] == b.data->getBaseVec(i)) todo.push_back(k);
        }
        std::set<size_t> reached(todo.begin(), todo.end());
        while (!todo.empty()) {
            size_t k = todo.back();
            todo.pop_back();
            for (size_t o = 0; o < all.size(); ++o)
                if (!reached.count(o) && all[k].distance(all[o]) <= kRadius * 2.75) {
                    reached.insert(o);
                    todo.push_back(o);
                }
        }
        EXPECT_EQ(reached.size(), all.size());

        float closest = 1e9f;
        std::set<int> rows;
        for (size_t k = 0; k < all.size(); ++k) {
            EXPECT_TRUE(all[k].x >= kRadius && all[k].x <= kScreenWidth - kRadius) << all[k].x;
            rows.insert(static_cast<int>(all[k].y));
            for (size_t o = k + 1; o < all.size(); ++o)
                closest = std::min(closest, all[k].distance(all[o]));
        }
        EXPECT_GE(closest, 2 * kRadius - 1.f);  // grid neighbours touch, to a unit
        EXPECT_EQ(static_cast<int>(rows.size()), b.data->getRows());
    }
}

// The engine's scene reader builds the same placeholders, at the same positions.
TEST_F(LevelAssetsTest, TheSceneReaderFindsThePlaceholders) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Board b = load(n);
        engine::Node* root = engine::SceneReader::createNode(b.data->getFileName());
        ASSERT_NE(root, nullptr);
        engine::Node* mainNode = root->getChildByName("main_node");
        ASSERT_NE(mainNode, nullptr);
        EXPECT_EQ(mainNode->getChildren().size(), b.nodes.size());
        for (const auto& [name, position] : b.nodes) {
            engine::Node* placeholder = mainNode->getChildByName(name);
            ASSERT_NE(placeholder, nullptr) << name;
            EXPECT_EQ(placeholder->getPosition(), position) << name;
        }
    }
    engine::Node* pots = engine::SceneReader::createNode("Pots.csb");
    ASSERT_NE(pots, nullptr);
    for (int n = 1; n <= 5; ++n)
        EXPECT_NE(pots->getChildByName("pot" + std::to_string(n)), nullptr);
}

// What the set of levels must offer, from the first level to the last.
TEST_F(LevelAssetsTest, TheLevelsCoverEveryKindOfGame) {
    int tall = 0, fruit = 0, electric = 0, mostColours = 0, biggestBefore = 0;
    std::set<int> types, rows;
    for (int n = 1; n <= kLevels; ++n) {
        Board b = load(n);
        tall += b.data->getRows() > 15;
        fruit += b.data->getContainsFruit();
        electric += b.data->getContainsElectric();
        types.insert(b.data->getGameType());
        rows.insert(b.data->getRows());
        mostColours = std::max(mostColours, b.data->getNoOfColors());
        if (n < kLevels) biggestBefore = std::max(biggestBefore, b.data->getBubbleSize());
    }
    EXPECT_GE(tall, 5);
    EXPECT_GE(fruit, 5);
    EXPECT_GE(electric, 5);
    EXPECT_EQ(types, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(*rows.begin(), 4);
    EXPECT_GE(*rows.rbegin(), 25);  // the tallest boards scroll through 25 rows or more
    EXPECT_EQ(load(1).data->getNoOfColors(), 3);
    EXPECT_EQ(mostColours, 7);
    // The boards grow to the end: the last level's is the biggest (its fewer colours keep it
    // within the shots a level may give).
    EXPECT_GT(load(kLevels).data->getBubbleSize(), biggestBefore);
}

TEST_F(LevelAssetsTest, FivePotsStandAlongTheBottom) {
    Placeholders pots;
    ASSERT_TRUE(readPlaceholders("Pots.csb", "", pots));
    float lastX = 0.f;
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("pot" + std::to_string(n));
        auto it = pots.find("pot" + std::to_string(n));
        ASSERT_NE(it, pots.end());
        EXPECT_GT(it->second.x, lastX);
        EXPECT_LT(it->second.x, kScreenWidth);
        EXPECT_TRUE(it->second.y > 0.f && it->second.y < 200.f);  // below the strip that fires
        lastX = it->second.x;
    }
}

}  // namespace
