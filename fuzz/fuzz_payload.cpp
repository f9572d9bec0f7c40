// Decodes any text as a configuration payload; whatever decodes to text that
// code page 936 carries must survive encoding and decoding again.
#include "codec/Mybas.h"
#include "codec/TextCodec.h"

#include <cstddef>
#include <cstdint>

namespace {

struct SilentDialogs : shb::Dialogs {
    void MsgBox(const QString&, shb::MsgIcon, const QString&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilentDialogs dialogs;
    const QString payload = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = shb::DecodeServicePayload(payload, dialogs);
    if (text.isEmpty() || shb::AnsiToText(shb::TextToAnsi(text)) != text) return 0;
    if (shb::DecodeServicePayload(shb::EncodeServicePayload(text), dialogs) != text)
        __builtin_trap();
    return 0;
}
