// The Play Games manager of this build: every operation and both authentication callbacks return
// without effect; no services object appears and no player is ever signed in.
#include <gtest/gtest.h>

#include "online/GPGSManager.h"

TEST(GPGSManager, NothingEverSignsInOrBuildsTheServices) {
    gpg::AndroidPlatformConfiguration config;
    GPGSManager::InitServices(config);
    GPGSManager::BeginUserInitiatedSignIn();
    OnAuthActionStarted(gpg::AuthOperation::SIGN_IN);
    OnAuthActionFinished(gpg::AuthOperation::SIGN_IN, gpg::AuthStatus::VALID);
    EXPECT_FALSE(GPGSManager::isSignedIn);
    EXPECT_EQ(GPGSManager::GetGameServices(), nullptr);
    EXPECT_EQ(GPGSManager::gameServices, nullptr);

    GPGSManager::UnlockAchievement(nullptr);
    GPGSManager::IncrementAchievement("CgkIx9a4kPEbEAIQBA", 3);
    GPGSManager::SubmitHighScore(10);
    GPGSManager::SubmitHighScoreWithLeaderboard(10, "CgkIx9a4kPEbEAIQAB");
    GPGSManager::ShowAchievements();
    GPGSManager::ShowLeaderboard("CgkIx9a4kPEbEAIQAB");
    GPGSManager::SignOut();
    OnAuthActionFinished(gpg::AuthOperation::SIGN_OUT, gpg::AuthStatus::VALID);
    EXPECT_FALSE(GPGSManager::isSignedIn);
    EXPECT_EQ(GPGSManager::GetGameServices(), nullptr);
}
