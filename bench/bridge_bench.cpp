// Cost of reading and writing bridge envelopes: a Play Games account message with non-ASCII
// texts, as the Java side sends it (escaped) and as it may arrive raw.
#include <benchmark/benchmark.h>

#include "platform/bridge/JavaBridge.h"

using bridge::BridgeValue;
using bridge::JavaBridge;

namespace {

BridgeValue account() {
    BridgeValue params = BridgeValue::dictionary();
    params.set("userID", "g-1234567890")
        .set("firstname", "Zo\xC3\xAB")
        .set("lastname", "\xE6\x97\xA5\xE6\x9C\xAC")
        .set("name", "Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8D\xB2")
        .set("email", "zoe@example.org")
        .set("Gender", "f")
        .set("Location", "Reykjav\xC3\xADk")
        .set("image", "https://example.org/pictures/zoe.png");
    return params;
}

void BM_DecodeEscapedEnvelope(benchmark::State& state) {
    BridgeValue params = account();
    // Encoded once before the loop, so the timing covers decoding alone.
    const std::string envelope = JavaBridge::encodeEnvelope("getPlayGameUserInfo", &params);
    std::string name;
    std::shared_ptr<const BridgeValue> decoded;
    for (auto _ : state)
        benchmark::DoNotOptimize(JavaBridge::decodeEnvelope(envelope, name, decoded));
}
BENCHMARK(BM_DecodeEscapedEnvelope);

void BM_DecodeRawUtf8Envelope(benchmark::State& state) {
    // Raw literals leave backslashes as they are, so the UTF-8 bytes sit in ordinary literals
    // joined between them. With five fields against the eight of account(), its time is not a
    // like-for-like comparison with the escaped decode.
    const std::string envelope =
        R"({"calling_method_name":"getPlayGameUserInfo","calling_method_params":{"userID":"g-1",)"
        R"("firstname":"Zo)"
        "\xC3\xAB"
        R"(","name":")"
        "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8D\xB2"
        R"(","Location":"Reykjav)"
        "\xC3\xAD"
        R"(k","image":"https://example.org/zoe.png"}})";
    std::string name;
    std::shared_ptr<const BridgeValue> decoded;
    for (auto _ : state)
        benchmark::DoNotOptimize(JavaBridge::decodeEnvelope(envelope, name, decoded));
}
BENCHMARK(BM_DecodeRawUtf8Envelope);

void BM_EncodeEnvelope(benchmark::State& state) {
    // Built outside the loop; each pass still pays for creating and freeing the returned envelope.
    BridgeValue params = account();
    for (auto _ : state)
        benchmark::DoNotOptimize(JavaBridge::encodeEnvelope("getPlayGameUserInfo", &params));
}
BENCHMARK(BM_EncodeEnvelope);

}  // namespace
