#pragma once

// The whole scheme on the headless window layer (manual clock) with the real
// downloader and the curl Internet layer, against a copy of the game
// database site on the loopback interface whose pages the tests write.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "elements/hiHintManager.h"
#include "internet/CurlInternet.h"
#include "platform/headless/HeadlessCast.h"
#include "scheme/hiMainForm_1FEA490.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RecordingPlatform.h"

namespace schemetest {

// NPC pages by id at "/?aion=npc_info&id=<id>"; an unknown id gets a 404
// with an empty body. Every request is recorded by its id, in order.
class LoopbackSite {
 public:
  LoopbackSite();
  bool start();
  // "127.0.0.1:<port>", what SiteHost is set to.
  std::string host() const;

  void setPage(const std::string& npcId, std::string html);
  // Requests for npcId stall until release() (or the site stops).
  void holdPage(const std::string& npcId);
  void release() { server_.release(); }
  bool holding() const { return server_.holding(); }
  std::vector<std::string> requestedIds() const;

 private:
  void answer(const httplib::Request& request, httplib::Response& response);

  loopback::LoopbackServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::set<std::string> held_;
  std::vector<std::string> requests_;
};

// Records what the scheme tells: the elements as it creates and frees them,
// and, one line each in order, every page's end, refused row and scan end.
class SchemeRecorder final : public TSchemeObserver {
 public:
  void created(std::string_view instance) override { creations.emplace_back(instance); }
  void destroyed(std::string_view instance) override { destructions.emplace_back(instance); }
  void pageFinished(TPageReport report) override {
    events.push_back("page rows=" + std::to_string(report.rows) + " refused=" + std::to_string(report.refused) +
                     (report.tooBigForMemory ? " too big for memory" : "") + " title=" + report.title);
    reports.push_back(std::move(report));
  }
  void rowRefused(std::string_view tuple) override { events.push_back("refused " + std::string(tuple)); }
  void scanEnded() override { events.emplace_back("end"); }

  std::vector<std::string> creations;
  std::vector<std::string> destructions;
  std::vector<std::string> events;
  std::vector<TPageReport> reports;
};

// Sits in a link and records the text of every value that passes, then hands
// the value on to where the link went before.
class LinkTap {
 public:
  void insertInto(TLink& link);
  void Pass(TData& data, uint16_t index);

  std::vector<std::string> seen;

 private:
  TLink onward_;
};

class SchemeFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The Internet layer the downloader uses: the curl one unless a test
  // class offers another.
  virtual platform::Internet& internet() { return *curl_; }

  // MainForm's start: events live, the start-up notice, then the window.
  void startWindow() { scheme->MainForm->Start(); }
  bool downloaderBusy();
  // Serves the worker's calls until no download runs.
  bool waitUntilIdle();
  void advance(int64_t ms) { platform.advance(ms); }

  // What a tick does with a base line: the page address into UrlEdit.
  void openPage(const std::string& npcId);
  // Loads base as the base file, through OpenButton and the open dialog.
  void loadBase(const std::string& base);
  void clickStart() { platform::asHeadless(*scheme->StartButton->button()).click(); }

  std::vector<std::string> tuples() const;  // the list lines below the header
  std::string title() const { return scheme->TitleLabel->label()->text(); }
  std::string mobId() const { return std::string(scheme->MobIdEdit->edit()->text()); }
  std::string address() const { return std::string(scheme->UrlEdit->edit()->text()); }
  std::vector<platform::testing::MessageBoxRecord> endNotices() const;
  std::string pageAddress(const std::string& npcId) const;

  LoopbackSite site;
  platform::testing::RecordingPlatform platform{platform::HeadlessPlatform::Clock::Manual};
  THIHintManager hints{platform};
  SchemeRecorder recorder;
  std::unique_ptr<platform::CurlInternet> curl_;
  std::unique_ptr<TClassMainForm_1FEA490> scheme;

 private:
  std::string basePath_;
};

}  // namespace schemetest
