// A FormMain on fakes for the ports the tests look at; the web view is real.
#pragma once

#include "fakes/FakePorts.h"

#include "window/FormMain.h"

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
        shb::ProgramSettings settingsOfRun{QStringLiteral("127.0.0.1:9"),
                                           QStringLiteral("weixin.qq.com")};
        form_ = std::make_unique<shb::FormMain>(settingsOfRun, std::move(services));
        form_->State().AppFolder = folder_.path() + u'/';
    }

    bool windowDialogs_ = false;  // the window's own message boxes instead of the fake
    QTemporaryDir folder_;
    shb::fakes::FakeDialogs* dialogs_ = nullptr;
    shb::fakes::FakeShell* shell_ = nullptr;
    shb::fakes::FakeSettings* settings_ = nullptr;
    std::unique_ptr<shb::FormMain> form_;
};
