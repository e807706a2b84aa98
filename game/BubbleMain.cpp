#include "game/BubbleMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unordered_set>

#include "economy/StoreEngine.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Animation.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "levels/GameHUD.h"
#include "levels/LevelManager.h"
#include "platform/levels/Level.h"
#include "platform/levels/Score.h"
#include "shell/Util.h"

using engine::Vec2;

namespace {

constexpr int kTimedGame = 3;
constexpr int kShooterZ = 5;
constexpr int kPoppedZ = 5;
constexpr int kFallingZ = 10;
constexpr int kLabelPulseTag = 10;
constexpr int kSplashActionTag = 77;
constexpr float kBoardStartY = -94.f;
constexpr float kScrollSeconds = 2.0f;
constexpr float kBottomStrip = 200.f;  // touches below it never fire
constexpr int kPots = 5;
constexpr uint32_t kFallingMask = 1;  // collision mask of a falling bubble
constexpr uint32_t kPotFloorMask = 3;
const engine::PhysicsMaterial kMaterial(0.1f, 1.0f, 0.f);

const char* const kMusic = "sound/game_sound.aac";
const char* const kBurstSmall = "sound/bursting_1.mp3";
const char* const kBurstBig = "sound/bursting_2.mp3";
const char* const kSplashSound = "sound/water_splash.mp3";
const char* const kPopSound = "sound/pop.aac";
const char* const kSparkSound = "sound/spark.aac";

engine::Size screen() {
    return Util::screenSize();
}

void playEffect(const char* file) {
    engine::AudioEngine::getInstance()->playEffect(file, false, 1.f, 0.f, 1.f);
}

GameHUD* hud() {
    return dynamic_cast<GameHUD*>(Util::hudLayer());
}

// A picture, or an empty sprite (with a log line) when the file is missing, so that whatever the
// sprite carries (a body, a position) is still there.
engine::Sprite* pictureOrEmpty(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (sprite) return sprite;
    engine::log("BubbleMain: missing picture %s, an empty sprite stands in", file.c_str());
    return engine::Sprite::create();
}

}  // namespace

// ---- the scene and the initialisation ----

engine::Scene* BubbleMain::createSceneWithLevelData(LevelData* levelData) {
    engine::Scene* scene = engine::Scene::createWithPhysics();
    scene->getPhysicsWorld()->setGravity(Vec2(0, -980));
    scene->setTag(Util::kGameSceneTag);
    if (BubbleMain* board = createWithLevelData(levelData))
        scene->addChild(board, 0, kBoardTag);
    else
        engine::log("BubbleMain: the board could not be built");
    if (GameHUD* gameHud = GameHUD::create()) scene->addChild(gameHud, 0, kHudTag);
    return scene;
}

BubbleMain* BubbleMain::createWithLevelData(LevelData* levelData) {
    auto* board = new BubbleMain();
    if (!board->initWithLevelData(levelData)) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

bool BubbleMain::initWithLevelData(LevelData* data) {
    levelData = data ? data : LevelData::create(0);
    return init();
}

bool BubbleMain::init() {
    if (!VorlixScene::init("BubbleMain")) return false;

    auto* audio = engine::AudioEngine::getInstance();
    audio->stopBackgroundMusic(false);
    audio->playBackgroundMusic(kMusic, true);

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
    snprintf(background, sizeof background, "background%d.png",
             1 + static_cast<int>(lrand48() % 2));
    if (engine::Sprite* picture = engine::Sprite::create(background)) {
        picture->setPosition(screen().width / 2, screen().height / 2);
        addChild(picture, -20);
    }

    mainNode = engine::Node::create();
    initialize();
    initializePhysics();
    return true;
}

BubbleMain::~BubbleMain() {
    releaseAllLinks();
}

void BubbleMain::releaseAllLinks() {
    // Links hold references both ways: without this, board bubbles would keep each other alive.
    for (Bubble* bubble : bubbles) bubble->clearLinkedBubbles();
    if (mainNode) {
        for (engine::Node* child : mainNode->getChildren())
            if (auto* bubble = dynamic_cast<Bubble*>(child)) bubble->clearLinkedBubbles();
    }
}

void BubbleMain::initialize() {
    const engine::Size size = screen();
    if (levelData->getGameType() == kTimedGame) {
        timeLeft = levelData->getTimer();
        lastTick = std::floor(static_cast<float>(engine::Director::getInstance()->getGameTime()));
    }

    float padHeight = 2 * bubbleRadius;
    if (engine::RefPtr<Bubble> sample = Bubble::createWithColor(4)) {
        bubbleRadius = sample->getContentSize().width * 0.5f;
        padHeight = sample->getContentSize().height;
    }
    const float r = bubbleRadius;

    if (auto* pad = engine::ParticleSystem::create("shooting_pad.plist")) {
        pad->setPosition(size.width / 2, 1.5f * padHeight);
        pad->setScale(1.5f);
        pad->setName("shooting_particle");
        pad->resetSystem();
        addChild(pad, -5);
    }

    levelRecord = LevelManager::getInstance()->getLevel(levelData->getLevelID());
    if (levelRecord) {
        if (progression::Score* single = levelRecord->getSingleScore()) single->setTempScore(0);
        levelRecord->start();
    }

    scrollDecided = false;
    movesLeft = levelData->getMoves();
    colorsInPlay.clear();
    for (int c = 1; c <= levelData->getNoOfColors(); ++c) colorsInPlay.push_back(c);

    mainNode->setPosition(0, kBoardStartY);
    addChild(mainNode.get(), 0);

    if (engine::Node* scene = createGameScene()) {
        if (engine::Node* placeholders = scene->getChildByName("main_node"))
            initializePositions(placeholders);
        else
            engine::log("BubbleMain: %s has no node \"main_node\"",
                        levelData->getFileName().c_str());
    }
    initializePots();
    arrangeLinkedBubbles();

    rotateSprite = engine::Sprite::create("rotate.png");
    if (rotateSprite) {
        rotateSprite->setPosition(0.4f * size.width, 3 * r);
        addChild(rotateSprite, 10);
        rotateSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::RotateBy::create(2.0f, 180.f), engine::DelayTime::create(4.0f)})));
    }
    movesLabel = engine::Label::createWithBMFont("pelmarinthfont.fnt", "");
    if (movesLabel) {
        movesLabel->setPosition(0.4f * size.width, 2.75f * r);
        movesLabel->setScale(0.8f);
        movesLabel->setColor(engine::Color3B::green());
        addChild(movesLabel, 11);
    }

    createNewMoving();
    runScrollThenHandOver();

    scheduleOnce([this](float dt) { tutorial(dt); }, 1.5f, "tutorial");
    scheduleUpdate();
    schedule([this](float dt) { onUpdate(dt); }, 1.0f, "onUpdate");
    schedule([this](float dt) { removeSpentBubbles(dt); }, 0.f, "spentBubbles");
}

engine::Node* BubbleMain::createGameScene() {
    return Util::loadSceneFile(levelData->getFileName().c_str());
}

void BubbleMain::initializePositions(engine::Node* sceneNode) {
    const bool fruitLevel = levelData->getContainsFruit();
    const bool electricLevel = levelData->getContainsElectric();
    char name[32];
    for (int i = 1; i <= levelData->getBubbleSize(); ++i) {
        snprintf(name, sizeof name, "bubble_%d", i);
        // The draw comes first, as for every placeholder, so a skipped one keeps the sequence.
        int code = drawColor();
        engine::Node* placeholder = sceneNode->getChildByName(name);
        if (!placeholder) {
            engine::log("BubbleMain: %s has no placeholder %s, skipped",
                        levelData->getFileName().c_str(), name);
            continue;
        }
        Bubble* bubble = code > 0 ? Bubble::createWithColor(code) : nullptr;
        if (!bubble) {
            engine::log("BubbleMain: no bubble of colour %d for %s, skipped", code, name);
            continue;
        }
        bubbles.pushBack(bubble);
        const Vec2 at = placeholder->getPosition();
        bubble->setPosition(std::ceil(at.x), std::ceil(at.y));
        const Vec2 cell = bubble->getPosition();
        if (!fruitLevel) {
            for (int j = 0; j < levelData->getBaseSize(); ++j)
                if (cell == levelData->getBaseVec(j)) baseBubbles.pushBack(bubble);
        }
        if (electricLevel) {
            for (int k = 0; k < levelData->getElectricSize(); ++k)
                if (cell == levelData->getElectricVec(k))
                    bubble->changeBubbleColor(Bubble::kElectric);
        }
        mainNode->addChild(bubble, 0);
    }
    if (!fruitLevel) return;
    for (int i = 1; i <= levelData->getFruitSize(); ++i) {
        snprintf(name, sizeof name, "fruit_%d", i);
        engine::Node* placeholder = sceneNode->getChildByName(name);
        if (!placeholder) {
            engine::log("BubbleMain: %s has no placeholder %s, skipped",
                        levelData->getFileName().c_str(), name);
            continue;
        }
        const int code = static_cast<int>(levelData->getBaseVec(i - 1).x);
        Bubble* fruit = Bubble::createWithColor(code);
        if (!fruit) {
            engine::log("BubbleMain: no fruit bubble of code %d for %s, skipped", code, name);
            continue;
        }
        bubbles.pushBack(fruit);
        if (i == 1) baseBubbles.pushBack(fruit);
        fruit->setPosition(placeholder->getPosition());
        mainNode->addChild(fruit);
    }
}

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
        auto* body = engine::PhysicsBody::create();
        body->setDynamic(false);
        engine::PhysicsShape* floor =
            body->addShape(engine::PhysicsShape::createBox(engine::Size(200, 10), kMaterial));
        if (floor) {
            floor->setCollisionBitmask(kPotFloorMask);
            floor->setContactTestBitmask(1);
        }
        body->addShape(
            engine::PhysicsShape::createBox(engine::Size(10, 150), kMaterial, Vec2(-110, 0)));
        body->addShape(
            engine::PhysicsShape::createBox(engine::Size(10, 150), kMaterial, Vec2(95, 0)));
        front->setPhysicsBody(body);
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
            shape->setCollisionBitmask(1);
            shape->setContactTestBitmask(1);
            sprite->setPhysicsBody(body);
        }
        addChild(sprite, 0);
    }
}

void BubbleMain::tutorial(float) {
    const int level = levelData->getLevelID();
    if (level != 1 && level != 3) return;
    engine::Node* overlayParent = Util::hudLayer();
    if (!overlayParent) return;
    engine::Node* overlay = engine::SceneReader::createNode("Tutorial.csb");
    if (!overlay) {
        engine::log("%s", "couldnt load csb");
        return;
    }
    overlayParent->addChild(overlay, 15, std::string("tutorial"));
    if (engine::ActionTimeline* timeline = engine::ActionTimeline::create("Tutorial.csb")) {
        overlay->runAction(timeline);
        timeline->setTimeSpeed(0.4f);
        if (level == 1)
            timeline->gotoFrameAndPlay(20, 100, 0, true);
        else
            timeline->gotoFrameAndPlay(130, 145, 120, true);
    }
}

void BubbleMain::buildCore() {
    BoardRules rules;
    rules.fieldWidth = screen().width;
    rules.fieldHeight = screen().height;
    rules.bubbleRadius = bubbleRadius;
    rules.shotSpeed = shotSpeed;
    rules.riseStep = kRiseStep;
    core_ = BoardCore(rules);
    spriteOf_.clear();
    ids_.clear();
    for (Bubble* bubble : bubbles) putOnBoard(bubble);
    for (Bubble* anchor : baseBubbles) core_.addAnchor(idOf(anchor));
}

void BubbleMain::putOnBoard(Bubble* bubble) {
    const engine::Size size = bubble->getContentSize();
    const BoardCore::Id id =
        core_.add(bubble->getPosition(), bubble->getBubbleColor(), size.width, size.height);
    if (spriteOf_.size() <= static_cast<size_t>(id)) spriteOf_.resize(static_cast<size_t>(id) + 1);
    spriteOf_[static_cast<size_t>(id)] = bubble;
    ids_[bubble] = id;
}

BoardCore::Id BubbleMain::idOf(const Bubble* bubble) const {
    auto found = ids_.find(bubble);
    return found == ids_.end() ? BoardCore::kNone : found->second;
}

// ---- the shooter and the preview ----

int BubbleMain::drawColor() {
    const unsigned long draw = static_cast<unsigned long>(lrand48());
    if (!colorsInPlay.empty()) return colorsInPlay[draw % colorsInPlay.size()];
    const int colors = levelData->getNoOfColors();
    if (colors < 1) return 0;
    return 1 + static_cast<int>(draw % static_cast<unsigned long>(colors));
}

Bubble* BubbleMain::makeLoadedBubble(int code, const Vec2& position) {
    Bubble* bubble = code > 0 ? Bubble::createWithColor(code) : nullptr;
    if (!bubble) {
        engine::log("BubbleMain: no shooter bubble of colour %d", code);
        return nullptr;
    }
    bubble->setPosition(position);
    addChild(bubble, kShooterZ);
    return bubble;
}

void BubbleMain::createNewMoving() {
    if (colorsInPlay.empty() && levelData->getNoOfColors() < 1) return;
    const float w = screen().width;
    auto previewAt = [](Bubble* b) { return b->getContentSize().height * 1.5f; };

    if (nextBubble && movesLeft > 1) {
        if (nextBubble == currentBubble.get()) {
            // The preview slot still names the bubble just shot: never load it again.
            currentBubble = makeLoadedBubble(drawColor(), Vec2(w / 2, 3 * bubbleRadius));
            nextBubble = currentBubble;
        } else {
            currentBubble = nextBubble;
            currentBubble->setPosition(w / 2, 3 * bubbleRadius);
            const int code = currentBubble->getBubbleColor();
            // Power-ups moved into the preview are shot as they are.
            if (code != Bubble::kRainbow && code != Bubble::kBomb && !screenColors(code))
                currentBubble->changeBubbleColor(drawColor());
        }
        if (movesLeft > 2) {
            Bubble* preview = Bubble::createWithColor(drawColor());
            if (preview) {
                preview->setPosition(0.3f * w, previewAt(preview));
                addChild(preview, kShooterZ);
            }
            nextBubble = preview;
        }
    } else if (!nextBubble && movesLeft > 1) {
        Bubble* preview = Bubble::createWithColor(drawColor());
        if (preview) {
            preview->setPosition(0.3f * w, previewAt(preview));
            addChild(preview, kShooterZ);
        }
        nextBubble = preview;
        Bubble* shooter = Bubble::createWithColor(drawColor());
        if (shooter) {
            shooter->setPosition(w / 2, previewAt(shooter));
            addChild(shooter, kShooterZ);
        }
        currentBubble = shooter;
    } else if (!nextBubble && !currentBubble && movesLeft == 1) {
        // A level of one shot: a shooter without a preview.
        Bubble* shooter = Bubble::createWithColor(drawColor());
        if (shooter) {
            shooter->setPosition(w / 2, previewAt(shooter));
            addChild(shooter, kShooterZ);
        }
        currentBubble = shooter;
    } else {
        return;
    }
    shooterFired = false;
    applyPendingPowerUp();
    if (observer_)
        observer_->onLoad(currentBubble.get(),
                          nextBubble == currentBubble.get() ? nullptr : nextBubble.get());
}

bool BubbleMain::screenColors(int code) {
    if (code > 0) {
        for (int c : colorsInPlay)
            if (c == code) return true;
        return false;
    }
    std::unordered_set<int> onBoard;
    for (Bubble* bubble : bubbles) onBoard.insert(bubble->getBubbleColor());
    for (size_t i = colorsInPlay.size(); i-- > 0;)
        if (!onBoard.count(colorsInPlay[i])) colorsInPlay.erase(colorsInPlay.begin() + i);
    return false;
}

void BubbleMain::addToMainNode() {
    Bubble* shooter = currentBubble.get();
    if (shooter && !shooterFired && shooter->getParent() == this) {
        const Vec2 onBoard =
            mainNode->convertToNodeSpace(convertToWorldSpace(shooter->getPosition()));
        engine::RefPtr<Bubble> keep(shooter);
        shooter->removeFromParentAndCleanup(false);
        mainNode->addChild(shooter, kShooterZ);
        shooter->setPosition(onBoard);
    }
    canShoot = true;
}

void BubbleMain::runScrollThenHandOver() {
    mainNode->runAction(engine::Sequence::create(
        {checkBubblesHeight(), engine::CallFunc::create([this] { addToMainNode(); })}));
}

bool BubbleMain::isReadyToShoot() const {
    return canShoot && !isShooting && !gameEnded && currentBubble && !shooterFired &&
           currentBubble->getParent() == mainNode.get();
}

// ---- the grid ----

void BubbleMain::findLinkedBubbles(Bubble* bubble) {
    const BoardCore::Id id = idOf(bubble);
    if (id == BoardCore::kNone) {
        engine::log("BubbleMain::findLinkedBubbles: the bubble is not on the board, not linked");
        return;
    }
    core_.findLinkedBubbles(id);
    for (BoardCore::Id n : core_.cell(id).links) {
        Bubble* other = spriteOf_[static_cast<size_t>(n)];
        bubble->addToLinkedBubbles(other);
        other->addToLinkedBubbles(bubble);
    }
}

void BubbleMain::arrangeLinkedBubbles() {
    // The board as laid out now: the core is built afresh from the bubbles' places and codes.
    buildCore();
    core_.arrangeLinkedBubbles();
    for (Bubble* bubble : bubbles) {
        bubble->clearLinkedBubbles();
        for (BoardCore::Id n : core_.cell(idOf(bubble)).links)
            bubble->addToLinkedBubbles(spriteOf_[static_cast<size_t>(n)]);
    }
}

void BubbleMain::resetAllBubbles() {
    for (Bubble* bubble : bubbles) bubble->setTranversed(false);
}

void BubbleMain::bubblesConnectedToBase() {
    resetAllBubbles();
    for (Bubble* anchor : baseBubbles) {
        Queue queue;
        queue.enqueue(anchor);
        // An anchor is marked only when a link reaches it, not for being the start.
        while (!queue.isEmpty()) {
            Bubble* x = queue.dequeue();
            for (Bubble* n : x->getLinkedBubbles()) {
                if (n->isTranversed()) continue;
                n->setTranversed(true);
                queue.enqueue(n);
            }
        }
    }
}

bool BubbleMain::isBubbleAtPosition(const Vec2& point) const {
    return core_.isBubbleAtPosition(point);
}

engine::RefVector<Bubble> BubbleMain::findMatchingBubbles(Bubble* start) {
    engine::RefVector<Bubble> group;
    if (!start) return group;
    const int color = start->getBubbleColor();
    Queue queue;
    queue.enqueue(start);
    // start joins only when reached back from a same-colour neighbour.
    while (!queue.isEmpty()) {
        Bubble* x = queue.dequeue();
        for (Bubble* n : x->getLinkedBubbles()) {
            if (n->getBubbleColor() != color || group.contains(n)) continue;
            queue.enqueue(n);
            group.pushBack(n);
        }
    }
    return group;
}

void BubbleMain::takeOffBoard(Bubble* bubble, size_t index) {
    // Anchors may be listed more than once (one entry per matching base point).
    while (baseBubbles.eraseObject(bubble)) {
    }
    const BoardCore::Id id = idOf(bubble);
    if (id != BoardCore::kNone) {
        core_.remove(id);
        spriteOf_[static_cast<size_t>(id)] = nullptr;
        ids_.erase(bubble);
    }
    if (index < bubbles.size() && bubbles.at(index) == bubble)
        bubbles.erase(index);
    else
        bubbles.eraseObject(bubble);
}

void BubbleMain::collapseMatchingBubbles() {
    engine::RefVector<Bubble> group = findMatchingBubbles(currentBubble.get());
    const int size = static_cast<int>(group.size());
    if (size < 3) return;
    if (size < 10) {
        playEffect(kBurstSmall);
    } else {
        if (GameHUD* gameHud = hud()) gameHud->celebrate();
        playEffect(kBurstBig);
    }
    if (observer_) observer_->onPop(size);
    for (int k = 0; k < size; ++k) {
        Bubble* g = group.at(static_cast<size_t>(k));
        score(1, 0, -1);
        g->setLocalZOrder(kPoppedZ);
        g->removeFromAllLinkedBubbles();
        g->matched(static_cast<float>(k) * 0.05f);
        takeOffBoard(g);
    }
    score(1, 0, 5 * size);
    bubblesConnectedToBase();

    // Last to first: removals only shift entries already visited.
    const size_t m = bubbles.size();
    for (size_t i = 1; i <= m; ++i) {
        Bubble* b = bubbles.at(m - i);
        if (b->isTranversed()) continue;
        engine::RefPtr<Bubble> keep(b);
        if (i > 9) score(1, 0, -1);
        b->unLinked();
        score(2, b->getBubbleColor(), -1);
        takeOffBoard(b, m - i);
        b->setLocalZOrder(kFallingZ);
        if (observer_) observer_->onFall(b);
    }
    screenColors(0);
}

void BubbleMain::clearHangingBubbles() {
    bubblesConnectedToBase();
    const size_t m = bubbles.size();
    for (size_t i = 1; i <= m; ++i) {
        Bubble* b = bubbles.at(m - i);
        if (b->isTranversed()) continue;
        engine::RefPtr<Bubble> keep(b);
        b->unLinked();
        takeOffBoard(b, m - i);
        b->setLocalZOrder(kFallingZ);
        if (observer_) observer_->onFall(b);
    }
    screenColors(0);
}

void BubbleMain::score(int kind, int code, int amount) {
    int points;
    if (kind == 1)
        points = amount == -1 ? 10 : amount;
    else
        points = code <= 10 ? 5 : 100;
    addScore(points);
}

void BubbleMain::addScore(int points) {
    if (levelRecord)
        if (progression::Score* single = levelRecord->getSingleScore()) single->inc(points);
    if (GameHUD* gameHud = hud()) gameHud->increaseScore(points);
    if (observer_) observer_->onScore(points);
}

// ---- shots, clock, scrolling and the end of a game ----

void BubbleMain::onUpdate(float) {
    if (!movesLabel) return;
    char text[16];
    snprintf(text, sizeof text, "%d", movesLeft);
    movesLabel->setString(text);
    if (movesLeft > 5) return;
    movesLabel->setColor(engine::Color3B::red());
    if (movesLabel->isRunningActionWithTag(kLabelPulseTag)) return;
    auto* grow = engine::ScaleBy::create(0.5f, 1.5f);
    auto* pulse = engine::RepeatForever::create(engine::Sequence::create({grow, grow->reverse()}));
    pulse->setTag(kLabelPulseTag);
    movesLabel->runAction(pulse);
}

void BubbleMain::processTime() {
    if (timeLeft < 0) {
        timeRanOut = true;
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("tick", &timeLeft);
    --timeLeft;
}

int BubbleMain::checkHeight() const {
    std::set<int> rows;
    for (Bubble* bubble : bubbles) rows.insert(static_cast<int>(bubble->getPositionY()));
    return static_cast<int>(rows.size());
}

engine::FiniteTimeAction* BubbleMain::checkBubblesHeight() {
    const int a = checkHeight();
    const int b = shiftedRows;
    canShoot = false;
    auto move = [this](int rows) {
        if (observer_ && rows != 0) observer_->onScroll(rows);
        return engine::MoveBy::create(kScrollSeconds, Vec2(0, kRowHeight * rows));
    };
    if (b >= a) {
        shiftedRows = 0;
        return move(-b);
    }
    if (b == 0) {
        const bool first = !scrollDecided;
        scrollDecided = true;
        const int keep = first ? 10 : 15;
        if (a > 15) {
            shiftedRows = a - keep;
            return move(a - keep);
        }
        return engine::DelayTime::create(0);
    }
    const int d = a - b;
    if (d > 15) {
        shiftedRows = a - 15;
        return move(d - 15);
    }
    if (d <= 7) {
        const int c = std::min(15 - d, b);
        shiftedRows = b - c;
        return move(-c);
    }
    return engine::DelayTime::create(0);
}

bool BubbleMain::gameOver() {
    GameHUD* gameHud = hud();
    if (bubbles.empty() && baseBubbles.empty()) {
        if (gameEnded) return true;
        // A board cleared before any counted shot (power-ups and electric hits only) earns the
        // bonus of one shot used; so does a count that a continue on a short level made negative.
        const int used = std::max(1, levelData->getMoves() - movesLeft);
        const int bonus = 3000 / used;
        if (levelRecord) {
            if (progression::Score* single = levelRecord->getSingleScore()) {
                single->inc(bonus);
                single->inc(15 * movesLeft);
            }
        }
        if (gameHud) {
            gameHud->increaseScore(15 * movesLeft);
            gameHud->increaseScore(bonus);
        }
        if (observer_) {
            observer_->onScore(15 * movesLeft);
            observer_->onScore(bonus);
        }
        gameEnded = true;
        canShoot = false;
        if (gameHud)
            gameHud->commitWin(levelRecord.get(), levelData->getLevelID());
        else if (levelRecord)
            levelRecord->end(true);
        if (gameHud) gameHud->victory(levelRecord.get(), levelData->getLevelID());
        return true;
    }
    if (movesLeft > 0 || isShooting) {
        if (timeRanOut && !gameEnded) {
            gameEnded = true;
            canShoot = false;
            if (levelRecord) levelRecord->end(false);
            engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
            if (gameHud) gameHud->timeUp();
        }
        return false;
    }
    if (gameEnded) return true;
    gameEnded = true;
    canShoot = false;
    if (levelRecord) levelRecord->end(false);
    engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
    if (gameHud) {
        const bool offer = StoreEngine::getInstance()->getItem("coins") >= 5000 && attempt <= 1 &&
                           levelData->getGameType() != kTimedGame;
        if (offer)
            gameHud->noMoreBubbles();
        else
            gameHud->callGameOver();
    }
    unscheduleUpdate();
    return true;
}

void BubbleMain::replay() {
    currentBubble = nullptr;
    nextBubble = nullptr;
    engine::AudioEngine::getInstance()->playBackgroundMusic(kMusic, true);
    attempt = 2;
    canShoot = true;
    isShooting = false;
    movesLeft = 5;
    gameEnded = false;
    if (levelRecord) levelRecord->start();
    createNewMoving();
    runScrollThenHandOver();
    scheduleUpdate();
}

void BubbleMain::pauseGame() {
    unscheduleUpdate();
}

void BubbleMain::resumeGame() {
    scheduleUpdate();
}

// ---- the per-frame step ----

void BubbleMain::update(float) {
    if (gameOver()) return;
    if (levelData->getGameType() == kTimedGame) {
        const float now =
            std::floor(static_cast<float>(engine::Director::getInstance()->getGameTime()));
        if (std::fabs(now - lastTick) >= 1.f) {
            lastTick = now;
            processTime();
        }
    }
    if (!isShooting || !currentBubble) return;
    Bubble* shot = currentBubble.get();
    if (core_.revision() != flightRevision_) {
        // The board changed under the shot: the rest of its flight is traced afresh.
        engine::log("BubbleMain: the board changed during a flight, its path is traced again");
        startFlight(shot->getPosition());
    }
    // One point of the traced path per frame; at its last point the shot has hit or is lost.
    if (flightFrame_ + 1 >= flight_.points.size()) {
        if (flight_.reachedTop())
            loseShot();
        else
            resolveShot(spriteOf_[static_cast<size_t>(flight_.hit)]);
        return;
    }
    if (nextBounce_ < flight_.bounces.size() && flight_.bounces[nextBounce_] == flightFrame_) {
        stepX = -stepX;
        ++nextBounce_;
    }
    ++flightFrame_;
    shot->setPosition(flight_.points[flightFrame_]);
}

Vec2 BubbleMain::snapCellBeside(Bubble* hit, Bubble* shot) const {
    const BoardCore::Id id = idOf(hit);
    if (id != BoardCore::kNone) return core_.nearCell(id, shot->getPosition());
    const double r = 0.5 * static_cast<double>(hit->getContentSize().width);
    return Bubble::chooseNearCell(hit->getPosition(), r, shot->getPosition(),
                                  [this](const Vec2& p) { return isBubbleAtPosition(p); });
}

void BubbleMain::startFlight(const Vec2& from) {
    flight_ = core_.traceShot(from, stepX);
    flightFrame_ = 0;
    nextBounce_ = 0;
    flightRevision_ = core_.revision();
}

void BubbleMain::loseShot() {
    Bubble* shot = currentBubble.get();
    shot->setVisible(false);
    isShooting = false;
    if (observer_) observer_->onLost(shot);
    createNewMoving();
    engine::FiniteTimeAction* scroll = checkBubblesHeight();
    if (movesLeft > 1)
        mainNode->runAction(engine::Sequence::create(
            {scroll, engine::CallFunc::create([this] { addToMainNode(); })}));
    --movesLeft;
    if (observer_) observer_->onResolved();
}

void BubbleMain::resolveShot(Bubble* hit) {
    // An electric bubble goes off whatever touches it, power-ups included.
    if (hit->getBubbleColor() == Bubble::kElectric) {
        powerUpElectrify(hit);
        return;
    }
    if (currentBubble->getBubbleColor() == Bubble::kRainbow) {
        powerUpRainbow(hit);
        return;
    }
    if (currentBubble->getBubbleColor() == Bubble::kBomb) {
        powerUpBomb(hit);
        return;
    }
    engine::RefPtr<Bubble> shot = currentBubble;
    hit->addToLinkedBubbles(shot.get());
    shot->setPosition(snapCellBeside(hit, shot.get()));
    isShooting = false;
    bubbles.pushBack(shot.get());
    putOnBoard(shot.get());
    if (observer_) observer_->onSnap(shot.get());
    findLinkedBubbles(shot.get());
    collapseMatchingBubbles();
    createNewMoving();
    engine::FiniteTimeAction* scroll = checkBubblesHeight();
    if (movesLeft > 1)
        mainNode->runAction(engine::Sequence::create(
            {scroll, engine::CallFunc::create([this] { addToMainNode(); })}));
    --movesLeft;
    if (observer_) observer_->onResolved();
}

namespace {
// A falling bubble out of the playfield: a whole bubble below the screen, or wholly above its top
// edge or beyond a side wall, where the edges keep it from ever coming back into view.
bool leftThePlayfield(const Bubble& bubble, const engine::Size& field) {
    if (!bubble.getPhysicsBody()) return false;
    const Vec2 at = bubble.getScenePosition();
    const float size = bubble.getContentSize().height * bubble.getScaleY();
    return at.y < -size || at.y - size / 2 > field.height || at.x + size / 2 < 0 ||
           at.x - size / 2 > field.width;
}
}  // namespace

void BubbleMain::removeSpentBubbles(float) {
    if (!mainNode) return;
    const engine::Size field = screen();
    std::vector<Bubble*> spent;
    for (engine::Node* child : mainNode->getChildren()) {
        auto* bubble = dynamic_cast<Bubble*>(child);
        if (!bubble || bubble == currentBubble.get()) continue;
        if (!bubble->isVisible() || leftThePlayfield(*bubble, field)) spent.push_back(bubble);
    }
    for (Bubble* bubble : spent) {
        bubble->clearLinkedBubbles();
        mainNode->removeChild(bubble, true);
    }
}

// ---- power-ups and electric bubbles ----

void BubbleMain::actionBubble(int kind) {
    powerShoot = true;
    if (kind != 1 && kind != 2) return;
    const int code = kind == 1 ? Bubble::kRainbow : Bubble::kBomb;
    if (currentBubble && !shooterFired) {
        currentBubble->changeBubbleColor(code);
        return;
    }
    // The shooter has been shot: it is flying or on the board, and must keep its code.
    pendingPowerUp = code;
    engine::log("BubbleMain: power-up %d goes to the next shooter bubble", code);
}

bool BubbleMain::willLoadShooter() const {
    if (gameEnded) return false;
    if (currentBubble && !shooterFired) return true;
    // The shot in flight loads the next shooter only when it is not the last one.
    return movesLeft > 1;
}

void BubbleMain::applyPendingPowerUp() {
    if (!pendingPowerUp || !currentBubble) return;
    currentBubble->changeBubbleColor(pendingPowerUp);
    pendingPowerUp = 0;
}

void BubbleMain::addSpark(const Vec2& boardPosition) {
    auto* spark = engine::ParticleSystem::create("spark for lightning.plist");
    if (!spark) return;
    spark->setScale(1.0f);
    spark->setPosition(boardPosition);
    spark->setAutoRemoveOnFinish(true);
    spark->resetSystem();
    mainNode->addChild(spark, 25, std::string("spark"));
}

void BubbleMain::powerUpRainbow(Bubble*) {
    engine::RefPtr<Bubble> shot = currentBubble;
    shot->matched(0.2f);
    isShooting = false;
    const int color = drawColor();
    const Vec2 at = shot->getPosition();
    const float reach = 3.5f * shot->getContentSize().width;
    // Fruits (above 19) keep their codes; electric bubbles within reach become ordinary ones.
    for (size_t i = bubbles.size(); i-- > 0;) {
        Bubble* b = bubbles.at(i);
        if (at.distance(b->getPosition()) <= reach && b->getBubbleColor() <= 19) {
            b->changeBubbleColor(color);
            core_.setCode(idOf(b), b->getBubbleColor());
        }
    }
    finishFreeShot();
}

void BubbleMain::powerUpBomb(Bubble* hit) {
    engine::RefPtr<Bubble> shot = currentBubble;
    // The bomb goes off at the cell it would snap to, without joining the board.
    shot->setPosition(snapCellBeside(hit, shot.get()));
    playEffect(kSparkSound);
    addSpark(hit->getPosition());
    isShooting = false;
    const Vec2 at = shot->getPosition();
    const float reach = 3.5f * shot->getContentSize().width;
    // Last to first: removals only shift entries already visited. Every code is blasted.
    for (size_t i = bubbles.size(); i-- > 0;) {
        Bubble* b = bubbles.at(i);
        if (at.distance(b->getPosition()) > reach) continue;
        engine::RefPtr<Bubble> keep(b);
        b->removeFromAllLinkedBubbles();
        score(1, 0, -1);
        b->unLinked();
        takeOffBoard(b, i);
        b->setLocalZOrder(kPoppedZ);
        if (observer_) observer_->onFall(b);
    }
    shot->matched(0.2f);
    clearHangingBubbles();
    finishFreeShot();
}

void BubbleMain::powerUpElectrify(Bubble* electric) {
    engine::RefPtr<Bubble> shot = currentBubble;
    engine::RefPtr<Bubble> keepElectric(electric);
    shot->unLinked();
    electric->matched(0.2f);
    addSpark(electric->getPosition());
    isShooting = false;
    const float rowY = electric->getPositionY();
    // Its own row and every row below; the electric bubble is among them. No score, and the
    // colours in play stay as they are.
    for (size_t i = bubbles.size(); i-- > 0;) {
        Bubble* b = bubbles.at(i);
        if (b->getPositionY() > rowY) continue;
        engine::RefPtr<Bubble> keep(b);
        b->removeFromAllLinkedBubbles();
        b->unLinked();
        takeOffBoard(b, i);
        if (observer_) observer_->onFall(b);
    }
    finishFreeShot();
}

void BubbleMain::finishFreeShot() {
    engine::RefPtr<Bubble> spent = currentBubble;
    createNewMoving();
    // With two or fewer shots left the loading may leave the spent shot in the shooter (or in
    // the preview slot): a bubble that has been shot is never loaded again.
    if (shooterFired && movesLeft >= 1 && currentBubble.get() == spent.get()) {
        engine::RefPtr<Bubble> fresh =
            makeLoadedBubble(drawColor(), Vec2(screen().width / 2, 3 * bubbleRadius));
        if (fresh) {
            if (nextBubble.get() == spent.get()) nextBubble = fresh;
            currentBubble = fresh;
            shooterFired = false;
            applyPendingPowerUp();
            if (observer_)
                observer_->onLoad(currentBubble.get(),
                                  nextBubble == currentBubble.get() ? nullptr : nextBubble.get());
        }
    }
    runScrollThenHandOver();
    if (observer_) observer_->onResolved();
}

// ---- touches and contacts ----

bool BubbleMain::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void BubbleMain::onTouchMoved(engine::Touch*, engine::Event*) {}

void BubbleMain::onTouchCancelled(engine::Touch*, engine::Event*) {}

void BubbleMain::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!canShoot || isShooting) return;
    const Vec2 location = touch->getLocation();
    if (engine::Node* hudLayer = Util::hudLayer()) {
        engine::Node* overlay = hudLayer->getChildByName("tutorial");
        if (overlay && overlay->isVisible()) {
            hudLayer->removeChild(overlay, true);
            return;
        }
    }
    if (powerShoot) powerShoot = false;

    Bubble* shooter = currentBubble.get();
    Bubble* preview = nextBubble.get();
    const bool separatePreview = preview && preview != shooter;
    const bool onPreview = separatePreview && preview->getBoundingBox().containsPoint(location);
    const bool onArrow = rotateSprite && rotateSprite->getBoundingBox().containsPoint(location);
    if (onPreview || onArrow) {
        if (separatePreview && shooter && !shooterFired) {
            const int shooterCode = shooter->getBubbleColor();
            shooter->changeBubbleColor(preview->getBubbleColor());
            preview->changeBubbleColor(shooterCode);
            if (observer_) observer_->onSwap(shooter, preview);
        }
        return;
    }
    if (location.y < kBottomStrip) return;
    if (!shooter || shooterFired || shooter->getParent() != mainNode.get()) return;

    const Vec2 target = mainNode->convertToNodeSpace(location);
    const Vec2 from = shooter->getPosition();
    const float dx = target.x - from.x;
    const float dy = target.y - from.y;
    // A touch at or below the shooter's height would fire sideways or downwards: not a shot.
    if (dy <= 0) return;
    stepX = dx / (dy * shotSpeed / 1800.f);
    isShooting = true;
    shooterFired = true;
    startFlight(from);
    if (observer_) observer_->onFire(shooter, location, from, stepX);
}

bool BubbleMain::onContactBegin(engine::PhysicsContact& contact) {
    engine::PhysicsShape* a = contact.getShapeA();
    engine::PhysicsShape* b = contact.getShapeB();
    const uint32_t ma = a->getCollisionBitmask();
    const uint32_t mb = b->getCollisionBitmask();
    engine::PhysicsShape* floor = nullptr;
    if (ma == kFallingMask && mb == kPotFloorMask) floor = b;
    if (ma == kPotFloorMask && mb == kFallingMask) floor = a;
    if (!floor) {
        if (!gameEnded) playEffect(kPopSound);
        return true;
    }
    engine::Node* pot = floor->getBody() ? floor->getBody()->getNode() : nullptr;
    if (pot) {
        if (auto* splash = dynamic_cast<engine::Sprite*>(getChildByTag(pot->getTag() * 10))) {
            // A new splash restarts the animation; the last frame stays until then.
            splash->stopActionByTag(kSplashActionTag);
            if (auto* animate =
                    engine::Animate::create(Util::createFileAnimation("splash%04d.png", 10, 15))) {
                animate->setTag(kSplashActionTag);
                splash->runAction(animate);
            }
        }
    }
    if (!gameEnded) playEffect(kSplashSound);
    return false;
}
