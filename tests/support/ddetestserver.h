// A DDE server on a thread of the test: it records what it is sent and answers as the test
// asks. Tests only.
#pragma once

#include "layer/ddeserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The services asked for, in order, across several servers.
class DdeOpenLog {
 public:
  void add(const std::string& service) {
    std::lock_guard<std::mutex> hold(lock_);
    services_.push_back(service);
  }
  std::vector<std::string> services() const {
    std::lock_guard<std::mutex> hold(lock_);
    return services_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> services_;
};

class TestDdeServer : public DdeServerHandler {
 public:
  // refusedOpens: how many attempts to open a conversation are refused before the server
  // accepts, as a server that appears only after that many polls.
  TestDdeServer(const std::string& service, const std::string& topic, Answer executeAnswer,
                int refusedOpens = 0, DdeOpenLog* log = nullptr)
      : service_(service), executeAnswer_(executeAnswer), refusedOpens_(refusedOpens), log_(log) {
    std::string why;
    server_ = DdeServer::listen(service, topic, *this, &why);
    if (server_ == nullptr) {
      ADD_FAILURE() << "cannot serve " << service << "|" << topic << ": " << why;
      return;
    }
    thread_ = std::thread([this] { server_->serve(-1); });
  }
  ~TestDdeServer() override {
    if (server_ != nullptr) server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  Answer openConversation() override {
    ++openAttempts_;
    if (log_ != nullptr) log_->add(service_);
    return openAttempts_ > refusedOpens_ ? Answer::Accept : Answer::Refuse;
  }
  Answer execute(std::string_view command) override {
    std::lock_guard<std::mutex> hold(lock_);
    commands_.emplace_back(command);
    return executeAnswer_;
  }

  // The commands as sent, terminating zero included.
  std::vector<std::string> commands() const {
    std::lock_guard<std::mutex> hold(lock_);
    return commands_;
  }
  int openAttempts() const { return openAttempts_; }

 private:
  const std::string service_;
  const Answer executeAnswer_;
  const int refusedOpens_;
  DdeOpenLog* const log_;
  std::atomic<int> openAttempts_{0};
  mutable std::mutex lock_;
  std::vector<std::string> commands_;
  std::unique_ptr<DdeServer> server_;
  std::thread thread_;
};
