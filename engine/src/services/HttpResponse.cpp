/*
 * Builds a response for a request and hands it back autoreleased.
 */
#include "engine/HttpResponse.h"

namespace engine {

HttpResponse* HttpResponse::create(HttpRequest* request) {
    auto* response = new HttpResponse(request);
    response->autorelease();
    return response;
}

} // namespace engine
