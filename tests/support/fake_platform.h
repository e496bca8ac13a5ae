/*
 * Test doubles for the notifier, clipboard, desktop and login-item interfaces. Each one records
 * the requests it receives in public fields for the test to inspect, and answers with what the
 * test put in those fields. FakeNotifier keeps the response handler it was given, so respond() can
 * call it as a user's choice would. FakeLoginItems changes status only when no failure is set.
 */
#pragma once

#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/login_items.h"
#include "platform/notifier.h"

#include <string>
#include <vector>

namespace quaymark::test {

// Records what the store asked of the notification service; respond() plays the user's answer.
class FakeNotifier : public Notifier {
  public:
    struct Post {
        std::string identifier;
        Content content;
    };

    void setCategories(std::vector<Category> c) override { categories = std::move(c); }
    void setResponseHandler(ResponseHandler h) override { handler = std::move(h); }
    void post(const std::string& identifier, Content content) override {
        posts.push_back({identifier, std::move(content)});
    }
    void requestAuthorization() override { ++authorizationRequests; }

    // Does nothing until setResponseHandler has been called, because handler starts empty.
    void respond(const std::string& action, const nlohmann::json& userInfo) {
        if (handler) handler(action, userInfo);
    }

    std::vector<Category> categories;
    ResponseHandler handler;
    std::vector<Post> posts;
    int authorizationRequests = 0;
};

class FakeClipboard : public Clipboard {
  public:
    void setText(const std::string& t) override { texts.push_back(t); }
    std::vector<std::string> texts; // every text put on it, oldest first
};

class FakeDesktop : public Desktop {
  public:
    void openURL(const std::string& url) override { openedURLs.push_back(url); }
    void openFile(const std::string& path) override { openedFiles.push_back(path); }
    void revealFile(const std::string& path) override { revealedFiles.push_back(path); }
    // Returns `running` by value, so a test fills that list before the code under test asks for
    // it.
    std::vector<RunningApplication> runningApplications() override { return running; }
    void activate(const RunningApplication& app) override { activated.push_back(app); }

    std::vector<std::string> openedURLs, openedFiles, revealedFiles;
    std::vector<RunningApplication> running;
    std::vector<RunningApplication> activated;
};

// A login item whose status and failures the test sets.
class FakeLoginItems : public LoginItems {
  public:
    Status status() override { return current; }
    // With `failure` set, the status stays as it was and the message is returned. Otherwise the
    // status becomes `afterRegister` and nullopt is returned. Either way the call is counted.
    std::optional<std::string> registerApp() override {
        ++registers;
        if (!failure) current = afterRegister;
        return failure;
    }
    std::optional<std::string> unregisterApp() override {
        ++unregisters;
        if (!failure) current = Status::notRegistered;
        return failure;
    }
    void openApprovalSettings() override { ++approvalPagesOpened; }

    Status current = Status::notRegistered;
    Status afterRegister = Status::enabled;
    std::optional<std::string> failure;
    int registers = 0, unregisters = 0, approvalPagesOpened = 0;
};

} // namespace quaymark::test
