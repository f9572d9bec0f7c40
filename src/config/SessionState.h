// The state the main window keeps for one run.
#pragma once

#include "platform/Ports.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace shb {

// One server row: six text columns; the last two are carried but unused.
struct ServerEntry {
    QString DisplayName;
    QString Endpoint;
    QString Key;
    QString Model;
    QString Column5;
    QString Column6;
};
// Row r lives at index r - 1.
using ServerTable = std::vector<ServerEntry>;

struct ChatMessage {
    QString Role;
    QString Content;
};
// Entry 0 is the system message; at most 21 entries.
using ChatHistory = std::vector<ChatMessage>;

struct ChatRequestSettings {
    QString Model;
    double Temperature = 0;
    qint32 MaxTokens = 0;
};

// Values that are settings rather than literals (resolved at start, see MakerHost.h).
struct ProgramSettings {
    QString MakerHost;      // host[:port] of the maker's web host
    QString WeChatDomain;   // links to this domain open outside the view
};

struct SessionState {
    QString AppFolder;  // program folder, ending in the native separator
    QString ChartFolderUsed;  // where the last ask stores its charts (see ChartFiles.h)
    QString ClientId;
    QString UserKey;

    ServerTable Servers;
    qint16 ServerCount = 0;
    QString SystemPrompt;

    qint16 ActiveServer = 0;  // 1-based row
    QString ActiveEndpoint;
    QString ActiveKey;
    QString ActiveModel;

    QString ComposedPrompt;
    QString StyleRequest;
    QString ChartKind;

    ChatHistory History;
    qint16 FailureCount = 0;

    QString LastRequestBody;
    std::unique_ptr<HttpRequest> http;  // the chat request object of the last request

    ProgramSettings Settings;
};

}  // namespace shb
