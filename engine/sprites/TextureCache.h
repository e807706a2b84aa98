// The pictures known by file name. A picture is looked up through the search paths once and kept
// (one reference) until removeAllTextures(); a file that is missing or no PNG is not kept, so a
// later call tries again. Main thread only.
#pragma once

#include <functional>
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

    // Asks the renderer of the window, when there is one, to decode the picture now, at every
    // size it keeps, rather than at its first draw (a screen that will show soon, while its
    // level is built). Headless runs have no loader: nothing happens.
    void preload(const std::string& file);
    // The renderer's loader of pictures; null removes it.
    static void setPictureLoader(std::function<void(const std::string&)> loader);

  private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
