// Reads any bytes as a chat answer: decoded as UTF-8, read as JSON, and
// written back when it was read.
#include "codec/JsonConverter.h"
#include "codec/TextCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;  // Utf8ToText refuses empty input by design
    const QString text =
        shb::Utf8ToText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        const shb::JsonValue root = shb::DeserializeJson(text);
        if (root.kind() != shb::JsonValue::Kind::Object && root.kind() != shb::JsonValue::Kind::Array)
            __builtin_trap();
        (void)shb::SerializeJson(root);
    } catch (const shb::JsonParseError&) {
    }
    return 0;
}
