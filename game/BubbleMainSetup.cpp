/*
 * Builds a level's board before the first shot: sound, input listeners, the rules core, bubbles,
 * pots and the screen's edges. The factory leads through init to initialize, which measures a
 * bubble, sets up the core, has it match the scene file's places with the level's codes, and makes
 * a sprite for each match it can. Bubbles hang in mainNode, while pots and edges belong to the
 * board node itself. The functions at the end tie core ids to sprites through spriteOf_ and ids_,
 * two tables that must change together.
 */
#include "game/BubbleMain.h"

#include "game/AimGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/BubbleMainParts.h"
#include "game/CollisionBits.h"
#include "platform/levels/Level.h"
#include "platform/levels/Score.h"

using engine::Vec2;
using namespace bubble_main;

// ---- the scene and the initialisation ----

BubbleMain* BubbleMain::createWithLevelData(LevelData* levelData, progression::Level* levelRecord) {
    // Hands back an autoreleased board, so the caller must add it to a parent or retain it to keep
    // it. When the initialisation fails, the half-made board is deleted and the caller gets null.
    auto* board = new BubbleMain();
    if (!board->initWithLevelData(levelData, levelRecord)) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

bool BubbleMain::initWithLevelData(LevelData* data, progression::Level* record) {
    // initialize reads levelData without a null check, so missing data is replaced before init
    // runs. The record may stay null, as its use there is checked.
    levelData = data ? data : LevelData::create(0);
    levelRecord = record;
    return init();
}

bool BubbleMain::init() {
    if (!VorlixScene::init("BubbleMain")) return false;

    auto* audio = engine::AudioEngine::getInstance();
    audio->stopBackgroundMusic(false);
    audio->playBackgroundMusic(kMusic, true);
    // Loaded with the level, not at a first pop in the middle of the game.
    for (const char* effect :
         {kBurstSmall, kBurstBig, kSplashSound, kPopSound, kSparkSound, kLostSound})
        audio->preloadEffect(effect);

    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* contacts = engine::EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](engine::PhysicsContact& c) { return onContactBegin(c); };
    dispatcher->addEventListenerWithSceneGraphPriority(contacts, this);

    char background[32];
    snprintf(background, sizeof background, "background%d.png", engine::random::cosmeticInt(1, 2));
    if (engine::Sprite* picture = engine::Sprite::create(background)) {
        picture->setPosition(screen().width / 2, screen().height / 2);
        addChild(picture, -20);
    }

    mainNode = engine::Node::create();
    initialize();
    initializePhysics();
    return true;
}

BubbleMain::~BubbleMain() = default;

// The order matters: the radius goes into the rules, the rules into the core, and the core lays
// out the board; only then can `bubbles` tell whether there is anything to play.
void BubbleMain::initialize() {
    const engine::Size size = screen();

    float padHeight = 2 * bubbleRadius;
    // This bubble is made only to be measured. An image 100 wide and 100 high gives a radius of 50
    // and a pad height of 100; if none can be made, the radius already held stays and the pad
    // height is twice that.
    if (engine::RefPtr<Bubble> sample = Bubble::createWithColor(4)) {
        bubbleRadius = sample->getContentSize().width * 0.5f;
        padHeight = sample->getContentSize().height;
    }
    const float r = bubbleRadius;
    BoardRules rules;
    rules.fieldWidth = size.width;
    rules.fieldHeight = size.height;
    rules.bubbleRadius = bubbleRadius;
    rules.shotSpeed = shotSpeed;
    // The assignment replaces the whole core, so the draw function, the moves and the clock are
    // set after it.
    core_ = BoardCore(rules);
    core_.setDraw([] { return lrand48(); });
    core_.startGame(levelData->getMoves(), levelData->getNoOfColors(), levelData->isTimed());
    if (levelData->isTimed()) core_.startClock(levelData->getTimer(), clockTime());

    if (auto* pad = engine::ParticleSystem::create("shooting_pad.plist")) {
        pad->setPosition(size.width / 2, 1.5f * padHeight);
        pad->setScale(1.5f);
        pad->setName("shooting_particle");
        pad->resetSystem();
        addChild(pad, -5);
    }

    // Positions inside mainNode are shifted by this offset: at the start a bubble at y 500 stands
    // at 406 in the board node.
    mainNode->setPosition(0, kBoardStartY);
    addChild(mainNode.get(), 0);
    aimGuide_ = AimGuide::create();
    mainNode->addChild(aimGuide_, kAimGuideZ);

    // These nodes are read for their positions and never shown. A file that fails to load, or one
    // with no main_node, adds nothing to `bubbles`, and an empty list makes the level unplayable
    // below.
    if (engine::Node* scene = createGameScene()) {
        if (engine::Node* placeholders = scene->getChildByName("main_node"))
            initializePositions(placeholders);
        else
            engine::log("BubbleMain: %s has no node \"main_node\"",
                        levelData->getFileName().c_str());
    }
    initializePots();
    arrangeLinkedBubbles();

    // A level whose file or board cannot be read would be an empty board, won at once: it is
    // not played, and nothing is paid or recorded for it.
    unplayable_ = !levelData->wasRead() || bubbles.empty();
    if (unplayable_) {
        engine::log(
            "BubbleMain: level %d cannot be played (%s); back to the level map",
            levelData->getLevelID(),
            levelData->wasRead() ? "its board has no bubbles" : "its level file cannot be read");
    } else if (levelRecord) {
        if (progression::Score* single = levelRecord->getSingleScore()) single->setTempScore(0);
        levelRecord->start();
    }

    rotateSprite = engine::Sprite::create("rotate.png");
    if (rotateSprite) {
        rotateSprite->setPosition(0.4f * size.width, 3 * r);
        addChild(rotateSprite, 10);
        rotateSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::RotateBy::create(2.0f, 180.f), engine::DelayTime::create(4.0f)})));
    }
    // The label starts empty; showMovesLeft writes the number and turns it from green to red when
    // five or fewer moves are left.
    movesLabel = engine::Label::createWithBMFont("pelmarinthfont.fnt", "");
    if (movesLabel) {
        movesLabel->setPosition(0.4f * size.width, 2.75f * r);
        movesLabel->setScale(0.8f);
        movesLabel->setColor(engine::Color3B::green());
        addChild(movesLabel, 11);
    }

    // An unplayable board skips createNewMoving and the scroll, but the schedules below still
    // start, so what they call has to cope with an empty board.
    if (unplayable_) {
        canShoot = false;
    } else {
        createNewMoving();
        runScrollThenHandOver();
    }

    scheduleOnce([this](float dt) { tutorial(dt); }, 1.5f, "tutorial");
    scheduleUpdate();
    schedule([this](float dt) { removeSpentBubbles(dt); }, 0.f, "spentBubbles");
}

engine::Node* BubbleMain::createGameScene() {
    engine::Node* node = engine::SceneReader::createNode(levelData->getFileName());
    if (!node) engine::log("%s", "couldnt load csb");
    return node;
}

// Works in three steps: gather the places by slot, let the core match them with the level's codes,
// then make a bubble for each match. Positions are copied out, so the bubbles do not depend on the
// scene file's nodes.
void BubbleMain::initializePositions(engine::Node* sceneNode) {
    // The placeholders by name, found in one pass over the scene file's nodes (the first of a
    // name, as a look-up by name finds it).
    std::unordered_map<std::string, engine::Node*> placeholders;
    for (engine::Node* child : sceneNode->getChildren())
        placeholders.emplace(child->getName(), child);
    const std::string& file = levelData->getFileName();
    // Entry i - 1 belongs to placeholder i, and format must contain exactly one %d. A missing
    // placeholder keeps its slot as an empty optional: with bubble_2 absent out of three, the list
    // is place 1, empty, place 3, and bubble_3 does not slip into the second slot.
    auto placesOf = [&](const char* format, int count) {
        std::vector<std::optional<Vec2>> places;
        char name[32];
        for (int i = 1; i <= count; ++i) {
            snprintf(name, sizeof name, format, i);
            auto found = placeholders.find(name);
            if (found == placeholders.end()) {
                engine::log("BubbleMain: %s has no placeholder %s, skipped", file.c_str(), name);
                places.emplace_back();
            } else {
                places.emplace_back(found->second->getPosition());
            }
        }
        return places;
    };
    BoardCore::BoardLayout layout;
    layout.fruitLevel = levelData->getContainsFruit();
    layout.electricLevel = levelData->getContainsElectric();
    for (int j = 0; j < levelData->getBaseSize(); ++j)
        layout.basePoints.push_back(levelData->getBaseVec(j));
    for (int k = 0; k < levelData->getElectricSize(); ++k)
        layout.electricPoints.push_back(levelData->getElectricVec(k));
    layout.bubbles = placesOf("bubble_%d", levelData->getBubbleSize());
    if (layout.fruitLevel) {
        layout.fruits = placesOf("fruit_%d", levelData->getFruitSize());
        if (levelData->getFruitSize() > levelData->getBaseSize())
            engine::log("BubbleMain: level %d has %d fruits and %d fruit codes",
                        levelData->getLevelID(), levelData->getFruitSize(),
                        levelData->getBaseSize());
    }

    for (const BoardCore::LaidBubble& laid : core_.layOutBoard(layout)) {
        // A plain bubble needs a code above 0, while a fruit is tried with whatever code it has.
        // One that cannot be made is logged with its slot and the rest are still laid.
        Bubble* bubble = laid.fruit || laid.code > 0 ? Bubble::createWithColor(laid.code) : nullptr;
        if (!bubble) {
            engine::log("BubbleMain: no %s of code %d for %s_%d, skipped",
                        laid.fruit ? "fruit bubble" : "bubble", laid.code,
                        laid.fruit ? "fruit" : "bubble", laid.slot);
            continue;
        }
        bubbles.pushBack(bubble);
        bubble->setPosition(laid.position);
        // An anchor is listed once per entry, so with anchorEntries 2 it stands twice in
        // baseBubbles but once in `bubbles`. Code that counts bubbles has to allow for that, as
        // goalLeft does.
        for (int n = 0; n < laid.anchorEntries; ++n) baseBubbles.pushBack(bubble);
        if (laid.electric) bubble->changeBubbleColor(Bubble::kElectric);
        mainNode->addChild(bubble, 0);
    }
}

// Each pot is a front picture that carries the body and a back picture behind the board, so
// bubbles pass between the two. A missing node costs only its own pot.
void BubbleMain::initializePots() {
    engine::Node* pots = engine::SceneReader::createNode("Pots.csb");
    if (!pots) {
        engine::log("BubbleMain: no \"Pots.csb\", the board has no pots");
        return;
    }
    std::vector<engine::Sprite*> fronts;
    char name[32];
    for (int n = 1; n <= kPots; ++n) {
        snprintf(name, sizeof name, "pot%d", n);
        engine::Node* place = pots->getChildByName(name);
        if (!place) place = pots->findDescendantByName(name);
        if (!place) {
            engine::log("BubbleMain: \"Pots.csb\" has no node %s, skipped", name);
            continue;
        }
        snprintf(name, sizeof name, "pot%d_1.png", n);
        engine::Sprite* front = pictureOrEmpty(name);
        front->setPosition(place->getPosition());
        front->setScale(place->getScaleX(), place->getScaleY());
        // The body is static. Before any scaling its side walls cover x from -115 to -105 and from
        // 90 to 100 around the centre, which leaves an opening 195 wide, slightly left of the
        // middle.
        auto* body = engine::PhysicsBody::create();
        body->setDynamic(false);
        engine::PhysicsShape* floor =
            body->addShape(engine::PhysicsShape::createBox(engine::Size(200, 10), kMaterial));
        if (floor) {
            floor->setCollisionBitmask(CollisionBits::kPotFloor);
            floor->setContactTestBitmask(CollisionBits::kTouchesBubbles);
        }
        body->addShape(
            engine::PhysicsShape::createBox(engine::Size(10, 150), kMaterial, Vec2(-110, 0)));
        body->addShape(
            engine::PhysicsShape::createBox(engine::Size(10, 150), kMaterial, Vec2(95, 0)));
        front->setPhysicsBody(body);
        // The tag ties the parts of a pot together: pot 3 has 30 on its front, and its splash
        // below gets ten times that, 300.
        addChild(front, 10, 10 * n);

        snprintf(name, sizeof name, "pot%d_2.png", n);
        if (engine::Sprite* back = engine::Sprite::create(name)) {
            back->setPosition(place->getPosition());
            back->setScale(place->getScaleX(), place->getScaleY());
            addChild(back, -10);
        } else {
            engine::log("BubbleMain: missing picture %s", name);
        }
        fronts.push_back(front);
    }
    for (engine::Sprite* front : fronts) {
        engine::Sprite* splash = engine::Sprite::create();
        splash->setPosition(front->getPositionX(), 100);
        splash->setScale(1.5f);
        addChild(splash, 0, 10 * front->getTag());
    }
}

// Closes the left, right and top edges with static boxes 1 unit thick. The one with floor.png sits
// at y = size.height, the top; the bottom stays open, so falling bubbles can leave there and
// removeSpentBubbles can take them.
void BubbleMain::initializePhysics() {
    const engine::Size size = screen();
    struct Edge {
        const char* picture;
        Vec2 position;
        engine::Size box;
    };
    const Edge edges[] = {{"wall.png", Vec2(0, size.height / 2), engine::Size(1, 1920)},
                          {"wall.png", Vec2(size.width, size.height / 2), engine::Size(1, 1920)},
                          {"floor.png", Vec2(size.width / 2, size.height), engine::Size(1080, 1)}};
    for (const Edge& edge : edges) {
        engine::Sprite* sprite = pictureOrEmpty(edge.picture);
        sprite->setPosition(edge.position);
        auto* body = engine::PhysicsBody::createBox(edge.box, kMaterial);
        if (body) {
            body->setDynamic(false);
            engine::PhysicsShape* shape = body->getFirstShape();
            shape->setCollisionBitmask(CollisionBits::kWall);
            shape->setContactTestBitmask(CollisionBits::kTouchesBubbles);
            sprite->setPhysicsBody(body);
        }
        addChild(sprite, 0);
    }
}

void BubbleMain::tutorial(float) {
    const int level = levelData->getLevelID();
    if (level != 1 && level != 3) return;
    if (listener_) tutorialOverlay_ = listener_->showTutorial(level);
}

// Rebuilds the core's board from the two sprite lists. The tables are emptied along with the core
// so that no old id survives, and the bubbles go in before the anchors, whose ids idOf can find
// only then.
void BubbleMain::buildCore() {
    core_.clearBoard();
    spriteOf_.clear();
    ids_.clear();
    for (Bubble* bubble : bubbles) putOnBoard(bubble);
    for (Bubble* anchor : baseBubbles) core_.addAnchor(idOf(anchor));
}

void BubbleMain::putOnBoard(Bubble* bubble) {
    const engine::Size size = bubble->getContentSize();
    const BoardCore::Id id =
        core_.add(bubble->getPosition(), bubble->getBubbleColor(), size.width, size.height);
    mapSprite(id, bubble);
}

// Writes both directions of the link. The table grows to fit: id 7 in a table of 5 resizes it to
// 8, with slots 5 and 6 left null. The id must be 0 or more, as a negative one would turn into a
// huge size.
void BubbleMain::mapSprite(BoardCore::Id id, Bubble* bubble) {
    if (spriteOf_.size() <= static_cast<size_t>(id)) spriteOf_.resize(static_cast<size_t>(id) + 1);
    spriteOf_[static_cast<size_t>(id)] = bubble;
    ids_[bubble] = id;
}

BoardCore::Id BubbleMain::idOf(const Bubble* bubble) const {
    auto found = ids_.find(bubble);
    return found == ids_.end() ? BoardCore::kNone : found->second;
}

// Null for a negative or unknown id, and for a bubble that takeOffBoard has already unlinked.
Bubble* BubbleMain::spriteOf(BoardCore::Id id) const {
    if (id < 0 || static_cast<size_t>(id) >= spriteOf_.size()) return nullptr;
    return spriteOf_[static_cast<size_t>(id)];
}

Bubble* BubbleMain::shotSprite(int token) const {
    auto found = shotSprites_.find(token);
    return found == shotSprites_.end() ? nullptr : found->second.get();
}

// Keeps sprite and core in step. The core is given the colour the sprite reports after the change,
// not the code asked for, and a loaded shot is reached by its token because it has no id yet.
void BubbleMain::setBubbleCode(Bubble* bubble, int code) {
    if (!bubble) return;
    bubble->changeBubbleColor(code);
    const BoardCore::Id id = idOf(bubble);
    if (id != BoardCore::kNone) core_.setCode(id, bubble->getBubbleColor());
    for (const auto& [token, sprite] : shotSprites_)
        if (sprite.get() == bubble) core_.setShotCode(token, bubble->getBubbleColor());
}
