// Reads any bytes as a chat answer: decoded as UTF-8, read as JSON, and
// written back when it was read. Decoding must give what the system
// conversion gives. Reading must not depend on CR, LF and TAB, which the
// reader deletes first: the text without them reads the same.
#include "codec/JsonConverter.h"
#include "codec/TextCodec.h"

#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

namespace {

QString Outcome(const QString& text) {
    try {
        const shb::JsonValue root = shb::DeserializeJson(text);
        if (root.kind() != shb::JsonValue::Kind::Object &&
            root.kind() != shb::JsonValue::Kind::Array)
            __builtin_trap();
        return shb::SerializeJson(root);
    } catch (const shb::JsonParseError& e) {
        return e.Description();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // Utf8ToText refuses empty input by design
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = shb::Utf8ToText(bytes);
    QStringDecoder system(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                      QStringConverter::Flag::Stateless);
    if (text != system.decode(bytes)) __builtin_trap();
    QString stripped = text;
    stripped.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t'));
    if (Outcome(text) != Outcome(stripped)) __builtin_trap();
    return 0;
}
