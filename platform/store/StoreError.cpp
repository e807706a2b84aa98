/*
 * Writes an error to the log under the caller's tag, or "(none)" when none is set.
 */
#include "platform/store/StoreError.h"

#include "engine/base/Log.h"

namespace store {

void StoreError::logException(const std::string& tag, const StoreError& error) {
    engine::log("%s: store error: %s", tag.c_str(),
                error.isSet() ? error.getMessage().c_str() : "(none)");
}

}  // namespace store
