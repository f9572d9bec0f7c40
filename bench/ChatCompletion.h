// The envelope a chat-completions server puts around the assistant's text,
// shared by the benchmarks that read answers.
#pragma once

#include <QString>

namespace benchdata {

// content: the assistant's text, already escaped as a JSON string body.
inline QString ChatCompletion(const QString& content) {
    return QStringLiteral(
               "{\"id\":\"chatcmpl-1\",\"object\":\"chat.completion\",\"created\":1718000000,"
               "\"model\":\"deepseek-chat\",\"choices\":[{\"index\":0,\"message\":"
               "{\"role\":\"assistant\",\"content\":\"") +
           content +
           QStringLiteral(
               "\"},\"logprobs\":null,\"finish_reason\":\"stop\"}],\"usage\":"
               "{\"prompt_tokens\":9000,\"completion_tokens\":12000,\"total_tokens\":21000}}");
}

}  // namespace benchdata
