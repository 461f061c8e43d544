// Shared by the configuration manager's model tests: a store file of its own
// for each test, and dialogs that record every message and answer the
// pickers from a script.
#ifndef TSQ_TESTS_UNIT_ADMIN_ADMIN_FIXTURE_H
#define TSQ_TESTS_UNIT_ADMIN_ADMIN_FIXTURE_H

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "admin/model/user_dialogs.h"
#include "platform/store.h"
#include "support/program_run.h"

namespace tsqtest {

using ValueList = std::vector<std::pair<std::string, std::string>>;

class ScriptedDialogs : public tsqadmin::UserDialogs {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool ChooseFolder(const std::string& title, std::string* path) override {
    folderTitles.push_back(title);
    return Answer(path);
  }
  bool ChooseFile(const tsqadmin::FileRequest& request, std::string* path) override {
    fileRequests.push_back(request);
    return Answer(path);
  }
  bool ChooseDataSource(const std::vector<std::string>& names, std::string* name) override {
    offeredSources = names;
    return Answer(name);
  }

  // The next picker returns this text, or is cancelled for nullopt.
  void Queue(std::optional<std::string> answer) { answers.push_back(std::move(answer)); }

  std::vector<std::string> messages;
  std::vector<std::string> folderTitles;
  std::vector<tsqadmin::FileRequest> fileRequests;
  std::vector<std::string> offeredSources;
  std::deque<std::optional<std::string>> answers;

 private:
  bool Answer(std::string* out) {
    if (answers.empty()) return false;
    std::optional<std::string> next = answers.front();
    answers.pop_front();
    if (!next) return false;
    *out = *next;
    return true;
  }
};

// A temporary store file with the installation's keys.
class AdminStoreTest : public ::testing::Test {
 protected:
  AdminStoreTest();

  // Sets values of a key (created as needed), in order.
  void Put(const std::string& key, const ValueList& values);
  void PutConfig(const ValueList& values) { Put("SOFTWARE\\Tessarine\\Config", values); }
  // Every value of a key, in creation order; empty when the key is missing.
  ValueList Values(const std::string& key);
  ValueList ConfigValues() { return Values("SOFTWARE\\Tessarine\\Config"); }
  // The value's text, or nullopt.
  std::optional<std::string> Config(const std::string& name);
  // The names of a value list, in order.
  static std::vector<std::string> Names(const ValueList& values);

  TempDir dir;
  std::string storePath;
  std::unique_ptr<platform::Store> store;
  ScriptedDialogs dialogs;
};

}  // namespace tsqtest

#endif
