// One HTTP request: address, method, body, header lines, a tag for the caller and the callback
// that receives the answer. Built and read on the main thread; the client copies what it sends,
// so changing a request after send() changes nothing in flight.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
  public:
    enum class Type { GET, POST };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    // Autoreleased; send() keeps its own reference until the callback has run.
    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    // The body of a POST (copied); ignored for GET.
    void setRequestData(const char* data, size_t size);
    const char* getRequestData() const { return data_.data(); }
    size_t getRequestDataSize() const { return data_.size(); }
    // Whole header lines, "name: value". The client removes CR and LF from them.
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setResponseCallback(ResponseCallback callback) { callback_ = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return callback_; }

  private:
    HttpRequest() = default;

    std::string url_;
    Type type_ = Type::GET;
    std::vector<char> data_;
    std::vector<std::string> headers_;
    std::string tag_;
    ResponseCallback callback_;
};

}  // namespace engine
