/*
 * Prepares a desktop run from its command line: two tables of known options feed the parser, and
 * applyCommonOptions turns the result into engine state. Its steps run in a fixed order: quiet
 * logging first, then the save folder, the seed, the language, the server addresses and last the
 * configuration file. A step that fails returns false and leaves the earlier ones applied, so the
 * caller should give the run up.
 */
#include "hosts/desktop/DesktopOptions.h"

#include "hosts/desktop/RunSeed.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/SqliteDatabase.h"

namespace desktop {

namespace {
// Options that take a value; those in kFlags stand alone. A new option has to go into one of the
// two sets, or parse refuses it, and into kUsage, which is written by hand.
const std::set<std::string> kValued{
    "--screenshot", "--frames",      "--level",        "--seed",       "--script",
    "--size",       "--data-dir",    "--language",     "--config",     "--profile-server",
    "--replay",     "--editor-root", "--editor-seeds", "--frame-times"};

// The folder the run saves in. A window keeps the player's data in the user's data folder; an
// off-screen run, and a replay played back (whose purchases are not the player's), use a
// temporary folder, removed at exit, unless one is named; so do the editor's test games. A folder
// that cannot be written is said once; the run then saves nothing that outlasts it.
std::string chooseDataFolder(const DesktopOptions& options) {
    // A named folder wins in every mode; the conditions below only decide whether the user's own
    // folder may stand in for a missing name.
    std::string folder = options.get("--data-dir");
    if (folder.empty() && !options.has("--headless") && !options.has("--replay") &&
        !options.has("--editor"))
        folder = engine::DataFolder::userFolder("kolbaro", std::getenv);
    // Made absolute so that the saves stay in one place even if the working directory changes
    // during the run.
    if (!folder.empty() && engine::DataFolder::isWritable(folder))
        return std::filesystem::absolute(folder).string();
    // Reached with a folder only when it failed the test above; an empty name means a temporary
    // folder was wanted from the start, and nothing is logged.
    if (!folder.empty()) {
        engine::log("kolbaro: the data folder %s cannot be written; nothing is saved in this run",
                    folder.c_str());
        engine::FileUtils::getInstance()->setUnwritableDataFolder(folder);
    }
    // Static, so that the folder's owner lives until the process exits. A local one would be
    // destroyed on return, before the run had used the folder.
    static std::unique_ptr<engine::DataFolder> temporary;
    temporary = engine::DataFolder::makeTemporary("kolbaro");
    // The empty path makes applyCommonOptions stop the run.
    if (!temporary) return "";
    // Nothing of it outlives the run, so its commits need not wait for the disk.
    engine::SqliteDatabase::setWaitForDisk(false);
    return temporary->path();
}

// The device language from the locale: Russian for a Russian locale, English otherwise.
std::string languageFromLocale() {
    // Narrows the locale to the two languages used as defaults; --language is passed on as given
    // and is not limited to them.
    return engine::Application::languageOfLocale(std::getenv) == "ru" ? "ru" : "en";
}
const std::set<std::string> kFlags{"--headless", "--quiet", "--help",
                                   "--silent",   "--java",  "--editor"};
}  // namespace

const char* const kUsage =
    "usage: kolbaro [options]\n"
    "  The game in a window (540x960, resizable). Mouse or touch to play, Escape or Backspace\n"
    "  for the back key; closing the window quits as the back key on the title menu does.\n"
    "\n"
    "  kolbaro --headless --screenshot FILE --frames N [...]\n"
    "  Runs off-screen and writes PNG screenshots; needs no display and no sound card (sound\n"
    "  goes to SDL's dummy device unless SDL_AUDIODRIVER names another):\n"
    "    --screenshot FILE      a screenshot of the last frame (frame N of --frames)\n"
    "    --screenshot FILE@K    a screenshot of frame K; repeat for several points\n"
    "    --frames N             frames to run, 1/60 s each (default: the last screenshot's)\n"
    "\n"
    "options:\n"
    "  --level L        open the game scene of level L directly instead of the splash\n"
    "  --editor [L]     the level editor on level L (a new level without L): see\n"
    "                   docs/level-editor.md; --editor-root DIR edits the level files of\n"
    "                   DIR (default: the game's assets), --editor-seeds N the estimate's seeds\n"
    "  --replay FILE    play a replay file back (the game opens its level; a fresh data\n"
    "                   directory unless --data-dir names one). Every other run keeps the\n"
    "                   replays of its last 20 games in the data directory's replays/ folder\n"
    "  --seed S         seed the random generators (default: a new seed for each launch,\n"
    "                   said in the log; 1 with --headless)\n"
    "  --script FILE    scripted input, one step a line: \"FRAME tap X Y\", \"FRAME down X Y\",\n"
    "                   \"FRAME move X Y\", \"FRAME up X Y\" (design points, y up),\n"
    "                   \"FRAME key back|escape|backspace\", \"FRAME button NAME\" (taps the\n"
    "                   centre of the visible node of that name); '#' starts a comment\n"
    "  --size WxH       window or screenshot size in pixels (default 540x960)\n"
    "  --data-dir DIR   where the game saves (default: $XDG_DATA_HOME/kolbaro, else\n"
    "                   ~/.local/share/kolbaro; --headless: a temporary folder removed at exit)\n"
    "  --language CODE  device language (en, ru, ...; default: ru for a Russian locale in\n"
    "                   LC_ALL, LC_MESSAGES or LANG, else en)\n"
    "  --config FILE    configuration overrides (JSON object of texts)\n"
    "  --profile-server URL  the profile server (off-screen runs: a closed local port)\n"
    "  --silent         no sound at all (the engine's silent backend)\n"
    "  --java           the Java side in a Java VM (the JDK's), reached over JNI, instead of\n"
    "                   the built-in stand-in; without a JDK the stand-in answers\n"
    "  --quiet          no engine log lines on stderr\n"
    "  --frame-times FILE  in a window, each frame's work (events, game, drawing; not the wait\n"
    "                   for the next frame) in microseconds, a line \"FRAME WALL CPU\" each: the\n"
    "                   time it took and the main thread's processor time in it\n";

bool DesktopOptions::parse(const std::vector<std::string>& args) {
    return CommandLine::parse(args, kValued, kFlags);
}

bool applyCommonOptions(const DesktopOptions& options) {
    // Comes before the folder is chosen, since that may already log. The messages printed straight
    // to stderr below are not affected.
    if (options.has("--quiet")) engine::setLogQuiet(true);
    std::string dataDir = chooseDataFolder(options);
    if (dataDir.empty() || !engine::FileUtils::getInstance()->setWritablePath(dataDir)) {
        fprintf(stderr, "kolbaro: no folder to run in, not even a temporary one\n");
        return false;
    }
    // Stays 1 when --seed is absent. runSeed is also told whether the option was there, so it can
    // tell a given 1 from this default.
    long long given = 1;
    if (!options.getInt("--seed", 1, &given)) return false;
    const long long seed = runSeed(options.has("--seed"), given, options.has("--headless"));
    // Said only when the user could not know the seed: it was neither given nor that of an
    // off-screen run.
    if (!options.has("--seed") && !options.has("--headless"))
        engine::log("kolbaro: this launch's seed is %lld (--seed %lld plays it again)", seed, seed);
    engine::random::seedAll(seed);  // the colour draws and the physics
    engine::Application::setCurrentLanguageCode(
        options.has("--language") ? options.get("--language") : languageFromLocale());
    // Off-screen runs talk to no outside server: the profile server is a closed port on this
    // machine unless one is named. A window uses the configured server.
    if (options.has("--profile-server") || options.has("--headless") || options.has("--editor")) {
        // The named address if there is one, else the closed port. Both settings get the same
        // address, so it makes no difference which of the two is read. The editor counts as an
        // off-screen run here although it has a window.
        std::string server = options.get("--profile-server", "http://127.0.0.1:9/");
        engine::Config::getInstance()->setOverride("profileBaseUrl", server);
        engine::Config::getInstance()->setOverride("profileTestBaseUrl", server);
    }
    // Loaded after the server settings above; a file that cannot be loaded fails the whole set-up
    // rather than letting the run go on without it.
    if (options.has("--config") &&
        !engine::Config::getInstance()->loadOverrides(options.get("--config")))
        return false;
    return true;
}

// The extra %c catches trailing text: "540x960" converts two items and passes, "540x960px"
// converts three and "540" only one, so both are refused. The two outputs may have been
// overwritten even when the result is false.
bool parseSize(const std::string& text, int* width, int* height) {
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", width, height, &tail) != 2) return false;
    return *width >= 1 && *height >= 1 && *width <= 8192 && *height <= 8192;
}

}  // namespace desktop
