// tsqfax, the fax Action App:
//
//   [[ACTION:<macro name>:<country>-<area>-<number>:<fax template>]]
//
// sends the rendered template as a fax through the fax server named in the
// app's settings, which are read afresh on every call from its store key
// SOFTWARE\Tessarine\Action Apps\ZedEvezore Rez/Arari:
//   NetCentriclogin   account on the fax server          (required)
//   NetCentricpword   its password                       (required)
//   NetCentricserver  the server's host ("host:port" too) (required)
//   Sender            the name the fax goes out under    (default "Tessarine 2.1 Fax")
// Checked in this order: settings, template, number. The app writes nothing
// to the page: it returns ActionAppDone when the server accepted the job,
// else ActionAppFailed with the reason in the message.
#include <cstdio>
#include <cstring>
#include <string>

#include "actionapps/fax/ncclient/nc_client.h"
#include "platform/store.h"
#include "tessarine/action_app.h"

namespace {

constexpr const char* kSettingsKey = "SOFTWARE\\Tessarine\\Action Apps\\ZedEvezore Rez/Arari";
constexpr const char* kDefaultSender = "Tessarine 2.1 Fax";
// Each setting is read into a buffer of this size; a longer one is missing.
constexpr size_t kSettingSize = 512;
constexpr unsigned int kErrorRoom = 255;

struct FaxSettings {
  std::string login;
  std::string password;
  std::string server;
  std::string sender = kDefaultSender;
};

void SetMessage(char* message, const char* text) {
  std::snprintf(message, TSQ_ACTION_APP_MESSAGE_SIZE, "%s", text);
}

// False with `message` set (empty when the key itself is missing).
bool ReadSettings(FaxSettings* settings, char* message) {
  // The store is opened for this call only: the app keeps nothing.
  platform::Store store(platform::DefaultStorePath());
  platform::StoreKey key;
  if (!store.OpenKey(platform::Hive::LocalMachine, kSettingsKey, &key)) return false;
  if (!store.QueryValue(key, "NetCentriclogin", &settings->login, kSettingSize)) {
    SetMessage(message, "Couldn't Open NetCentric Login Key");
    return false;
  }
  if (!store.QueryValue(key, "NetCentricpword", &settings->password, kSettingSize)) {
    SetMessage(message, "Couldnt Open NetCentric Password Key");
    return false;
  }
  if (!store.QueryValue(key, "NetCentricserver", &settings->server, kSettingSize)) {
    SetMessage(message, "Couldnt Open NetCentric Server Key");
    return false;
  }
  std::string sender;
  if (store.QueryValue(key, "Sender", &sender, kSettingSize)) settings->sender = sender;
  return true;
}

// Splits the number at "-" in place (a run of "-" is one separator, leading
// ones are skipped); pieces after the third are ignored. False without a
// second or third piece.
bool SplitNumber(char* argument, const char* pieces[3]) {
  int count = 0;
  char* cursor = argument;
  while (count < 3) {
    while (*cursor == '-') ++cursor;
    if (!*cursor) break;
    pieces[count++] = cursor;
    char* dash = std::strchr(cursor, '-');
    if (!dash) break;
    *dash = '\0';
    cursor = dash + 1;
  }
  return count == 3;
}

}  // namespace

extern "C" int DoAction(char* argument, const char* templateFile, char* result, char* message) {
  CNcConnectionInfo connection;
  CNcFaxJob job;
  CNcUser user;

  FaxSettings settings;
  if (!ReadSettings(&settings, message)) return ActionAppFailed;
  if (!templateFile) {
    SetMessage(message, " - You need to specify a fax template");
    return ActionAppFailed;
  }
  const char* number[3] = {nullptr, nullptr, nullptr};
  if (!SplitNumber(argument, number)) {
    SetMessage(message, " - Incorrect phone number syntax, use: 1-xxx-xxxxxxx");
    return ActionAppFailed;
  }
  std::string document = templateFile;

  // Stops at the first call that fails; SendJob then reports what is
  // missing through the job's error text.
  (void)(connection.SetAccountName(settings.login.c_str()) &&
         connection.SetPassword(settings.password.c_str()) &&
         connection.SetHostName(settings.server.c_str()) &&
         job.SetConnectionInfo(&connection) && user.SetFirstName(settings.sender.c_str()) &&
         // The country code is the one the user wrote: a number abroad is
         // dialled abroad.
         user.SetFaxNumber(number[0], number[1], number[2], nullptr) &&
         job.SetRecipient(&user) && job.SetWorkingDirectory(nullptr, nullptr, 1) &&
         job.AddFile(document.c_str(), NcFileTypeText, 0, 1, nullptr) != nullptr &&
         job.SetSender(&user));

  int32_t jobId = 0;
  int32_t groupId = 0;
  if (job.SendJob(&jobId, &groupId)) return ActionAppDone;

  char error[kErrorRoom + 1] = {};
  unsigned int room = kErrorRoom;
  job.GetLastErrorString(error, &room);
  if (error[0] != '\0') std::snprintf(message, TSQ_ACTION_APP_MESSAGE_SIZE, "- %s", error);
  return ActionAppFailed;
}
