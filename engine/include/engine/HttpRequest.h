#pragma once

#include "engine/Ref.h"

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
    SEL_HttpResponse selector_ = nullptr;
};

} // namespace engine
