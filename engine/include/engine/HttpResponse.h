#pragma once

#include "engine/HttpRequest.h"
#include "engine/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

// The outcome of an HttpRequest. Succeeded means the transfer completed and the status is 2xx; any
// other outcome (a status outside 2xx, a body cut short, a time-out, a refused connection, a bad
// address) is a failure, with the status (0 when none came) and whatever body arrived.
class HttpResponse : public Ref {
public:
    static HttpResponse* create(HttpRequest* request);

    HttpRequest* getHttpRequest() const { return request_.get(); }
    bool isSucceed() const { return succeed_; }
    long getResponseCode() const { return responseCode_; }
    const std::vector<char>& getResponseData() const { return data_; }
    // Why it failed; empty on success.
    const std::string& getErrorBuffer() const { return error_; }

    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    explicit HttpResponse(HttpRequest* request) : request_(request) {}

    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::string error_;
};

} // namespace engine
