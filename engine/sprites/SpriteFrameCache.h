// The named sprite frames of every loaded sprite sheet (FORMAT.md beside this file). Holds one
// reference per frame until removed; a sheet loads once, a second load of the same file name does
// nothing. A frame name loaded again from another sheet replaces the older frame. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();

    // Adds the frames of the sheet. False, with a log line naming the file, when the sheet is
    // missing or corrupt (nothing is added then, and a later call tries again). A frame entry
    // without a usable rectangle is skipped with a log line; the rest load.
    bool addSpriteFramesWithFile(const std::string& sheetFile);
    bool isSpriteFramesWithFileLoaded(const std::string& sheetFile) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when unknown (no log: callers use it to ask whether a name is a frame).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Every frame and every sheet forgotten (tests, restarts).
    void removeAll();
    size_t getSpriteFrameCount() const { return frames_.size(); }

  private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedSheets_;
};

}  // namespace engine
