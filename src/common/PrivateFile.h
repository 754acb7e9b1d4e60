#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace common {

// A private file could not be written; the message names the step, the file
// and the system's reason.
class PrivateFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes small files that only their owner may read (mode 0600), whole and
// durably: the content goes to a fresh temporary file beside the target,
// created exclusively, written and synced; only then does it take the
// target's name, and the folder is synced so the new name survives a power
// cut. A reader, or a program that crashes at any step, sees the old content
// or the new, never a mix.
//
//   PrivateFile::replace(path, text);              // create or replace
//   if (!PrivateFile::create(path, text)) ...      // only if it is not there yet
//
// The steps are open to callers that must do something between them:
//   PrivateFile staged = PrivateFile::stage(path, text);
//   staged.commit_replace();                       // or commit_create()
class PrivateFile {
  public:
    // Creates or atomically replaces `target`.
    static void replace(const std::filesystem::path& target, std::string_view content);
    // Creates `target` unless it exists; false (and nothing changed) when
    // another file, perhaps made by another process at the same moment, holds
    // the name.
    static bool create(const std::filesystem::path& target, std::string_view content);

    // The first step: a temporary file beside `target` holding `content`,
    // synced. The target is not touched.
    static PrivateFile stage(const std::filesystem::path& target, std::string_view content);
    // The temporary file goes away unless it was committed.
    ~PrivateFile();
    PrivateFile(PrivateFile&& other) noexcept;
    PrivateFile& operator=(PrivateFile&&) = delete;
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temporary_; }

    // The temporary file takes the target's name, replacing what was there.
    void commit_replace();
    // The temporary file takes the target's name only if that is free.
    bool commit_create();

    // Makes the folder's entries (a new or renamed file) durable.
    static void sync_folder(const std::filesystem::path& folder);

  private:
    PrivateFile(std::filesystem::path target, std::filesystem::path temporary);

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty once committed
};

}  // namespace common
