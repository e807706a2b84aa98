// One level's settings, read once from "json/Level%d.json": game type, clock, shots, colours, the
// board scene file with its placeholder counts, and the anchor (or fruit-code) and electric point
// lists, and the level's star targets. The briefing creates it and hands the pointer to the game
// scene, which retains it; a missing or broken file leaves every setting at its default (0, false,
// empty) and wasRead false, never a failure.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/StarTargets.h"

class LevelData : public engine::Ref {
  public:
    // Capacity of each point list; entries past it are ignored (with a log line).
    static constexpr int kMaxPoints = 10;
    static constexpr int kTimedGameType = 3;
    // The game ships levels 1 to kLevelCount: the map's pots, the catalogue's levels, the hosts'
    // --level range; the last one is the game's end.
    static constexpr int kLevelCount = 60;

    // Reads the level file of the given number; returns it autoreleased. Never null.
    static LevelData* create(int levelNumber);
    // The file a level's data is read from: "json/Level<N>.json".
    static std::string fileName(int levelNumber);

    // Reads the level file of the given number. Holders release it; it is never on the stack.
    explicit LevelData(int levelNumber);

    virtual int getLevelID() const { return levelID_; }
    virtual void setLevelID(int value) { levelID_ = value; }
    virtual int getTimer() const { return timer_; }
    virtual void setTimer(int value) { timer_ = value; }
    virtual bool getContainsFruit() const { return containsFruit_; }
    virtual void setContainsFruit(bool value) { containsFruit_ = value; }
    virtual bool getContainsElectric() const { return containsElectric_; }
    virtual void setContainsElectric(bool value) { containsElectric_ = value; }
    virtual int getGameType() const { return gameType_; }
    // Game type 3: the level runs a clock.
    bool isTimed() const { return getGameType() == kTimedGameType; }
    virtual void setGameType(int value) { gameType_ = value; }
    virtual int getRows() const { return rows_; }
    virtual void setRows(int value) { rows_ = value; }
    virtual int getMoves() const { return moves_; }
    virtual void setMoves(int value) { moves_ = value; }
    virtual int getNoOfColors() const { return noOfColors_; }
    virtual void setNoOfColors(int value) { noOfColors_ = value; }
    virtual std::string getFileName() const { return fileName_; }
    virtual void setFileName(const std::string& value) { fileName_ = value; }
    virtual std::string getDescription() const { return description_; }
    virtual void setDescription(const std::string& value) { description_ = value; }
    // The description in a language ("ru": the file's optional "description_ru"); the English
    // one for any other language, or when the file has no text in that language.
    std::string getDescriptionIn(const std::string& languageCode) const {
        return languageCode == "ru" && !russianDescription_.empty() ? russianDescription_
                                                                    : getDescription();
    }
    void setRussianDescription(const std::string& value) { russianDescription_ = value; }
    virtual int getBubbleSize() const { return bubbleSize_; }
    virtual void setBubbleSize(int value) { bubbleSize_ = value; }
    virtual int getFruitSize() const { return fruitSize_; }
    virtual void setFruitSize(int value) { fruitSize_ = value; }
    virtual int getBaseSize() const { return baseSize_; }
    // Kept within 0 to kMaxPoints.
    virtual void setBaseSize(int value);
    virtual int getElectricSize() const { return electricSize_; }
    // Kept within 0 to kMaxPoints.
    virtual void setElectricSize(int value);

    // The scores of one, two and three stars: "star_targets", the old cut-offs when it is absent.
    const StarTargets& getStarTargets() const { return starTargets_; }
    void setStarTargets(const StarTargets& value) { starTargets_ = value; }

    // Whether the level file was there and read as a JSON object; a level without one is not
    // played.
    bool wasRead() const { return read_; }

    // The point at index 0 to count - 1 as floats; (0, 0) with a log line for any other index.
    engine::Vec2 getBaseVec(int index) const;
    engine::Vec2 getElectricVec(int index) const;

  protected:
    ~LevelData() override = default;

  private:
    struct IntPoint {
        int x = 0;
        int y = 0;
    };

    void readFile(const std::string& fileName);
    // points[index] as a position; (0, 0) and a log line naming what for an index out of range.
    engine::Vec2 pointAt(const IntPoint* points, int count, int index, const char* what) const;

    std::string fileText_;
    bool read_ = false;
    int levelID_ = 0;
    int timer_ = 0;
    bool containsFruit_ = false;
    bool containsElectric_ = false;
    int gameType_ = 0;
    int rows_ = 0;
    int moves_ = 0;
    int noOfColors_ = 0;
    std::string fileName_;
    std::string description_;
    std::string russianDescription_;
    int bubbleSize_ = 0;
    int fruitSize_ = 0;
    int baseSize_ = 0;
    int electricSize_ = 0;
    IntPoint basePoints_[kMaxPoints];
    IntPoint electricPoints_[kMaxPoints];
    StarTargets starTargets_;
};
