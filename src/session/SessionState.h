// The state the main window keeps for one run.
#pragma once

#include "platform/Ports.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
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
    QString MakerHost;              // host[:port] of the maker's web host
    bool MakerHostBuiltIn = false;  // MakerHost is the built-in default, set nowhere
    QString WeChatDomain;           // links to this domain open outside the view
};

// The charts one command stores are tried before the user sees them; one that
// does not display is repaired once by itself.
struct ChartRound {
    bool RepairAllowed = false;  // the command still has its automatic repair
    bool RepairDue = false;      // a chart did not display: the command asks for its repair next
    bool Repairing = false;      // the request on its way is that repair
    QString BrokenPath;          // the chart that did not display
    QStringList BrokenFaults;    // what failed in it
};

// The chart whose result page the view shows, for the page's picture links.
struct ShownChart {
    QString Path;        // empty: the view shows no result page
    QByteArray Picture;  // PNG; empty: the page has no picture links
};

struct SessionState {
    QString AppFolder;        // program folder, ending in the native separator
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
    // What the user typed in this conversation: the ask, then each follow-up.
    QStringList ConversationInputs;
    qint16 FailureCount = 0;

    QString LastRequestBody;
    std::unique_ptr<HttpRequest> http;  // the chat request object of the last request

    ProgramSettings Settings;
    ChartRound Round;
    ShownChart Shown;
};

}  // namespace shb
