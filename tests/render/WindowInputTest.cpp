// The window's input: mouse clicks and finger touches at window points reach the game as touches
// at the design points exact fit gives, at any window size; Escape and Backspace are the back
// key; closing the window ends the director; a click fires the board's shot at the design point
// under the mouse. Runs on SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "LaunchedGame.h"
#include "TempWritableDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/WindowRenderView.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"
#include "shell/MainScene.h"

using engine::Director;
using engine::KeyCode;
using engine::Vec2;

namespace {

// Each test queues hand-made SDL events, then calls view->pollEvents(), which turns them into
// touches and key releases. Two listeners on the dispatcher store what arrives in began, moved,
// ended and released, and the tests compare those lists. Events are handled in the order they were
// pushed, so a resize queued before a click applies to that click.
class WindowInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the window view is created, because SDL reads the driver name when its video
        // system starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Director::getInstance()->reset();
        view = engine::WindowRenderView::create("Kolbaro", 540, 960);
        ASSERT_NE(view, nullptr);
        Director::getInstance()->setRenderView(view);
        view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->runWithScene(engine::Scene::create());

        auto* touches = engine::EventListenerTouchOneByOne::create();
        // Returns true to take the touch, since the tests also expect its later moves and its end.
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            began.push_back(t->getLocation());
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            moved.push_back(t->getLocation());
        };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            ended.push_back(t->getLocation());
        };
        auto* keys = engine::EventListenerKeyboard::create();
        // Only releases are recorded; a key press alone leaves no trace in the lists.
        keys->onKeyReleased = [this](KeyCode key, engine::Event*) { released.push_back(key); };
        auto* events = Director::getInstance()->getEventDispatcher();
        events->addEventListenerWithFixedPriority(touches, 1);
        events->addEventListenerWithFixedPriority(keys, 1);
        // Creating the window can queue events of its own. Pumping collects them and flushing
        // drops them, so the first pollEvents() of a test sees only what that test pushed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // Puts a plain view in place of the window's, so a later test does not start with this
        // window.
        Director::getInstance()->setRenderView(engine::RenderView::create("Kolbaro"));
    }

    // Only reports a new size through the queue; the SDL window itself is not resized. The size
    // takes effect when pollEvents() reaches the event.
    void resize(int width, int height) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.data1 = width;
        event.window.data2 = height;
        SDL_PushEvent(&event);
    }
    // The zeroed event leaves `which` at 0, so it does not carry SDL_TOUCH_MOUSEID and counts as a
    // real mouse. A motion event carries no button state either, so a drag is recognisable only
    // from the button press queued before it.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    void keyUp(SDL_Keycode code) {
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.keysym.sym = code;
        SDL_PushEvent(&event);
    }

    // Never deleted by the fixture, which hands it to the director in SetUp.
    engine::WindowRenderView* view = nullptr;
    // Design points in order of arrival, y up.
    std::vector<Vec2> began, moved, ended;
    std::vector<KeyCode> released;
};

// The tolerance only absorbs float rounding: a window pixel spans at least one design unit in
// these tests, so a point one pixel off fails.
void expectPoint(const Vec2& got, const Vec2& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
}

TEST_F(WindowInputTest, ClickReachesTheGameAtTheDesignPointOfExactFit) {
    struct Case {
        int width, height;  // window
        int x, y;           // click, pixels from the top-left
        Vec2 design;        // y up
    };
    // The expected point is x * 1080 / width across and 1920 - y * 1920 / height up. For the
    // 600x800 window, 300 * 1.8 = 540 and 1920 - 200 * 2.4 = 1440.
    const Case cases[] = {
        {540, 960, 270, 480, {540, 960}},     // the middle of the default window
        {540, 960, 0, 0, {0, 1920}},          // top-left corner
        {540, 960, 135, 900, {270, 120}},     // near the shooter
        {1080, 1920, 100, 1800, {100, 120}},  // one pixel per design unit
        {600, 800, 300, 200, {540, 1440}},    // stretched: 1.8 across, 2.4 up
        {900, 960, 450, 960, {540, 0}},       // wider than 9:16, bottom edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        // All cases share one view and its lists, so they are emptied to let each case count
        // exactly one touch.
        began.clear();
        ended.clear();
        resize(c.width, c.height);
        mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
        mouse(SDL_MOUSEBUTTONUP, c.x, c.y);
        view->pollEvents();
        ASSERT_EQ(began.size(), 1u);
        ASSERT_EQ(ended.size(), 1u);
        expectPoint(began[0], c.design);
        expectPoint(ended[0], c.design);
    }
}

TEST_F(WindowInputTest, DragWithTheButtonHeldMovesTheTouchAndPlainMotionDoesNot) {
    mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: no touch
    mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    mouse(SDL_MOUSEMOTION, 300, 480);
    // The release is 80 pixels above the last motion, which shows that the end carries its own
    // position: 1920 - 400 * 2 = 1120, not the 960 of the move.
    mouse(SDL_MOUSEBUTTONUP, 300, 400);
    mouse(SDL_MOUSEMOTION, 20, 20);
    view->pollEvents();
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    expectPoint(moved[0], {600, 960});
    expectPoint(ended[0], {600, 1120});
}

TEST_F(WindowInputTest, FingerTouchesArriveOnceEvenWithSdlsMouseCopies) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 3;
    // SDL gives finger positions as fractions of the window with y down, so this is 0.25 * 1080 =
    // 270 across and (1 - 0.75) * 1920 = 480 up.
    down.tfinger.x = 0.25f;
    down.tfinger.y = 0.75f;
    SDL_PushEvent(&down);
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks the mouse events it makes from touches with this id. If the copy were passed on,
    // began would hold two points.
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&copy);
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    SDL_PushEvent(&up);
    view->pollEvents();
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    expectPoint(began[0], {270, 480});
}

TEST_F(WindowInputTest, EscapeAndBackspaceAreReleasedAsTheBackKeys) {
    keyUp(SDLK_ESCAPE);
    keyUp(SDLK_BACKSPACE);
    keyUp(SDLK_AC_BACK);
    view->pollEvents();
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::KEY_ESCAPE, KeyCode::KEY_BACKSPACE,
                                              KeyCode::KEY_BACK}));
}

TEST_F(WindowInputTest, ClosingTheWindowEndsTheDirectorAtTheEndOfTheFrame) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    view->pollEvents();
    EXPECT_TRUE(view->windowShouldClose());
    // Polling only marks the window as closing; the director still runs until its next mainLoop()
    // finishes.
    EXPECT_FALSE(Director::getInstance()->isEnded());
    Director::getInstance()->mainLoop(1.f / 60);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

}  // namespace

// The same path into the game itself: a click in the window fires the board's shot towards the
// design point under the mouse.
namespace {

// Keeps just the touch point of each shot, the second argument of onFire.
struct FireRecord : BubbleMain::Observer {
    std::vector<Vec2> touches;
    void onFire(Bubble*, const Vec2& touch, const Vec2&, float) override {
        touches.push_back(touch);
    }
};

TEST(WindowGameInputTest, ClickInTheWindowFiresTheShotAtTheDesignPointUnderTheMouse) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Declared first so that it is destroyed last, after the level singletons are torn down at the
    // end of the test.
    TempWritableDir dir;
    auto* director = Director::getInstance();
    director->reset();
    LevelManager::destroyInstance();
    progression::LevelProgress::destroyInstance();
    progression::LevelProgress::getInstance()->initialize(VorlixLevelAssets::createInitialWorld());
    // Both random generators get fixed seeds, so the board does not differ from run to run.
    srand48(5);
    engine::random::seed(5);

    auto* view = engine::WindowRenderView::create("Kolbaro", 540, 960);
    ASSERT_NE(view, nullptr);
    director->setRenderView(view);
    view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::EXACT_FIT);
    LevelManager::getInstance()->setPresentLevelID(1);
    engine::Scene* game = GameScene::createSceneWithLevelData(LevelData::create(1));
    director->runWithScene(game);
    auto* board = GameScene::boardOf(game);
    ASSERT_NE(board, nullptr);
    // A local that the board holds by pointer, so it has to be detached before the test returns.
    FireRecord record;
    board->setObserver(&record);
    // Gives the board up to 600 frames, ten seconds of game time, to become ready; the assertion
    // after the loop catches a timeout.
    for (int i = 0; i < 600 && !board->isReadyToShoot(); ++i) director->mainLoop(1.f / 60);
    ASSERT_TRUE(board->isReadyToShoot());

    // A quarter across, a third down the window: (270, 1280) in design space.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = 135;
        event.button.y = 320;
        SDL_PushEvent(&event);
    }
    view->pollEvents();
    ASSERT_EQ(record.touches.size(), 1u);
    // Each pixel is two design units here: 135 * 2 = 270 and 1920 - 320 * 2 = 1280.
    expectPoint(record.touches[0], {270, 1280});
    // No frame has run since the poll, so the shot starts while the release is being handled.
    EXPECT_TRUE(board->isShootingNow());

    board->setObserver(nullptr);
    director->reset();
    director->setRenderView(engine::RenderView::create("Kolbaro"));
    engine::AutoreleasePool::getInstance()->clear();
    LevelManager::destroyInstance();
    progression::LevelProgress::destroyInstance();
}

}  // namespace

namespace {

// The title menu in a window: Escape quits the application, and so does closing the window.
class WindowTitleMenuTest : public ::testing::TestWithParam<Uint32> {};

// The parameter is an SDL event type that picks the way out: SDL_KEYUP presses and releases
// Escape, and the other value, SDL_QUIT, closes the window.
TEST_P(WindowTitleMenuTest, EscapeOrClosingTheWindowOnTheTitleMenuEndsTheApplication) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TempWritableDir dir;
    LaunchedGame game;
    auto* director = Director::getInstance();
    auto* view = engine::WindowRenderView::create("Kolbaro", 540, 960);
    ASSERT_NE(view, nullptr);
    director->setRenderView(view);
    ASSERT_TRUE(game.launch());
    // Looks for MainScene among the direct children of the running scene, and answers false while
    // no scene runs.
    auto showsTitleMenu = [&] {
        engine::Scene* scene = director->getRunningScene();
        if (!scene) return false;
        for (engine::Node* child : scene->getChildren())
            if (dynamic_cast<MainScene*>(child)) return true;
        return false;
    };
    // Launch goes through other screens first, so up to 1200 frames, 20 seconds of game time, may
    // pass before the menu shows.
    for (int i = 0; i < 1200 && !showsTitleMenu(); ++i) {
        view->pollEvents();
        director->mainLoop(1.f / 60);
    }
    ASSERT_TRUE(showsTitleMenu());
    // Runs one more frame with the menu in place before any input reaches it.
    director->mainLoop(1.f / 60);

    if (GetParam() == SDL_KEYUP) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event key{};
            key.type = type;
            key.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&key);
        }
    } else {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    view->pollEvents();
    // The end comes with a frame, not with the poll, so one has to run before isEnded() is
    // checked.
    director->mainLoop(1.f / 60);
    EXPECT_TRUE(director->isEnded());
    director->setRenderView(engine::RenderView::create("Kolbaro"));
}

INSTANTIATE_TEST_SUITE_P(EscapeAndClose, WindowTitleMenuTest,
                         ::testing::Values(SDL_KEYUP, SDL_QUIT));

}  // namespace
