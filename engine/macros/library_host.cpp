#include "engine/macros/library_host.h"

#include <memory>
#include <utility>

#include "engine/core/text_util.h"
#include "engine/macros/host_protocol.h"
#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/helper_process.h"

namespace tsq {

namespace {

struct RunningHost {
  pid_t pid = -1;
  std::unique_ptr<platform::FrameChannel> channel;
  unsigned generation = 0;
};

RunningHost gHost;
std::function<void()> gUnfinished;

// The first of the host's places that holds it; the last place when none
// does (its start then fails and names it).
std::string HostProgram() {
  for (const std::string& place :
       {platform::ProgramBesideSelf(kHostProgramName),
        platform::ProgramBesideSelf(std::string("../") + kHostInstalledBeside)}) {
    if (!place.empty() && platform::FileExists(place)) return place;
  }
  return kHostInstallPath;
}

// Closes the channel (the host ends when it reads the end) and waits.
int EndHost() {
  gHost.channel.reset();
  int status = gHost.pid > 0 ? platform::WaitForChild(gHost.pid) : 0;
  gHost.pid = -1;
  return status;
}

}  // namespace

void SetUnfinishedAnswer(std::function<void()> finish) { gUnfinished = std::move(finish); }

platform::FrameChannel* LibraryHostChannel(std::string* why) {
  if (gUnfinished) {
    std::function<void()> finish = std::move(gUnfinished);
    gUnfinished = nullptr;
    finish();
  }
  if (gHost.channel) return gHost.channel.get();
  std::string program = HostProgram();
  platform::HelperProcess helper;
  std::string reason;
  if (!platform::StartHelper(program, &helper, &reason)) {
    *why = program + ": " + reason;
    return nullptr;
  }
  gHost.pid = helper.pid;
  gHost.channel = std::make_unique<platform::FrameChannel>(helper.fd);
  ++gHost.generation;
  return gHost.channel.get();
}

unsigned LibraryHostGeneration() { return gHost.generation; }

std::string LibraryHostLost() {
  int status = EndHost();
  if (status > 128) return FormatText("signal %d", status - 128);
  return FormatText("exit status %d", status);
}

void StopLibraryHost() {
  gUnfinished = nullptr;
  if (gHost.channel) EndHost();
}

}  // namespace tsq
