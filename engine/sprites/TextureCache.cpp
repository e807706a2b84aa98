/*
 * Turns a picture name into a shared Texture2D. addImage() answers from the map when it can;
 * otherwise it resolves the name to a path, reads the size from the PNG header and stores the
 * result. preload() takes a separate way: it hands the name to the installed loader and leaves the
 * map untouched.
 */
#include "engine/sprites/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
std::function<void(const std::string&)>& pictureLoader() {
    // Built on first use, so a loader can be installed at any point of start-up; an empty function
    // means that none is installed.
    static std::function<void(const std::string&)> loader;
    return loader;
}
}  // namespace

void TextureCache::setPictureLoader(std::function<void(const std::string&)> loader) {
    pictureLoader() = std::move(loader);
}

void TextureCache::preload(const std::string& file) {
    if (!file.empty() && pictureLoader()) pictureLoader()(file);
}

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (Texture2D* known = getTextureForKey(file)) return known;
    if (file.empty()) {
        log("TextureCache: no picture name given");
        return nullptr;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("TextureCache: picture not found: %s", file.c_str());
        return nullptr;
    }
    int width = 0, height = 0;
    if (!Texture2D::readPngSize(path, width, height)) {
        log("TextureCache: not a PNG picture: %s", file.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D(file, path, width, height);
    textures_[file] = texture;
    // The order matters: released before the map had its reference, the texture would have no
    // owner left.
    texture->release();  // the map holds it
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
