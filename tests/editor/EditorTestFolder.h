// A fresh assets folder for one editor test (json/ and levels/ below it), removed with
// everything in it when the object goes; optionally filled with copies of shipped levels.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class EditorTestFolder {
  public:
    EditorTestFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolbaro-editor-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? made : "";
        std::filesystem::create_directories(path_ + "/json");
        std::filesystem::create_directories(path_ + "/levels");
    }
    ~EditorTestFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    EditorTestFolder(const EditorTestFolder&) = delete;
    EditorTestFolder& operator=(const EditorTestFolder&) = delete;

    const std::string& path() const { return path_; }
    // Copies shipped level N (its level file and its board scene) into the folder.
    void copyShipped(int level) const {
        const std::string from = KOLBARO_SOURCE_ASSETS;
        const std::string json = "/json/Level" + std::to_string(level) + ".json";
        const std::string scene = "/levels/level" + std::to_string(level) + ".csb";
        std::filesystem::copy_file(from + json, path_ + json);
        std::filesystem::copy_file(from + scene, path_ + scene);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ + "/" + name, std::ios::binary) << text;
    }

  private:
    std::string path_;
};
