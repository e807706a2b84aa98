// The store's purchase alert reads cleanly in both languages: each message fits its box on the
// alert's board when drawn with the real fonts, at the window's scale and at the design size, in
// a readable size, and the box stays on the board.
#include <string>

#include "TextLayoutFixture.h"
#include "economy/StoreScene.h"
#include "engine/scenefile/SceneReader.h"

namespace {

using StoreAlertLayoutTest = TextLayoutTest;

TEST_F(StoreAlertLayoutTest, EveryMessageFitsTheBoardInBothLanguages) {
    for (const char* language : {"en", "ru"}) {
        useLanguage(language);
        for (int kind : {StoreScene::kAlertPurchased, StoreScene::kAlertNotPurchased}) {
            SCOPED_TRACE(std::string(language) + " alert " + std::to_string(kind));
            director()->reset();
            director()->runWithScene(StoreScene::createScene());
            frames(1);
            StoreScene* store = screen<StoreScene>();
            ASSERT_NE(store, nullptr);
            store->showAlert(kind);
            engine::Node* alert = store->getChildByName("alert");
            ASSERT_NE(alert, nullptr);
            engine::Node* board = engine::SceneReader::findNodeByPath(alert, "board");
            ASSERT_NE(board, nullptr);
            auto* label = dynamic_cast<engine::Label*>(board->getChildByName("alert_label"));
            expectFitsItsBox(label);
            if (HasFatalFailure()) return;
            const engine::Size boardSize = board->getContentSize();
            const engine::Rect onBoard(0, 0, boardSize.width, boardSize.height);
            const engine::Rect drawn = label->getBoundingBox();
            EXPECT_TRUE(onBoard.containsPoint(drawn.origin) &&
                        onBoard.containsPoint(engine::Vec2(drawn.getMaxX(), drawn.getMaxY())))
                << "the box leaves the board";
        }
    }
}

}  // namespace
