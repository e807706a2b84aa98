#include "game/BubbleMain.h"

#include "game/AimGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>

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
#include "engine/physics/PhysicsWorld.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Animation.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/CollisionBits.h"
#include "platform/levels/Level.h"
#include "platform/levels/Score.h"

using engine::Vec2;

namespace {

constexpr int kShooterZ = 5;
constexpr int kPoppedZ = 5;
constexpr int kFallingZ = 10;
constexpr int kAimGuideZ = 4;  // over the board's bubbles, under popped and falling ones
constexpr int kLabelPulseTag = 10;
constexpr int kSplashActionTag = 77;
constexpr float kBoardStartY = -94.f;
constexpr float kBottomStrip = 200.f;  // touches below it never fire
constexpr int kPots = 5;
const engine::PhysicsMaterial kMaterial(0.1f, 1.0f, 0.f);

const char* const kMusic = "sound/game_sound.aac";
const char* const kBurstSmall = "sound/bursting_1.mp3";
const char* const kBurstBig = "sound/bursting_2.mp3";
const char* const kSplashSound = "sound/water_splash.mp3";
const char* const kPopSound = "sound/pop.aac";
const char* const kSparkSound = "sound/spark.aac";
const char* const kLostSound = "sound/lost.mp3";
constexpr int kLostFadeTag = 78;
constexpr int kLostFlashTag = 79;
constexpr float kLostFadeSeconds = 0.4f;
constexpr float kLostFlashSeconds = 0.15f;

engine::Size screen() {
    return engine::Director::getInstance()->getVisibleSize();
}

void playEffect(const char* file) {
    engine::AudioEngine::getInstance()->playEffect(file, false, 1.f, 0.f, 1.f);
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

BubbleMain* BubbleMain::createWithLevelData(LevelData* levelData, progression::Level* levelRecord) {
    auto* board = new BubbleMain();
    if (!board->initWithLevelData(levelData, levelRecord)) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

bool BubbleMain::initWithLevelData(LevelData* data, progression::Level* record) {
    levelData = data ? data : LevelData::create(0);
    levelRecord = record;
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

void BubbleMain::initialize() {
    const engine::Size size = screen();
    if (levelData->isTimed()) {
        timeLeft = levelData->getTimer();
        lastTick = std::floor(static_cast<float>(clockTime()));
    }

    float padHeight = 2 * bubbleRadius;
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
    core_ = BoardCore(rules);
    core_.setDraw([] { return lrand48(); });
    core_.startGame(levelData->getMoves(), levelData->getNoOfColors(), levelData->isTimed());

    if (auto* pad = engine::ParticleSystem::create("shooting_pad.plist")) {
        pad->setPosition(size.width / 2, 1.5f * padHeight);
        pad->setScale(1.5f);
        pad->setName("shooting_particle");
        pad->resetSystem();
        addChild(pad, -5);
    }

    mainNode->setPosition(0, kBoardStartY);
    addChild(mainNode.get(), 0);
    aimGuide_ = AimGuide::create();
    mainNode->addChild(aimGuide_, kAimGuideZ);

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
    movesLabel = engine::Label::createWithBMFont("pelmarinthfont.fnt", "");
    if (movesLabel) {
        movesLabel->setPosition(0.4f * size.width, 2.75f * r);
        movesLabel->setScale(0.8f);
        movesLabel->setColor(engine::Color3B::green());
        addChild(movesLabel, 11);
    }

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

void BubbleMain::initializePositions(engine::Node* sceneNode) {
    const bool fruitLevel = levelData->getContainsFruit();
    const bool electricLevel = levelData->getContainsElectric();
    // The placeholders by name, found in one pass over the scene file's nodes (the first of a
    // name, as a look-up by name finds it).
    std::unordered_map<std::string, engine::Node*> placeholders;
    for (engine::Node* child : sceneNode->getChildren())
        placeholders.emplace(child->getName(), child);
    auto placeholderNamed = [&placeholders](const char* name) -> engine::Node* {
        auto found = placeholders.find(name);
        return found == placeholders.end() ? nullptr : found->second;
    };
    char name[32];
    for (int i = 1; i <= levelData->getBubbleSize(); ++i) {
        snprintf(name, sizeof name, "bubble_%d", i);
        // The draw comes first, as for every placeholder, so a skipped one keeps the sequence.
        int code = core_.drawColor();
        engine::Node* placeholder = placeholderNamed(name);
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
        engine::Node* placeholder = placeholderNamed(name);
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
            floor->setCollisionBitmask(CollisionBits::kPotFloor);
            floor->setContactTestBitmask(CollisionBits::kTouchesBubbles);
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

void BubbleMain::mapSprite(BoardCore::Id id, Bubble* bubble) {
    if (spriteOf_.size() <= static_cast<size_t>(id)) spriteOf_.resize(static_cast<size_t>(id) + 1);
    spriteOf_[static_cast<size_t>(id)] = bubble;
    ids_[bubble] = id;
}

BoardCore::Id BubbleMain::idOf(const Bubble* bubble) const {
    auto found = ids_.find(bubble);
    return found == ids_.end() ? BoardCore::kNone : found->second;
}

Bubble* BubbleMain::spriteOf(BoardCore::Id id) const {
    if (id < 0 || static_cast<size_t>(id) >= spriteOf_.size()) return nullptr;
    return spriteOf_[static_cast<size_t>(id)];
}

Bubble* BubbleMain::shotSprite(int token) const {
    auto found = shotSprites_.find(token);
    return found == shotSprites_.end() ? nullptr : found->second.get();
}

void BubbleMain::setBubbleCode(Bubble* bubble, int code) {
    if (!bubble) return;
    bubble->changeBubbleColor(code);
    const BoardCore::Id id = idOf(bubble);
    if (id != BoardCore::kNone) core_.setCode(id, bubble->getBubbleColor());
    for (const auto& [token, sprite] : shotSprites_)
        if (sprite.get() == bubble) core_.setShotCode(token, bubble->getBubbleColor());
}

// ---- what the core reports, as sprites, sounds and scores ----

void BubbleMain::applyBoardEvents() {
    using Kind = BoardEvent::Kind;
    const BoardRules& rules = core_.rules();
    engine::Scene* scene = getScene();
    // A drop's bodies enter the world together, when the events are read.
    engine::PhysicsWorld::Batch drop(scene ? scene->getPhysicsWorld() : nullptr);
    bool boardChanged = false;  // bubbles came onto the board or left it
    for (const BoardEvent& e : core_.takeEvents()) {
        boardChanged = boardChanged || e.kind == Kind::Snap || e.kind == Kind::PopMember ||
                       e.kind == Kind::Fall;
        switch (e.kind) {
            case Kind::Snap:
                if (Bubble* shot = shotSprite(e.token)) {
                    shot->setPosition(e.at);
                    bubbles.pushBack(shot);
                    mapSprite(e.id, shot);
                    if (observer_) observer_->onSnap(shot);
                }
                break;
            case Kind::Pop:
                if (e.value < rules.bigGroup) {
                    playEffect(kBurstSmall);
                } else {
                    if (listener_) listener_->onCelebrate();
                    playEffect(kBurstBig);
                }
                if (observer_) observer_->onPop(e.value);
                break;
            case Kind::PopMember:
                if (Bubble* g = spriteOf(e.id)) {
                    g->setLocalZOrder(kPoppedZ);
                    g->matched(static_cast<float>(e.value) * rules.popDelayStep);
                    takeOffBoard(g);
                }
                break;
            case Kind::Score:
                addScore(e.value);
                break;
            case Kind::Fall: {
                Bubble* b = e.id == BoardCore::kShot ? shotSprite(e.token) : spriteOf(e.id);
                if (!b) break;
                b->unLinked();
                if (e.id != BoardCore::kShot) takeOffBoard(b);
                if (e.cause == BoardEvent::Cause::Blasted) b->setLocalZOrder(kPoppedZ);
                if (e.cause == BoardEvent::Cause::Dropped) b->setLocalZOrder(kFallingZ);
                if (observer_) observer_->onFall(b);
                break;
            }
            case Kind::ShotPop:
                if (Bubble* shot = shotSprite(e.token)) shot->matched(rules.shotPopDelay);
                break;
            case Kind::ElectricPop:
                if (Bubble* electric = spriteOf(e.id)) electric->matched(rules.shotPopDelay);
                break;
            case Kind::Spark:
                if (e.value) playEffect(kSparkSound);
                addSpark(e.at);
                break;
            case Kind::Recolor: {
                Bubble* b = e.id >= 0 ? spriteOf(e.id) : shotSprite(e.token);
                if (b) b->changeBubbleColor(e.value);
                break;
            }
            case Kind::Lost:
                if (Bubble* shot = shotSprite(e.token)) {
                    if (observer_) observer_->onLost(shot);
                    showLostShot(shot);
                }
                break;
            case Kind::Make:
                makeShotSprite(e.token, e.value, e.place);
                break;
            case Kind::MoveToShooter:
                if (Bubble* b = shotSprite(e.token)) b->setPosition(shooterPlace());
                break;
            case Kind::Load:
                syncShooter();
                if (observer_) observer_->onLoad(shotSprite(e.token), shotSprite(e.other));
                break;
            case Kind::Swap: {
                Bubble* shooter = shotSprite(e.token);
                Bubble* preview = shotSprite(e.other);
                if (!shooter || !preview) break;
                shooter->changeBubbleColor(core_.codeOf(e.token));
                preview->changeBubbleColor(core_.codeOf(e.other));
                if (observer_) observer_->onSwap(shooter, preview);
                break;
            }
            case Kind::Scroll:
                if (observer_) observer_->onScroll(e.value);
                break;
        }
    }
    dropLeavers();
    if (boardChanged && listener_) listener_->onGoalChanged();
    syncShooter();
    syncLinks();
    // The shots are counted in the same batch as the loading that follows them.
    showMovesLeft();
}

void BubbleMain::syncShooter() {
    currentBubble = shotSprite(core_.current());
    nextBubble = shotSprite(core_.next());
    // Only the two slots keep their sprites here; a shot that snapped is held by `bubbles`.
    for (auto it = shotSprites_.begin(); it != shotSprites_.end();) {
        if (it->first == core_.current() || it->first == core_.next())
            ++it;
        else
            it = shotSprites_.erase(it);
    }
}

void BubbleMain::syncLinks() {
    // Links are plain pointers between bubbles of `bubbles`, as the core links them.
    for (Bubble* bubble : bubbles) {
        bubble->clearLinkedBubbles();
        const BoardCore::Id id = idOf(bubble);
        if (id == BoardCore::kNone) continue;
        for (BoardCore::Id n : core_.cell(id).links)
            if (Bubble* other = spriteOf(n)) bubble->addToLinkedBubbles(other);
        bubble->setTranversed(core_.cell(id).mark);
    }
}

Vec2 BubbleMain::shooterPlace() const {
    return Vec2(screen().width / 2, 3 * bubbleRadius);
}

void BubbleMain::makeShotSprite(int token, int code, BoardEvent::Place place) {
    Bubble* bubble = code > 0 ? Bubble::createWithColor(code) : nullptr;
    if (!bubble) {
        engine::log("BubbleMain: no shooter bubble of colour %d", code);
        return;
    }
    const float w = screen().width;
    const float previewY = bubble->getContentSize().height * 1.5f;
    switch (place) {
        case BoardEvent::Place::Shooter:
            bubble->setPosition(shooterPlace());
            break;
        case BoardEvent::Place::ShooterHigh:
            bubble->setPosition(w / 2, previewY);
            break;
        case BoardEvent::Place::Preview:
            bubble->setPosition(0.3f * w, previewY);
            break;
    }
    addChild(bubble, kShooterZ);
    shotSprites_[token] = bubble;
}

// ---- the shooter and the preview ----

void BubbleMain::createNewMoving() {
    core_.createNewMoving();
    applyBoardEvents();
}

bool BubbleMain::screenColors(int code) {
    return core_.screenColors(code);
}

void BubbleMain::addToMainNode() {
    Bubble* shooter = currentBubble.get();
    if (shooter && !core_.shooterFired() && shooter->getParent() == this) {
        const Vec2 onBoard =
            mainNode->convertToNodeSpace(convertToWorldSpace(shooter->getPosition()));
        engine::RefPtr<Bubble> held(shooter);
        shooter->removeFromParentAndCleanup(false);
        mainNode->addChild(shooter, kShooterZ);
        shooter->setPosition(onBoard);
    }
    canShoot = true;
}

void BubbleMain::runScroll(const BoardCore::Scroll& scroll, bool thenHandOver) {
    canShoot = false;
    if (!thenHandOver) return;
    engine::FiniteTimeAction* move = scrollAction(scroll);
    mainNode->runAction(
        engine::Sequence::create({move, engine::CallFunc::create([this] { addToMainNode(); })}));
}

engine::FiniteTimeAction* BubbleMain::scrollAction(const BoardCore::Scroll& scroll) const {
    const BoardRules& rules = core_.rules();
    if (!scroll.move) return engine::DelayTime::create(0);
    return engine::MoveBy::create(rules.scrollSeconds,
                                  Vec2(0, rules.rowHeight * static_cast<float>(scroll.rows)));
}

void BubbleMain::runScrollThenHandOver() {
    const BoardCore::Scroll scroll = core_.takeScroll();
    applyBoardEvents();
    runScroll(scroll, true);
}

bool BubbleMain::isReadyToShoot() const {
    return canShoot && !core_.isShooting() && !core_.gameEnded() && currentBubble &&
           !core_.shooterFired() && currentBubble->getParent() == mainNode.get();
}

// ---- the grid ----

void BubbleMain::findLinkedBubbles(Bubble* bubble) {
    const BoardCore::Id id = idOf(bubble);
    if (id == BoardCore::kNone) {
        engine::log("BubbleMain::findLinkedBubbles: the bubble is not on the board, not linked");
        return;
    }
    core_.findLinkedBubbles(id);
    syncLinks();
}

void BubbleMain::arrangeLinkedBubbles() {
    // The board as laid out now: the core is built afresh from the bubbles' places and codes.
    buildCore();
    core_.arrangeLinkedBubbles();
    syncLinks();
}

void BubbleMain::resetAllBubbles() {
    for (Bubble* bubble : bubbles) bubble->setTranversed(false);
}

void BubbleMain::bubblesConnectedToBase() {
    core_.bubblesConnectedToBase();
    syncLinks();
}

bool BubbleMain::isBubbleAtPosition(const Vec2& point) const {
    return core_.isBubbleAtPosition(point);
}

engine::RefVector<Bubble> BubbleMain::findMatchingBubbles(Bubble* start) {
    engine::RefVector<Bubble> group;
    const BoardCore::Id id = idOf(start);
    if (id == BoardCore::kNone) return group;
    for (BoardCore::Id g : core_.findMatchingBubbles(id))
        if (Bubble* b = spriteOf(g)) group.pushBack(b);
    return group;
}

void BubbleMain::takeOffBoard(Bubble* bubble) {
    const BoardCore::Id id = idOf(bubble);
    if (id != BoardCore::kNone) {
        core_.remove(id);
        spriteOf_[static_cast<size_t>(id)] = nullptr;
        ids_.erase(bubble);
    }
    bubble->clearLinkedBubbles();
    leaving_.push_back(bubble);
}

void BubbleMain::dropLeavers() {
    if (leaving_.empty()) return;
    // One pass over each list, whatever the number of bubbles that left in the shot.
    std::sort(leaving_.begin(), leaving_.end());
    const auto left = [this](Bubble* b) {
        return std::binary_search(leaving_.begin(), leaving_.end(), b);
    };
    bubbles.eraseIf(left);
    // Anchors may be listed more than once (one entry per matching base point): all go.
    baseBubbles.eraseIf(left);
    leaving_.clear();
}

void BubbleMain::collapseMatchingBubbles() {
    const BoardCore::Id id = idOf(currentBubble.get());
    if (id == BoardCore::kNone) return;
    core_.collapseMatchingBubbles(id);
    applyBoardEvents();
}

void BubbleMain::clearHangingBubbles() {
    core_.clearHangingBubbles();
    applyBoardEvents();
}

void BubbleMain::score(int kind, int code, int amount) {
    if (kind == 1)
        core_.addScore(amount == -1 ? core_.popScore() : amount);
    else
        core_.addScore(core_.fallScore(code));
    applyBoardEvents();
    reportShotScore();
}

void BubbleMain::addScore(int points) {
    shotPoints_ += points;
    if (observer_) observer_->onScore(points);
}

void BubbleMain::reportShotScore() {
    // The HUD hears the points of a whole shot at once.
    if (shotPoints_ == 0) return;
    const int points = shotPoints_;
    shotPoints_ = 0;
    if (listener_) listener_->onShotScore(points);
}

// ---- shots, clock, scrolling and the end of a game ----

void BubbleMain::showMovesLeft() {
    if (!movesLabel || shownMoves_ == core_.movesLeft()) return;
    shownMoves_ = core_.movesLeft();
    char text[16];
    snprintf(text, sizeof text, "%d", core_.movesLeft());
    movesLabel->setString(text);
    if (core_.movesLeft() > 5) return;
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
    return core_.checkHeight();
}

engine::FiniteTimeAction* BubbleMain::checkBubblesHeight() {
    canShoot = false;
    const BoardCore::Scroll scroll = core_.takeScroll();
    applyBoardEvents();
    return scrollAction(scroll);
}

bool BubbleMain::announceEnd(BoardCore::End end) {
    if (!listener_) return false;
    Listener::End news;
    news.result = end;
    news.levelRecord = levelRecord.get();
    news.levelId = levelData->getLevelID();
    if (end == BoardCore::End::Victory) news.unfiredPowerUps = core_.unfiredPowerUps();
    listener_->onEnd(news);
    return true;
}

bool BubbleMain::gameOver() {
    if (unplayable_) {
        // Told on the first frame, when the HUD of the scene is there to hear it.
        if (!unplayableTold_) {
            unplayableTold_ = true;
            if (listener_) listener_->onUnplayable();
        }
        return true;
    }
    const BoardCore::EndCheck check =
        core_.checkEnd(timeRanOut, [this] { return canBuyContinue_ && canBuyContinue_(); });
    switch (check.happened) {
        case BoardCore::End::None:
            break;
        case BoardCore::End::Victory:
            shotPoints_ += check.shotsLeftPoints + check.bonus;
            // The attempt's running score is the board's, bonus and all.
            if (levelRecord)
                if (progression::Score* single = levelRecord->getSingleScore())
                    single->setTempScore(core_.score());
            if (observer_) {
                observer_->onScore(check.shotsLeftPoints);
                observer_->onScore(check.bonus);
            }
            reportShotScore();
            canShoot = false;
            // The HUD records the win with its coins in one step; without a HUD, the record
            // ends here.
            if (!announceEnd(check.happened) && levelRecord) levelRecord->end(true);
            break;
        case BoardCore::End::TimeUp:
            canShoot = false;
            if (levelRecord) levelRecord->end(false);
            engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
            announceEnd(check.happened);
            break;
        case BoardCore::End::OfferContinue:
        case BoardCore::End::GameOver:
            canShoot = false;
            if (levelRecord) levelRecord->end(false);
            engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
            announceEnd(check.happened);
            unscheduleUpdate();
            break;
    }
    return check.over;
}

void BubbleMain::replay() {
    currentBubble = nullptr;
    nextBubble = nullptr;
    engine::AudioEngine::getInstance()->playBackgroundMusic(kMusic, true);
    canShoot = true;
    if (levelRecord) levelRecord->start();
    core_.replay();
    applyBoardEvents();
    runScrollThenHandOver();
    scheduleUpdate();
}

void BubbleMain::leaveLevel() {
    if (isGameEnded()) return;
    left_ = true;
    canShoot = false;
    unscheduleUpdate();
    if (levelRecord) levelRecord->end(false);
}

void BubbleMain::pauseGame() {
    if (isPaused()) return;
    if (aimGuide_) aimGuide_->hide();
    pausedAt = engine::Director::getInstance()->getGameTime();
    pauseTree();
    if (engine::Scene* scene = getScene())
        if (engine::PhysicsWorld* world = scene->getPhysicsWorld()) world->setSpeed(0.f);
}

void BubbleMain::resumeGame() {
    if (!isPaused()) return;
    pausedSeconds += engine::Director::getInstance()->getGameTime() - pausedAt;
    resumeTree();
    if (engine::Scene* scene = getScene())
        if (engine::PhysicsWorld* world = scene->getPhysicsWorld()) world->setSpeed(1.f);
}

double BubbleMain::clockTime() const {
    return engine::Director::getInstance()->getGameTime() - pausedSeconds;
}

// ---- the per-frame step ----

void BubbleMain::update(float) {
    // A touch held still keeps the guide; a game that ends or a board that stops taking shots
    // takes it away.
    if (aimGuide_ && aimGuide_->isShown() && (!isReadyToShoot() || isTutorialShown()))
        aimGuide_->hide();
    if (gameOver()) return;
    if (levelData->isTimed()) {
        const float now = std::floor(static_cast<float>(clockTime()));
        if (std::fabs(now - lastTick) >= 1.f) {
            lastTick = now;
            processTime();
        }
    }
    if (!core_.isShooting() || !currentBubble) return;
    Bubble* shot = currentBubble.get();
    if (core_.revision() != flightRevision_) {
        // The board changed under the shot: the rest of its flight is traced afresh.
        engine::log("BubbleMain: the board changed during a flight, its path is traced again");
        startFlight(shot->getPosition());
    }
    // One point of the traced path per frame; at its last point the shot has hit or is lost.
    const BoardCore::ShotPath& path = core_.flight();
    if (flightFrame_ + 1 >= path.points.size()) {
        finishFlight();
        return;
    }
    if (nextBounce_ < path.bounces.size() && path.bounces[nextBounce_] == flightFrame_) {
        stepX = -stepX;
        ++nextBounce_;
    }
    ++flightFrame_;
    shot->setPosition(path.points[flightFrame_]);
    core_.setShotAt(shot->getPosition());
}

void BubbleMain::startFlight(const Vec2& from) {
    const engine::Size size = currentBubble ? currentBubble->getContentSize()
                                            : engine::Size(2 * bubbleRadius, 2 * bubbleRadius);
    core_.fire(from, stepX, size.width, size.height);
    flightFrame_ = 0;
    nextBounce_ = 0;
    flightRevision_ = core_.revision();
}

void BubbleMain::finishFlight() {
    const bool counted = core_.resolveFlight();
    applyBoardEvents();
    finishResolvedShot(counted);
}

void BubbleMain::finishResolvedShot(bool counted) {
    if (counted) {
        const bool runs = core_.movesLeft() > 1;
        const BoardCore::Scroll scroll = core_.finishShot();
        applyBoardEvents();
        runScroll(scroll, runs);
    } else {
        const BoardCore::Scroll scroll = core_.finishFreeShot();
        applyBoardEvents();
        runScroll(scroll, true);
    }
    reportShotScore();
    if (observer_) observer_->onResolved();
}

void BubbleMain::loseShot() {
    core_.loseShot();
    applyBoardEvents();
    finishResolvedShot(true);
}

void BubbleMain::showLostShot(Bubble* shot) {
    // The shot has left the screen: it fades out at the top edge, where the player saw it go,
    // and the spent-bubble sweep takes it once hidden.
    const float top = screen().height - bubbleRadius - mainNode->getPositionY();
    shot->setPositionY(std::min(shot->getPositionY(), top));
    shot->stopActionByTag(kLostFadeTag);
    auto* fade = engine::Sequence::create(
        {engine::FadeOut::create(kLostFadeSeconds), engine::Hide::create()});
    fade->setTag(kLostFadeTag);
    shot->runAction(fade);
    playEffect(kLostSound);
    if (!movesLabel) return;
    movesLabel->stopActionByTag(kLostFlashTag);
    movesLabel->setOpacity(255);
    auto* flash = engine::Sequence::create({engine::FadeTo::create(kLostFlashSeconds, 60),
                                            engine::FadeTo::create(kLostFlashSeconds, 255)});
    flash->setTag(kLostFlashTag);
    movesLabel->runAction(flash);
}

void BubbleMain::resolveShot(Bubble* hit) {
    const BoardCore::Id id = idOf(hit);
    if (id == BoardCore::kNone) return;
    if (currentBubble) core_.setShotAt(currentBubble->getPosition());
    const bool counted = core_.resolveShot(id);
    applyBoardEvents();
    finishResolvedShot(counted);
}

namespace {
// A falling bubble out of the playfield: a whole bubble below the screen, or wholly above its top
// edge or beyond a side wall, where the edges keep it from ever coming back into view.
bool leftThePlayfield(const Bubble& bubble, const engine::Size& field) {
    const engine::PhysicsBody* body = bubble.getPhysicsBody();
    if (!body) return false;
    const Vec2 at = body->getPosition();  // where the body stands in the scene
    const float size = bubble.getContentSize().height * bubble.getScaleY();
    return at.y < -size || at.y - size / 2 > field.height || at.x + size / 2 < 0 ||
           at.x - size / 2 > field.width;
}
}  // namespace

void BubbleMain::removeSpentBubbles(float dt) {
    if (!mainNode) return;
    const engine::Size field = screen();
    std::vector<Bubble*> spent;
    for (engine::Node* child : mainNode->getChildren()) {
        // Only a hidden child or a falling one can be spent: the many bubbles hanging on the board
        // are passed over without asking what they are.
        if (child->isVisible() && !child->getPhysicsBody()) continue;
        auto* bubble = dynamic_cast<Bubble*>(child);
        if (!bubble || bubble == currentBubble.get()) continue;
        if (!bubble->isVisible() || leftThePlayfield(*bubble, field)) {
            spent.push_back(bubble);
            continue;
        }
        if (!bubble->getPhysicsBody() || isPaused()) continue;
        bubble->addFallSeconds(dt);
        if (bubble->getFallSeconds() >= kSettleSeconds) bubble->letGo(kLetGoSpeed);
    }
    bool goalChanged = false;
    for (Bubble* bubble : spent) {
        if (observer_ && bubble->getPhysicsBody()) observer_->onGone(bubble, bubble->getPot());
        goalChanged =
            goalChanged || (bubble->isFruit() && bubble->getPhysicsBody() && !bubble->getPot());
        mainNode->removeChild(bubble, true);
    }
    if (goalChanged && listener_) listener_->onGoalChanged();
}

// ---- power-ups and electric bubbles ----

void BubbleMain::actionBubble(PowerUp power) {
    powerShoot = true;
    if (!core_.armPowerUp(power))
        engine::log("BubbleMain: power-up %d goes to the next shooter bubble",
                    core_.pendingPowerUp());
    applyBoardEvents();
}

bool BubbleMain::willLoadShooter() const {
    if (core_.gameEnded()) return false;
    if (currentBubble && !core_.shooterFired()) return true;
    // The shot in flight loads the next shooter only when it is not the last one.
    return core_.movesLeft() > 1;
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

void BubbleMain::powerUpRainbow(Bubble* hit) {
    resolveFreeShot(hit, &BoardCore::powerUpRainbow);
}

void BubbleMain::powerUpBomb(Bubble* hit) {
    resolveFreeShot(hit, &BoardCore::powerUpBomb);
}

void BubbleMain::powerUpElectrify(Bubble* electric) {
    resolveFreeShot(electric, &BoardCore::powerUpElectrify);
}

void BubbleMain::resolveFreeShot(Bubble* hit, void (BoardCore::*rule)(BoardCore::Id)) {
    const BoardCore::Id id = idOf(hit);
    if (id == BoardCore::kNone) return;
    if (currentBubble) core_.setShotAt(currentBubble->getPosition());
    (core_.*rule)(id);
    applyBoardEvents();
    finishResolvedShot(false);
}

// ---- touches and contacts ----

bool BubbleMain::onTouchBegan(engine::Touch* touch, engine::Event*) {
    updateAimGuide(touch->getLocation());
    return true;
}

void BubbleMain::onTouchMoved(engine::Touch* touch, engine::Event*) {
    updateAimGuide(touch->getLocation());
}

void BubbleMain::onTouchCancelled(engine::Touch*, engine::Event*) {
    if (aimGuide_) aimGuide_->hide();
}

bool BubbleMain::isOnSwapControl(const Vec2& location) const {
    Bubble* shooter = currentBubble.get();
    Bubble* preview = nextBubble.get();
    const bool separatePreview = preview && preview != shooter;
    const bool onPreview = separatePreview && preview->getBoundingBox().containsPoint(location);
    const bool onArrow = rotateSprite && rotateSprite->getBoundingBox().containsPoint(location);
    return onPreview || onArrow;
}

bool BubbleMain::aimStep(const Vec2& location, float* step) const {
    Bubble* shooter = currentBubble.get();
    if (!shooter || core_.shooterFired() || shooter->getParent() != mainNode.get()) return false;
    if (isOnSwapControl(location) || location.y < kBottomStrip) return false;
    const Vec2 target = mainNode->convertToNodeSpace(location);
    const Vec2 from = shooter->getPosition();
    const float dx = target.x - from.x;
    const float dy = target.y - from.y;
    // A touch at or below the shooter's height would fire sideways or downwards: not a shot.
    if (dy <= 0) return false;
    *step = core_.aimStepX(dx, dy);
    return true;
}

bool BubbleMain::isTutorialShown() const {
    // The HUD's menu button may have taken it away already.
    return tutorialOverlay_ && tutorialOverlay_->getParent() && tutorialOverlay_->isVisible();
}

void BubbleMain::updateAimGuide(const Vec2& location) {
    if (!aimGuide_) return;
    float step = 0.f;
    // Shown only where the touch, ended now, would fire.
    if (!isReadyToShoot() || isTutorialShown() || !aimStep(location, &step)) {
        aimGuide_->hide();
        return;
    }
    aimGuide_->show(core_.traceShot(currentBubble->getPosition(), step),
                    currentBubble->getBubbleColor());
}

void BubbleMain::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (aimGuide_) aimGuide_->hide();
    if (!canShoot || core_.isShooting()) return;
    const Vec2 location = touch->getLocation();
    if (isTutorialShown()) {
        tutorialOverlay_->removeFromParentAndCleanup(true);
        tutorialOverlay_ = nullptr;
        return;
    }
    if (powerShoot) powerShoot = false;

    Bubble* shooter = currentBubble.get();
    Bubble* preview = nextBubble.get();
    if (isOnSwapControl(location)) {
        if (preview && preview != shooter && shooter && core_.swapShooter()) applyBoardEvents();
        return;
    }
    float step = 0.f;
    if (!aimStep(location, &step)) return;
    stepX = step;
    const Vec2 from = shooter->getPosition();
    startFlight(from);
    if (observer_) observer_->onFire(shooter, location, from, stepX);
}

bool BubbleMain::isFruitGoal() const {
    return levelData && levelData->getContainsFruit();
}

int BubbleMain::goalLeft() const {
    std::unordered_set<const Bubble*> onBoard;
    for (const Bubble* b : bubbles)
        if (!isFruitGoal() || b->isFruit()) onBoard.insert(b);
    for (const Bubble* b : baseBubbles)
        if (!isFruitGoal() || b->isFruit()) onBoard.insert(b);
    int left = static_cast<int>(onBoard.size());
    if (!isFruitGoal() || !mainNode) return left;
    for (engine::Node* child : mainNode->getChildren()) {
        if (!child->getPhysicsBody()) continue;
        auto* fruit = dynamic_cast<const Bubble*>(child);
        if (fruit && fruit->isFruit() && !fruit->getPot() && !onBoard.count(fruit)) ++left;
    }
    return left;
}

engine::Node* BubbleMain::potOf(const engine::PhysicsShape* shape) const {
    engine::Node* node = shape && shape->getBody() ? shape->getBody()->getNode() : nullptr;
    if (!node || node->getParent() != this) return nullptr;
    const int tag = node->getTag();
    return tag >= 10 && tag <= 10 * kPots && tag % 10 == 0 ? node : nullptr;
}

void BubbleMain::splashPot(engine::Node* pot, Bubble* bubble) {
    if (bubble && !bubble->getPot()) bubble->setPot(pot->getTag() / 10);
    if (auto* splash = dynamic_cast<engine::Sprite*>(getChildByTag(pot->getTag() * 10))) {
        // A new splash restarts the animation; the last frame stays until then.
        splash->stopActionByTag(kSplashActionTag);
        // The splash's frames are read once per board; every splash plays the same ones.
        if (!splashAnimation_)
            splashAnimation_ = engine::Animation::createWithFiles("splash%04d.png", 10, 15);
        if (auto* animate = engine::Animate::create(splashAnimation_.get())) {
            animate->setTag(kSplashActionTag);
            splash->runAction(animate);
        }
    }
    if (!core_.gameEnded() && splashVoices_.mayStart(clockTime())) playEffect(kSplashSound);
}

namespace {
Bubble* fallingBubbleOf(const engine::PhysicsShape* shape) {
    engine::Node* node = shape->getBody() ? shape->getBody()->getNode() : nullptr;
    return shape->getCollisionBitmask() == CollisionBits::kFallingBubble
               ? dynamic_cast<Bubble*>(node)
               : nullptr;
}

float speedApart(const engine::PhysicsShape* a, const engine::PhysicsShape* b) {
    const Vec2 va = a->getBody() ? a->getBody()->getVelocity() : Vec2();
    const Vec2 vb = b->getBody() ? b->getBody()->getVelocity() : Vec2();
    return (va - vb).length();
}
}  // namespace

bool BubbleMain::onContactBegin(engine::PhysicsContact& contact) {
    engine::PhysicsShape* a = contact.getShapeA();
    engine::PhysicsShape* b = contact.getShapeB();
    const uint32_t ma = a->getCollisionBitmask();
    const uint32_t mb = b->getCollisionBitmask();
    // A bubble let go touches nothing.
    if (ma == CollisionBits::kLetGo || mb == CollisionBits::kLetGo) return false;
    engine::PhysicsShape* floor = nullptr;
    if (ma == CollisionBits::kFallingBubble && mb == CollisionBits::kPotFloor) floor = b;
    if (ma == CollisionBits::kPotFloor && mb == CollisionBits::kFallingBubble) floor = a;
    Bubble* bubbleA = fallingBubbleOf(a);
    Bubble* bubbleB = fallingBubbleOf(b);
    // A fruit that reaches a pot, its floor or its rim, is collected: it drops into the pot.
    for (auto [fruit, other] : {std::pair{bubbleA, b}, std::pair{bubbleB, a}}) {
        engine::Node* pot = fruit && fruit->isFruit() ? potOf(other) : nullptr;
        if (!pot) continue;
        const bool collected = !fruit->getPot();
        splashPot(pot, fruit);
        fruit->letGo(0.f);
        if (collected && listener_) listener_->onGoalChanged();
        return false;
    }
    if (!floor) {
        if (!core_.gameEnded() && speedApart(a, b) >= kQuietTouchSpeed &&
            popVoices_.mayStart(clockTime()))
            playEffect(kPopSound);
        return true;
    }
    engine::Node* pot = floor->getBody() ? floor->getBody()->getNode() : nullptr;
    if (pot) splashPot(pot, floor == a ? bubbleB : bubbleA);
    return false;
}
