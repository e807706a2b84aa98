// A scene file: its node tree, and its timeline played over that tree for a few frames.
#include "FuzzWorkspace.h"
#include "engine/base/RefPtr.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"

// The same text is parsed twice, once into nodes and once into a timeline, and playback needs both
// to succeed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<engine::Node> root(engine::SceneReader::createNodeFromString(text, "fuzz.csb"));
    engine::RefPtr<engine::ActionTimeline> timeline(
        engine::ActionTimeline::createFromText(text, "fuzz.csb"));
    if (root && timeline) {
        timeline->startWithTarget(root.get());
        timeline->gotoFrameAndPlay(0, true);
        for (int frame = 0; frame < 4; ++frame) timeline->advance(1.f / 60);
        // One step of 100 seconds follows the short ones while the timeline is set to loop.
        timeline->advance(100.f);
        timeline->gotoFrameAndPause(timeline->getDuration() / 2);
        timeline->gotoFrameAndPlay(0, timeline->getDuration(), timeline->getDuration(), false);
        timeline->advance(1.f / 60);
    }
    // Both pointers still hold their objects while the pool is drained here; they let go on
    // return.
    workspace.clear();
    return 0;
}
