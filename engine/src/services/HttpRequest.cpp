#include "engine/HttpRequest.h"

#include <utility>

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    target_ = target;
    selector_ = selector;
}

void HttpRequest::deliver(HttpClient* client, HttpResponse* response) {
    // Taken out first so that a callback which sends this request again starts from a clean slate;
    // the target stays alive until the callback has returned.
    RefPtr<Ref> target = std::move(target_);
    SEL_HttpResponse selector = std::exchange(selector_, nullptr);
    if (target && selector) (target.get()->*selector)(client, response);
}

} // namespace engine
