/*
 * Checks how the player's profile is loaded from and saved to the settings store as one JSON text.
 * Each test changes the profile or plants raw text under its key, then calls restart, which
 * destroys the in-memory singletons so that the next getInstance has to load from what was stored.
 * The envelopes recorded in sent_ show whether loading asked the Java side for a user agent, which
 * happens only when nothing is stored at all.
 */
#include "online/UserProfile.h"

#include "online/OnlineFixture.h"

using namespace online_test;

namespace {

// A file that can't be read fails the test but still yields an empty text, so the caller carries
// on.
std::string fixture(const std::string& name) {
    std::string text;
    EXPECT_TRUE(engine::FileUtils::getInstance()->getContents(
        std::string(KOLBARO_TEST_FIXTURES) + "/online/" + name, text))
        << name;
    return text;
}

class UserProfileTest : public OnlineTest {
  protected:
    // Plants text as it is, bypassing saveData, so that malformed profiles can be tried. The
    // restart makes the next getInstance load it.
    void store(const std::string& text) {
        engine::UserDefault::getInstance()->setStringForKey(UserProfile::kStoreKey, text);
        restart();
    }
    // Follows the order of the keys in the stored form, so one comparison covers all thirteen
    // fields and a swapped pair shows up.
    static std::vector<std::string> allFields(const UserProfile* p) {
        return {p->getID(),       p->getUserName(),  p->getEmail(),    p->getGender(),
                p->getPushId(),   p->getPushRegId(), p->getGoogleId(), p->getFirstName(),
                p->getLastName(), p->getPicture(),   p->getLocation(), p->getFacebookID(),
                p->getUserAgent()};
    }
};

const char* const kFetchUserAgent =
    R"({"calling_method_name":"fetchUserAgent","calling_method_params":{}})";

TEST_F(UserProfileTest, AFirstRunLoadsNothingAndAsksForTheUserAgentOnce) {
    UserProfile* profile = UserProfile::getInstance();
    // The second call must return the loaded profile without asking again; the single envelope
    // expected below proves it.
    UserProfile::getInstance();
    EXPECT_EQ(allFields(profile), std::vector<std::string>(13, ""));
    EXPECT_EQ(sent_, std::vector<std::string>{kFetchUserAgent});
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey(UserProfile::kStoreKey));
}

TEST_F(UserProfileTest, StoredTextThatIsNoProfileLoadsNothingAndAsksNothing) {
    const std::string cases[] = {
        "{}",
        fixture("profile_cut_off.txt"),
        fixture("profile_without_id.json"),
        fixture("profile_array.json"),
        "\"u-1\"",
    };
    for (const std::string& stored : cases) {
        store(stored);
        // Only what this load sends should count.
        sent_.clear();
        EXPECT_EQ(allFields(UserProfile::getInstance()), std::vector<std::string>(13, ""))
            << stored;
        // Unlike a missing key, a stored text that can't be used does not lead to a request for
        // the user agent.
        EXPECT_TRUE(sent_.empty()) << stored;
        // The next save replaces it.
        UserProfile::getInstance()->setID("fresh");
        UserProfile::getInstance()->saveData();
        restart();
        EXPECT_EQ(UserProfile::getInstance()->getID(), "fresh");
        restart();
    }
}

TEST_F(UserProfileTest, AStoredProfileWithAnIdLoadsTheTextsItHas) {
    store(fixture("profile_partial.json"));
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_EQ(profile->getID(), "u-5");
    EXPECT_EQ(profile->getPushId(), "p-5");
    EXPECT_EQ(profile->getEmail(), "") << "a member that is no text reads as empty";
    EXPECT_EQ(profile->getUserAgent(), "");
    EXPECT_EQ(profile->getUserName(), "");
    // The user agent is empty here too, yet a stored profile doesn't trigger the request.
    EXPECT_TRUE(sent_.empty());
}

TEST_F(UserProfileTest, TheStoredFormHoldsAllThirteenKeysInOrder) {
    UserProfile::getInstance()->saveData();
    EXPECT_EQ(storedProfile(),
              R"({"id":"","userName":"","email":"","gender":"","pushId":"","pushRegId":"",)"
              R"("googleId":"","firstName":"","lastName":"","picture":"","location":"",)"
              R"("facebookId":"","user-agent":""})");

    UserProfile* profile = UserProfile::getInstance();
    // Covers the escapes: quote and backslash get a backslash, newline and tab become \n and \t,
    // while the two UTF-8 bytes of the umlaut are written unescaped.
    profile->setID("u\"1\\");
    profile->setUserAgent("Agent\n\t/1");
    profile->setLocation("K\xC3\xB6ln");
    profile->saveData();
    EXPECT_EQ(storedProfile(),
              "{\"id\":\"u\\\"1\\\\\",\"userName\":\"\",\"email\":\"\",\"gender\":\"\",\"pushId\":"
              "\"\",\"pushRegId\":\"\",\"googleId\":\"\",\"firstName\":\"\",\"lastName\":\"\","
              "\"picture\":\"\",\"location\":\"K\xC3\xB6ln\",\"facebookId\":\"\",\"user-agent\":"
              "\"Agent\\n\\t/1\"}");
}

TEST_F(UserProfileTest, EveryFieldSurvivesASaveAndARestartExactly) {
    UserProfile* profile = UserProfile::getInstance();
    // Listed in the order of allFields, so the vector can be compared whole after the restart. The
    // eighth literal is split in two because a hex escape takes in every hex digit that follows,
    // and the b and e of the name are such digits.
    const std::vector<std::string> values = {
        "id \"quoted\"",
        "back\\slash",
        "ann@example.com",
        "",  // gender stays empty
        "push-\x01-control",
        "reg\r\nid",
        "g-1",
        "\xC3\x9C"
        "ber",                       // Über
        "\xE5\xB1\xB1\xE7\x94\xB0",  // 山田
        "https://img.example/a.png?x=1&y=2",
        "\xF0\x9F\x8D\xB2 Kitchen",  // an emoji outside the basic plane
        "",
        "Mozilla/5.0 (Linux; Android 13)",
    };
    profile->setID(values[0]);
    profile->setUserName(values[1]);
    profile->setEmail(values[2]);
    profile->setGender(values[3]);
    profile->setPushId(values[4]);
    profile->setPushRegId(values[5]);
    profile->setGoogleId(values[6]);
    profile->setFirstName(values[7]);
    profile->setLastName(values[8]);
    profile->setPicture(values[9]);
    profile->setLocation(values[10]);
    profile->setFacebookID(values[11]);
    profile->setUserAgent(values[12]);
    profile->saveData();
    restart();
    EXPECT_EQ(allFields(UserProfile::getInstance()), values);
}

TEST_F(UserProfileTest, SettingAFieldStoresNothingUntilSaved) {
    UserProfile::getInstance()->setID("first");
    UserProfile::getInstance()->saveData();
    UserProfile::getInstance()->setID("second");
    UserProfile::getInstance()->setUserAgent("Agent");
    // The restart drops the unsaved "second" and "Agent", leaving the id of the last saveData.
    restart();
    EXPECT_EQ(UserProfile::getInstance()->getID(), "first");
    EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), "");
}

}  // namespace
