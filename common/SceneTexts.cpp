/*
 * Swaps the texts of a loaded scene tree for localised ones. translate asks of for the file's
 * entries, finds each named node under the root and writes the string in the way its class takes
 * it. The lookup is driven by one constant table, so a further caption needs a row there and its
 * key in the string table.
 */
#include "common/SceneTexts.h"

#include "common/LanguageManager.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace SceneTexts {

const std::map<std::string, std::vector<Text>>& table() {
    // Built on the first call and kept, so the references that of hands out stay valid. File names
    // must match exactly, letter case included: "Layer.csb" is found, "layer.csb" is not.
    static const std::map<std::string, std::vector<Text>> texts = {
        {"GameHUD.csb",
         {{"level_caption", "hud_level"},
          {"score_caption", "hud_score"},
          {"goal_caption", "hud_bubbles"},
          {"pause_title", "pause_title"},
          {"resume_button", "resume"},
          {"map_button", "back_to_map"}}},
        {"Confirm.csb", {{"yes_button", "yes"}, {"no_button", "no"}}},
        {"Layer.csb",
         {{"title", "level_complete"},
          {"score_caption", "score"},
          {"highscore_caption", "best"},
          {"coins_caption", "coins"}}},
        {"gameover.csb",
         {{"title", "out_of_shots"},
          {"offer_text", "more_shots_offer"},
          {"buybtn", "buy"},
          {"nobtn", "no_thanks"}}},
        {"gameover2.csb", {{"title", "game_over"}, {"hint", "try_again"}}},
        {"gameover3.csb", {{"title", "time_up"}}},
        {"victory.csb", {{"title", "well_cooked"}}},
        {"Congrats.csb", {{"title", "congratulations"}, {"message", "all_levels_cooked"}}},
        {"store2.csb",
         {{"title", "store"},
          {"rainbow_name", "rainbow_name"},
          {"bomb_name", "bomb_name"},
          {"hint", "store_hint"}}},
        {"levelinfo.csb", {{"playbtn", "play"}, {"selecttext", "take_power_up"}}},
        {"Credits.csb",
         {{"title", "credits"},
          {"line1", "credits_line1"},
          {"line2", "credits_line2"},
          {"line3", "credits_line3"},
          {"line4", "credits_line4"}}},
        {"buycoins.csb", {{"title", "coins"}, {"info", "more_coins_coming"}}},
        {"Leaderboard.csb", {{"title", "leaderboard"}, {"status", "leaderboard_loading"}}},
        {"buylives.csb", {{"title", "lives"}, {"info", "more_lives_coming"}}},
    };
    return texts;
}

const std::vector<Text>& of(const std::string& fileName) {
    // Static because a reference to it is returned and has to outlive the call.
    static const std::vector<Text> none;
    auto found = table().find(fileName);
    return found == table().end() ? none : found->second;
}

void translate(engine::Node* root, const std::string& fileName) {
    // Util::loadSceneFile passes on the result of a failed load, so null is an expected input.
    if (!root) return;
    for (const Text& t : of(fileName)) {
        engine::Node* node = engine::SceneReader::findNodeByName(root, t.node);
        if (!node) continue;
        const std::string text = LanguageManager::getInstance()->getStringForKey(t.key);
        if (text.empty()) continue;
        // Labels and buttons take their text through different calls; a node that is neither keeps
        // what it has.
        if (auto* label = dynamic_cast<engine::Label*>(node))
            label->setString(text);
        else if (auto* button = dynamic_cast<engine::Button*>(node))
            button->setTitleText(text);
    }
}

}  // namespace SceneTexts
