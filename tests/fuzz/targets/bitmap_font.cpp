// A bitmap font file, read by a label that shows a text with it.
#include "FuzzWorkspace.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Label.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    workspace.write("fuzz.fnt", data, size);
    engine::RefPtr<engine::Label> label(engine::Label::createWithBMFont("fuzz.fnt", "Level 12"));
    if (label) label->setString("Bonus 100");
    engine::Label::purgeCachedFonts();
    workspace.clear();
    return 0;
}
