// What the engine knows of one picture file: the name it was asked for, where it was found and its
// size in pixels, read from the PNG header (headless runs never decode pixels; the renderer loads
// them itself by the path). Created only by the TextureCache, which holds it.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D : public Ref {
  public:
    // The size stored in a PNG file's header; false when the file cannot be read or is no PNG.
    static bool readPngSize(const std::string& fullPath, int& width, int& height);

    const std::string& getName() const { return name_; }
    const std::string& getPath() const { return path_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // One pixel is one design unit.
    Size getContentSize() const {
        return Size(static_cast<float>(width_), static_cast<float>(height_));
    }

  private:
    friend class TextureCache;
    Texture2D(const std::string& name, const std::string& path, int width, int height)
        : name_(name), path_(path), width_(width), height_(height) {}

    std::string name_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
