// Private to the store (store.cpp and store_snapshot.cpp). A key snapshot is
// a file beside the store, "<store>-snapshot", that holds every value of one
// key as the store held it, so that a program that only reads that key (the
// engine reading its settings on every request) needs no SQLite at all.
//
// The file is a cache and never the only copy: it records the key, the
// key's row id and the identity of the store file (device, inode, size,
// modification time), and ends with a checksum. It counts as current only
// when all of these match; anything else (no file, a torn or foreign file,
// a store file that was replaced or checkpointed since) sends the reader to
// the store. Writers through platform::Store remove it, while they hold the
// store's write lock, before committing a change to the key it holds
// (store.cpp); a reader writes a fresh one under the same lock. Changes made
// to the file by other SQLite programs are seen once they reach the store
// file itself (a checkpoint), or at once when the snapshot is deleted.
//
// The snapshot holds what the key holds (passwords among it): it is made with
// the store file's permission bits and, when the process may, its owner.
#ifndef TSQ_PLATFORM_STORE_SNAPSHOT_H
#define TSQ_PLATFORM_STORE_SNAPSHOT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store.h"

namespace platform::store_snapshot {

// The snapshot file of the store at `storePath`.
std::string PathFor(const std::string& storePath);

// The key a snapshot holds: its hive and its path in the form KeyName gives.
struct KeyName {
  Hive hive = Hive::LocalMachine;
  std::string path;  // components lower-cased and joined by one backslash
};
KeyName NameOf(Hive hive, std::string_view path);

// The values of the key `name` from the snapshot of the store at
// `storePath`, when the snapshot is current for it. False otherwise.
bool Read(const std::string& storePath, const KeyName& name,
          std::vector<Store::NamedValue>* values);

// The row id of the key the store's snapshot holds; 0 when there is no
// snapshot or it cannot be read.
int64_t SnapshotKeyId(const std::string& storePath);

// Replaces the snapshot with one of `values` for the key `name` (row id
// `keyId`), stamped with the store file's present identity. The caller holds
// the store's write lock. False (and no snapshot) when it cannot be written.
bool Write(const std::string& storePath, const KeyName& name, int64_t keyId,
           const std::vector<Store::NamedValue>& values);

// Removes the snapshot. False when it exists and cannot be removed.
bool Remove(const std::string& storePath);

}  // namespace platform::store_snapshot

#endif
