/*
 * Runs HTTP GET requests on libcurl's multi interface, driven from the director's frame hook. send
 * checks the address, sets up a curl handle and parks it in transfers_; poll then advances curl
 * and passes what has finished to deliver. A request that cannot start goes into refused_ instead,
 * so its answer also comes from poll and not from inside send. This state has no lock, so send and
 * poll must run on the same thread.
 */
#include "engine/HttpClient.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

constexpr const char* kAllowedProtocols = "http,https";
constexpr const char* kUserAgent = "engine-http/1";
// Loopback never goes through a proxy from the environment.
constexpr const char* kNoProxy = "localhost,127.0.0.1,::1";

bool hasWebScheme(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        std::size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

// One request with its curl handle and what has been received. curl keeps raw pointers to this
// object and to its error buffer, so it lives on the heap and only the owning unique_ptr moves
// between lists.
struct HttpClient::Transfer {
    RefPtr<HttpRequest> request;
    CURL* easy = nullptr;
    CURLcode result = CURLE_OK;
    std::vector<char> body;
    std::size_t maxBody = 0; // 0: no limit
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
    std::string refusal; // set when the request never went out

    // A handle that was added to the multi handle must be removed from it before this runs.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const std::size_t n = size * count;
    // The stored body never exceeds maxBody, so the subtraction cannot wrap. With a limit of 10
    // and 8 bytes held, a chunk of 2 still fits and a chunk of 3 ends the transfer.
    if (t->maxBody && n > t->maxBody - t->body.size()) {
        // Returning less than was given ends the transfer with a write error.
        t->tooLarge = true;
        t->body.clear();
        t->body.shrink_to_fit();
        return 0;
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

// Zero and negative settings become 0, which curl takes as its default connect timeout and as no
// limit on the total time.
long secondsToMs(int seconds) { return seconds > 0 ? static_cast<long>(seconds) * 1000L : 0L; }

} // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    // The director is made first so that it outlives the client at exit: the requests released by
    // ~HttpClient can still hold nodes.
    Director::getInstance();
}

// Runs at the first request that passes the scheme check. It is not repeated, so if the multi
// handle cannot be made, later requests are refused by send.
void HttpClient::startCurl() {
    if (curlStarted_) return;
    curlStarted_ = true;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

// The order matters: easy handles leave the multi handle, are freed with their transfers, and only
// then go the multi handle and curl's global state. Pending requests are released without an
// answer.
HttpClient::~HttpClient() {
    for (auto& t : transfers_) {
        if (t->easy) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    }
    transfers_.clear();
    refused_.clear();
    if (!curlStarted_) return;
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

void HttpClient::refuse(HttpRequest* request, const std::string& reason) {
    log("HttpClient: %s: %s", request->getUrl().c_str(), reason.c_str());
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->refusal = reason;
    refused_.push_back(std::move(t));
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    // Installed before the checks below, because refused requests need poll to be answered too.
    if (!hookInstalled_) {
        hookInstalled_ = true;
        Director::getInstance().addFrameHook([] { HttpClient::getInstance().poll(); });
    }
    if (!hasWebScheme(request->getUrl())) {
        refuse(request, "only http and https addresses are accepted");
        return;
    }
    startCurl();
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->easy = curl_easy_init();
    if (!t->easy || !multi_) {
        refuse(request, "cannot start a transfer");
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request->getUrl().c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, secondsToMs(timeoutForConnect_));
    // This limit covers the whole transfer, connecting included, not a single read.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, secondsToMs(timeoutForRead_));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, kNoProxy);
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    t->maxBody = request->getMaxBodyBytes();
    // Lets curl stop early when the announced length is over the limit; appendBody catches bodies
    // whose length was not known beforehand.
    if (t->maxBody) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        refuse(request, "cannot start a transfer");
        return;
    }
    transfers_.push_back(std::move(t));
}

void HttpClient::poll() {
    // A callback that steps the director must not deliver the remaining ones out of order.
    if (polling_) return;
    polling_ = true;
    std::vector<std::unique_ptr<Transfer>> done;
    // Taking the list leaves refused_ empty, so a request refused from within a callback waits for
    // the next poll. Refusals are delivered ahead of the transfers that finish in this one.
    done.swap(refused_);
    if (!transfers_.empty()) {
        auto* multi = static_cast<CURLM*>(multi_);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                   [&](const auto& t) { return t->easy == msg->easy_handle; });
            if (it == transfers_.end()) continue;
            (*it)->result = msg->data.result;
            // The result is copied before this call because the message does not survive the
            // handle's removal.
            curl_multi_remove_handle(multi, msg->easy_handle);
            done.push_back(std::move(*it));
            transfers_.erase(it);
        }
    }
    // Callbacks may call send here: the finished transfers are already out of transfers_, and this
    // loop walks a local list.
    for (auto& t : done)
        deliver(*t);
    polling_ = false;
}

// A refused transfer has no curl handle, so it gets only its reason and no status code.
void HttpClient::deliver(Transfer& t) {
    RefPtr<HttpResponse> response = HttpResponse::create(t.request);
    if (!t.refusal.empty()) {
        response->setErrorBuffer(t.refusal);
    } else {
        long code = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        response->setResponseCode(code);
        // A body cut short of its Content-Length ends in CURLE_PARTIAL_FILE, so it fails here too.
        bool completed = t.result == CURLE_OK;
        // Success needs both a complete transfer and a 2xx status; a finished 404 fails, yet its
        // body is still passed on.
        response->setSucceed(completed && code >= 200 && code < 300);
        if (t.tooLarge) {
            response->setErrorBuffer("the body is larger than " + std::to_string(t.maxBody) + " bytes");
        } else if (!completed) {
            // curl may leave the buffer empty, in which case the general text for the result code
            // is used.
            response->setErrorBuffer(t.error[0] ? t.error : curl_easy_strerror(t.result));
        } else if (!response->isSucceed()) {
            response->setErrorBuffer("HTTP status " + std::to_string(code));
        }
        response->setResponseData(std::move(t.body));
        if (!response->isSucceed()) {
            log("HttpClient: %s: %s", t.request->getUrl().c_str(), response->getErrorBuffer().c_str());
        }
    }
    t.request->deliver(this, response);
}

} // namespace engine
