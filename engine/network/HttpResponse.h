// The answer to one HttpRequest, made by the client on the main thread and handed to the
// request's callback. It holds a reference to its request; a callback that keeps the response
// beyond the call retains it.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"

namespace engine {

class HttpResponse : public Ref {
  public:
    // Autoreleased; retains the request.
    static HttpResponse* create(HttpRequest* request);

    HttpRequest* getHttpRequest() const { return request_.get(); }
    // True when the transfer completed and the status code is 2xx.
    bool isSucceed() const { return succeed_; }
    // The HTTP status code; 0 when no answer came (refused, timed out, bad address).
    long getResponseCode() const { return responseCode_; }
    const std::vector<char>* getResponseData() const { return &data_; }
    // The raw header lines of the answer.
    const std::vector<char>* getResponseHeader() const { return &header_; }
    // Why the request failed; empty on success.
    std::string getErrorBuffer() const { return error_; }

    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseHeader(std::vector<char> header) { header_ = std::move(header); }
    void setErrorBuffer(const std::string& error) { error_ = error; }

  private:
    friend class HttpClient;
    explicit HttpResponse(HttpRequest* request) : request_(request) {}

    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::vector<char> header_;
    std::string error_;
};

}  // namespace engine
