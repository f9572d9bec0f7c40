// A FormMain on fakes for the ports the tests look at; the web view is real.
#pragma once

#include "fakes/FakePorts.h"

#include "WebViewTestSupport.h"
#include "chart/OutputView.h"
#include "platform/qt/QtWebView.h"
#include "window/FormMain.h"

#include <QDir>
#include <QTest>
#include <QWebEngineLoadingInfo>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class FormFixture : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        MakeForm(shb::FormMainServices{});
    }

    // Fakes for dialogs, shell, settings and program folder, unless given.
    void MakeForm(shb::FormMainServices services) {
        if (!services.dialogs && !windowDialogs_) {
            auto dialogs = std::make_unique<shb::fakes::FakeDialogs>();
            dialogs_ = dialogs.get();
            services.dialogs = std::move(dialogs);
        }
        auto shell = std::make_unique<shb::fakes::FakeShell>();
        shell_ = shell.get();
        services.shell = std::move(shell);
        auto settings = std::make_unique<shb::fakes::FakeSettings>();
        settings_ = settings.get();
        services.settings = std::move(settings);
        auto program = std::make_unique<shb::fakes::FakeProgramEnv>();
        program->folder = folder_.path();
        services.program = std::move(program);
        services.quitApplicationOnEnd = false;
        shb::ProgramSettings settingsOfRun{.MakerHost = QStringLiteral("127.0.0.1:9"),
                                           .WeChatDomain = QStringLiteral("weixin.qq.com")};
        form_ = std::make_unique<shb::FormMain>(settingsOfRun, std::move(services));
        form_->State().AppFolder = folder_.path() + u'/';
    }

    // Shows the window and an answer of the chart kind "Bar" in it, with a
    // chart folder. True once the written page, not the blank one before it,
    // is in the view.
    bool ShowAnswer(const QString& answer) {
        form_->show();
        if (!QTest::qWaitForWindowExposed(form_.get())) return false;
        QDir(folder_.path()).mkdir(QStringLiteral("Chart"));
        shb::SessionState& s = form_->State();
        s.ChartKind = QStringLiteral("Bar");
        QWebEngineView& view = *form_->WebOutput();
        bool written = false;
        QObject::connect(
            view.page(), &QWebEnginePage::loadingChanged, &view,
            [&](const QWebEngineLoadingInfo& info) {
                written = written || (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                                      info.url().scheme() == QStringLiteral("shbpage"));
            });
        shb::PresentAnswer(s, form_->PortsOfRun(), answer);
        return testsupport::WaitUntil([&] { return written; });
    }

    bool windowDialogs_ = false;  // the window's own message boxes instead of the fake
    QTemporaryDir folder_;
    shb::fakes::FakeDialogs* dialogs_ = nullptr;
    shb::fakes::FakeShell* shell_ = nullptr;
    shb::fakes::FakeSettings* settings_ = nullptr;
    std::unique_ptr<shb::FormMain> form_;
};
