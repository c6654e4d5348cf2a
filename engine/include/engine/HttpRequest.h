#pragma once

#include "engine/Ref.h"

#include <cstddef>
#include <string>

namespace engine {

class HttpClient;
class HttpResponse;

using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);

// Turns a member function `void f(HttpClient*, HttpResponse*)` of a Ref subclass into a callback.
#define ENGINE_HTTP_CALLBACK(fn) static_cast<::engine::SEL_HttpResponse>(&fn)

// One HTTP request. The request keeps its callback's target alive until the callback has run.
class HttpRequest : public Ref {
public:
    enum class Type { GET };

    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    // The most body bytes the request takes (0: no limit); a longer body fails the request as soon
    // as it passes the limit, and what came is not kept.
    void setMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
    std::size_t getMaxBodyBytes() const { return maxBodyBytes_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    Ref* getTarget() const { return target_.get(); }
    SEL_HttpResponse getSelector() const { return selector_; }

    // Runs the callback once, then lets go of the target.
    void deliver(HttpClient* client, HttpResponse* response);

private:
    HttpRequest() = default;

    std::string url_;
    std::string tag_;
    Type type_ = Type::GET;
    RefPtr<Ref> target_;
    std::size_t maxBodyBytes_ = 0;
    SEL_HttpResponse selector_ = nullptr;
};

} // namespace engine
