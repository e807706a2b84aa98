/*
 * Creates autoreleased requests and replaces their body with copied bytes.
 */
#include "engine/network/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

void HttpRequest::setRequestData(const char* data, size_t size) {
    // Null empties the body, whatever size says.
    if (data == nullptr) size = 0;
    data_.assign(data, data + size);
}

}  // namespace engine
