// The pictures known by file name. A picture is looked up through the search paths once and kept
// (one reference) until removeAllTextures(); a file that is missing or no PNG is not kept, so a
// later call tries again. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/sprites/Texture2D.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache* getInstance();

    // The picture of that file name, or null with a log line naming the file.
    Texture2D* addImage(const std::string& file);
    // The picture if it is already known; never touches the disk.
    Texture2D* getTextureForKey(const std::string& file) const;
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

  private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
