/*
 * Writes a recorded game as text, one JSON object to a line, and reads it back. The text is a
 * header with level, seed, times and balances, then inputs and hashes with frames that never go
 * backwards, then an end line; headerLine, inputLine, checkLine and endLine make the lines and
 * parse takes them apart. load reads a file within a size limit and hands it to parse, which
 * resets the object first and stops at the first fault with a message in *error. createLevelData
 * and applyBalances then turn the header's values into level settings and ledger balances.
 */
#include "levels/Replay.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "economy/StoreEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"
#include "game/LevelData.h"
#include "levels/VorlixLevelAssets.h"

#ifndef KOLBARO_VERSION
// Builds that define no version share "0", so parse accepts their recordings from one another.
#define KOLBARO_VERSION "0"
#endif

const char* const Replay::kVersion = KOLBARO_VERSION;

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// A day of frames at 60 a second: any later frame is a broken file, not a game.
constexpr long long kLastFrame = 60LL * 60 * 60 * 24;

// kindName indexes this with the enum's value and kindNamed casts the index back, so the order
// must be that of ReplayInput::Kind. The names are also the words stored in recorded files.
const char* const kKindNames[] = {"tap",  "swap", "press", "buy",    "decline", "menu",
                                  "down", "move", "up",    "cancel", "key"};

// Runs fill inside an open object and returns the finished JSON without a line end. The writer
// escapes control characters, so a text value cannot split the line that parse later reads.
template <typename Fill>
std::string line(Fill fill) {
    rapidjson::StringBuffer buffer;
    Writer out(buffer);
    out.StartObject();
    fill(out);
    out.EndObject();
    return buffer.GetString();
}

// HasMember comes first because rapidjson's operator[] must not be asked for a missing key.
bool isInt(const rapidjson::Value& object, const char* key) {
    return object.HasMember(key) && object[key].IsInt();
}

bool isNumber(const rapidjson::Value& object, const char* key) {
    return object.HasMember(key) && object[key].IsNumber();
}

// Both inputLine and parse ask this, which keeps the fields written and the fields demanded the
// same; so it is with hasId. A tap or a swap has a point but no touch id.
bool hasPoint(ReplayInput::Kind kind) {
    using Kind = ReplayInput::Kind;
    return kind == Kind::TAP || kind == Kind::SWAP || kind == Kind::DOWN || kind == Kind::MOVE ||
           kind == Kind::UP || kind == Kind::CANCEL;
}

bool hasId(ReplayInput::Kind kind) {
    using Kind = ReplayInput::Kind;
    return kind == Kind::DOWN || kind == Kind::MOVE || kind == Kind::UP || kind == Kind::CANCEL;
}

// Returns false so that a caller can pass the result straight on as its own failure.
bool tooLarge(const std::string& name, std::string* error) {
    *error = "replay " + name + ": larger than " + std::to_string(Replay::kMaxBytes >> 20) +
             " MB, not a recorded game";
    return false;
}

// Far outside the 1080 x 1920 design space, yet safe to square and to turn into whole numbers.
constexpr double kFarthestPoint = 1e6;
// The engine's game time when a game was recorded: seconds since its start, well below this.
constexpr double kLatestTime = 1e9;

// A coordinate of design space as the game takes it: a finite float, not absurdly far out.
bool readCoordinate(const rapidjson::Value& object, const char* key, float* coordinate) {
    if (!isNumber(object, key)) return false;
    // Judged as a double before it is narrowed to float; a refused value leaves *coordinate as it
    // was.
    const double value = object[key].GetDouble();
    if (!std::isfinite(value) || std::fabs(value) > kFarthestPoint) return false;
    *coordinate = static_cast<float>(value);
    return true;
}

bool levelKnown(int level) {
    if (level < 1 || level > LevelData::kLevelCount) return false;
    return engine::FileUtils::getInstance()->isFileExist(LevelData::fileName(level));
}

}  // namespace

const char* Replay::kindName(ReplayInput::Kind kind) {
    return kKindNames[static_cast<int>(kind)];
}

// Matches the whole name, capitals included; an unknown name leaves *kind as it was.
bool Replay::kindNamed(const std::string& name, ReplayInput::Kind* kind) {
    for (size_t i = 0; i < sizeof kKindNames / sizeof kKindNames[0]; ++i) {
        if (name == kKindNames[i]) {
            *kind = static_cast<ReplayInput::Kind>(i);
            return true;
        }
    }
    return false;
}

bool Replay::applyBalances() const {
    StoreEngine* ledger = StoreEngine::getInstance();
    const std::pair<const char*, int> balances[] = {
        {"coins", coins}, {"rainbow_bubble", rainbow}, {"bomb_bubble", bomb}};
    for (const auto& [item, wanted] : balances) {
        // Only the difference is booked: with 8 held and 5 wanted, 3 are taken, and equal counts
        // touch nothing. The items are set one after another, so a failure leaves the earlier ones
        // already changed.
        const int change = wanted - ledger->getItem(item);
        if ((change > 0 && !ledger->giveItem(item, change)) ||
            (change < 0 && !ledger->takeItem(item, -change))) {
            engine::log("Replay: the balance of %s cannot be set to %d", item, wanted);
            return false;
        }
    }
    return true;
}

// Uses the same three item names as applyBalances, so what is noted here is what is restored
// there.
void Replay::readBalances() {
    StoreEngine* ledger = StoreEngine::getInstance();
    coins = ledger->getItem("coins");
    rainbow = ledger->getItem("rainbow_bubble");
    bomb = ledger->getItem("bomb_bubble");
}

LevelData* Replay::createLevelData() const {
    LevelData* data = LevelData::create(level);
    // Zero means no override: the level file's own figure stands. The same holds for the timer.
    if (moves > 0) data->setMoves(moves);
    if (timer > 0) data->setTimer(timer);
    return data;
}

std::string Replay::headerLine() const {
    return line([this](Writer& out) {
        out.Key("replay");
        out.String("kolbaro");
        out.Key("version");
        // parse demands an exact match with this text, so a recording loads only in a build with
        // the same version.
        out.String(kVersion);
        out.Key("level");
        out.Int(level);
        out.Key("seed");
        out.Int64(seed);
        out.Key("built");
        out.Double(built);
        out.Key("clock");
        out.Double(clock);
        out.Key("coins");
        out.Int(coins);
        out.Key("rainbow");
        out.Int(rainbow);
        out.Key("bomb");
        out.Int(bomb);
        out.Key("moves");
        out.Int(moves);
        out.Key("timer");
        out.Int(timer);
    });
}

std::string Replay::inputLine(const ReplayInput& input) {
    return line([&input](Writer& out) {
        out.Key("frame");
        out.Int64(input.frame);
        out.Key("input");
        out.String(kindName(input.kind));
        if (hasPoint(input.kind)) {
            // A float widened to double prints exactly and reads back as the same float.
            out.Key("x");
            out.Double(input.x);
            out.Key("y");
            out.Double(input.y);
        }
        if (hasId(input.kind)) {
            out.Key("id");
            out.Int(input.id);
        }
        if (input.kind == ReplayInput::Kind::PRESS) {
            out.Key("button");
            out.String(input.button.c_str());
        }
        if (input.kind == ReplayInput::Kind::KEY) {
            out.Key("key");
            out.Int(input.key);
        }
    });
}

std::string Replay::checkLine(const ReplayCheck& check) {
    return line([&check](Writer& out) {
        out.Key("frame");
        out.Int64(check.frame);
        out.Key("hash");
        out.String(check.hash.c_str());
    });
}

std::string Replay::endLine(long long frames) {
    return line([frames](Writer& out) {
        out.Key("frame");
        out.Int64(frames);
        out.Key("end");
        out.Bool(true);
    });
}

bool Replay::load(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "replay " + path + " cannot be read";
        return false;
    }
    // Read in pieces, never past the limit: the file may be a pipe, or larger than memory.
    std::string text;
    char piece[1 << 16];
    // The loop tests gcount, not the stream, because the last, short piece sets the fail state and
    // still holds bytes. A file of 100000 bytes comes as 65536, then 34464, then 0.
    while (file.read(piece, sizeof piece), file.gcount() > 0) {
        if (text.size() + static_cast<size_t>(file.gcount()) > kMaxBytes)
            return tooLarge(path, error);
        text.append(piece, static_cast<size_t>(file.gcount()));
    }
    // The end of the file also stops the loop; bad() singles out a real read error.
    if (file.bad()) {
        *error = "replay " + path + " cannot be read";
        return false;
    }
    return parse(text, path, error);
}

// Reads the header from the first line that is not blank, then one entry from each later one.
// After a failure the fields read so far stay filled, so the object is of use only when this
// returns true.
bool Replay::parse(const std::string& text, const std::string& name, std::string* error) {
    *this = Replay();
    if (text.size() > kMaxBytes) return tooLarge(name, error);
    std::istringstream lines(text);
    std::string content;
    int number = 0;
    bool headed = false;
    long long lastFrame = 0;
    auto fail = [&](const std::string& message) {
        *error = "replay " + name + ": " + message;
        return false;
    };
    auto failLine = [&](const std::string& message) {
        return fail("line " + std::to_string(number) + ": " + message);
    };
    while (std::getline(lines, content)) {
        // Blank lines are counted too, so the number in a message matches the file.
        ++number;
        if (content.find_first_not_of(" \t\r") == std::string::npos) continue;
        rapidjson::Document doc;
        std::string why;
        if (!engine::JsonReader::parse(content, doc, &why, engine::JsonReader::kExactNumbers))
            return failLine("not a JSON object (" + why + ")");
        if (!doc.IsObject()) return failLine("not a JSON object");
        if (!headed) {
            if (!doc.HasMember("replay") || !doc["replay"].IsString() ||
                std::string(doc["replay"].GetString()) != "kolbaro")
                return fail("not a replay file (no replay header on its first line)");
            // Tested before level and seed, so a recording of another version is reported as that
            // and not as a broken header.
            if (!doc.HasMember("version") || !doc["version"].IsString() ||
                std::string(doc["version"].GetString()) != kVersion)
                return fail(std::string("recorded by version ") +
                            (doc.HasMember("version") && doc["version"].IsString()
                                 ? doc["version"].GetString()
                                 : "(none)") +
                            ", this is version " + kVersion);
            if (!isInt(doc, "level") || !doc.HasMember("seed") || !doc["seed"].IsInt64())
                return fail("the header has no level or no seed");
            level = doc["level"].GetInt();
            if (!levelKnown(level)) return fail("level " + std::to_string(level) + " is unknown");
            seed = doc["seed"].GetInt64();
            for (auto [key, value] :
                 {std::pair<const char*, double*>{"built", &built}, {"clock", &clock}}) {
                if (!doc.HasMember(key)) continue;
                if (!doc[key].IsNumber() || !std::isfinite(doc[key].GetDouble()) ||
                    doc[key].GetDouble() < 0 || doc[key].GetDouble() > kLatestTime)
                    return fail(std::string("the header's ") + key + " is not a time");
                *value = doc[key].GetDouble();
            }
            // Has to follow the loop, since clock must have been read: a header with clock 12.5
            // and no built gets 12.5 for both.
            if (!doc.HasMember("built")) built = clock;
            for (auto [key, value] : {std::pair<const char*, int*>{"coins", &coins},
                                      {"rainbow", &rainbow},
                                      {"bomb", &bomb},
                                      {"moves", &moves},
                                      {"timer", &timer}}) {
                if (!doc.HasMember(key)) continue;
                if (!doc[key].IsInt() || doc[key].GetInt() < 0)
                    return fail(std::string("the header's ") + key + " is not a count");
                *value = doc[key].GetInt();
            }
            headed = true;
            continue;
        }
        // A frames value of 0 or more is the mark that the end line was seen, which relies on
        // frames being negative after the reset at the top.
        if (frames >= 0) return failLine("a line after the end");
        if (!doc.HasMember("frame") || !doc["frame"].IsInt64() || doc["frame"].GetInt64() < 0 ||
            doc["frame"].GetInt64() > kLastFrame)
            return failLine("no frame (a whole number from 0 to a day of frames)");
        const long long frame = doc["frame"].GetInt64();
        // Equal frames pass, as several entries can fall in one frame: 10, 10, 12 is accepted, 10,
        // 9 is not.
        if (frame < lastFrame) return failLine("frames go backwards");
        lastFrame = frame;
        // The keys are tried in this order, so a line with "end" is the end whatever else it
        // holds, and its frame becomes frames.
        if (doc.HasMember("end")) {
            frames = frame;
        } else if (doc.HasMember("hash")) {
            if (!doc["hash"].IsString()) return failLine("the hash is not a text");
            // Tested before the push, so exactly kMaxChecks hashes are accepted and the next one
            // fails; inputs are limited in the same way.
            if (checks.size() == kMaxChecks)
                return failLine("more than " + std::to_string(kMaxChecks) + " hashes");
            checks.push_back({frame, doc["hash"].GetString()});
        } else if (doc.HasMember("input") && doc["input"].IsString()) {
            ReplayInput input;
            input.frame = frame;
            if (!kindNamed(doc["input"].GetString(), &input.kind))
                return failLine(std::string("unknown input ") + doc["input"].GetString());
            if (hasPoint(input.kind) &&
                (!readCoordinate(doc, "x", &input.x) || !readCoordinate(doc, "y", &input.y)))
                return failLine("no point (x and y within a million units of the screen)");
            if (hasId(input.kind)) {
                if (!isInt(doc, "id")) return failLine("no touch id");
                input.id = doc["id"].GetInt();
            }
            if (input.kind == ReplayInput::Kind::PRESS) {
                if (!doc.HasMember("button") || !doc["button"].IsString())
                    return failLine("no button");
                input.button = doc["button"].GetString();
                if (input.button != "rainbow" && input.button != "bomb")
                    return failLine("no power-up button " + input.button);
            }
            if (input.kind == ReplayInput::Kind::KEY) {
                if (!isInt(doc, "key")) return failLine("no key");
                input.key = doc["key"].GetInt();
            }
            if (inputs.size() == kMaxInputs)
                return failLine("more than " + std::to_string(kMaxInputs) + " inputs");
            inputs.push_back(input);
        } else {
            return failLine("neither an input, a hash nor the end");
        }
    }
    if (!headed) return fail("empty, not a replay file");
    // A text without an end line still loads, and frames then keeps its negative starting value.
    return true;
}
