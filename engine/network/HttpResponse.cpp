/*
 * Wraps a request in an autoreleased response, initially unsuccessful with code 0.
 */
#include "engine/network/HttpResponse.h"

namespace engine {

HttpResponse* HttpResponse::create(HttpRequest* request) {
    auto* response = new HttpResponse(request);
    response->autorelease();
    return response;
}

}  // namespace engine
