#include <windows.h>

#include <algorithm>
#include <limits>

#include "file_error_text.h"
#include "sampling/files/file_error.h"
#include "sampling/files/platform_file.h"
#include "sampling/files/temporary_name.h"
#include "sampling/platform/windows_text.h"

namespace sampling {
namespace {

// A file that a viewer, a virus scanner or a backup holds open for a moment: tried again
// for about two seconds before the error counts.
constexpr int kBusyTries = 20;
constexpr DWORD kBusyPauseMs = 100;

FileError SystemError(const char* action, const std::filesystem::path& path,
                      DWORD code = ::GetLastError()) {
  return FileError(action, path, static_cast<int>(code), WindowsErrorText(code));
}

bool IsBusy(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
         code == ERROR_ACCESS_DENIED;
}

DWORD Attributes(const std::filesystem::path& path) { return ::GetFileAttributesW(path.c_str()); }

bool MarkForDeletion(HANDLE handle, bool deleteOnClose) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleteOnClose ? TRUE : FALSE;
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
  for (int attempt = 1;; ++attempt) {
    handle_ = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) break;
    const DWORD error = ::GetLastError();
    // Windows refuses to open a folder as a file with "access denied": say what it is.
    if (IsFolder(Attributes(path))) throw FileError(kCannotOpen, path_, "is a folder, not a file");
    if (error != ERROR_SHARING_VIOLATION || attempt == kBusyTries)
      throw SystemError(kCannotOpen, path_, error);
    ::Sleep(kBusyPauseMs);
  }
  // Devices (NUL, CON, COM1) and pipes are not instance files; reading them could block.
  if (::GetFileType(handle_) != FILE_TYPE_DISK) {
    ::CloseHandle(handle_);
    handle_ = nullptr;
    throw FileError(kCannotOpen, path_, kNotRegularFile);
  }
}

InputFile::~InputFile() {
  if (handle_ != nullptr) ::CloseHandle(handle_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(handle_, buffer, want, &got, nullptr)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    throw SystemError(kCannotRead, path_, error);
  }
  return got;
}

ReplacementFile::ReplacementFile(const std::filesystem::path& target) : target_(target) {
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = TemporaryNameBeside(target_, ::GetCurrentProcessId(), attempt);
    // Hidden: on Windows a leading dot hides nothing. Others may read it, not write it.
    // DELETE access lets it be marked for deletion below.
    handle_ = ::CreateFileW(temporary_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) {
      // Deleted when the handle closes, however the process ends, until Commit unmarks
      // it. Best effort: where the mark is refused, Discard still removes the file.
      MarkForDeletion(handle_, true);
      return;
    }
    handle_ = nullptr;
    const DWORD error = ::GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) {
      temporary_.clear();
      throw SystemError(kCannotCreate, target_, error);
    }
  }
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Write(const char* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::WriteFile(handle_, data, chunk, &written, nullptr))
      throw SystemError(kCannotWrite, target_);
    data += written;
    size -= written;
  }
}

void ReplacementFile::Truncate(std::uint64_t size) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_))
    throw SystemError(kCannotWrite, target_);
}

void ReplacementFile::Commit() {
  if (!::FlushFileBuffers(handle_)) throw SystemError(kCannotWrite, target_);
  // Kept from here on; a failure below still removes it through Discard.
  if (!MarkForDeletion(handle_, false)) throw SystemError(kCannotWrite, target_);
  const HANDLE handle = handle_;
  handle_ = nullptr;
  if (!::CloseHandle(handle)) throw SystemError(kCannotWrite, target_);
  // The sample file itself is not hidden.
  if (!::SetFileAttributesW(temporary_.c_str(), FILE_ATTRIBUTE_NORMAL)) {
    throw SystemError(kCannotWrite, target_);
  }
  const DWORD old = Attributes(target_);
  if (IsFolder(old)) throw FileError(kCannotCreate, target_, "a folder of this name is in the way");
  const bool readOnly = old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0;
  // The C runtime's rename fails when the target exists; this replaces it in one step.
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(temporary_.c_str(), target_.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      break;
    }
    const DWORD error = ::GetLastError();
    if (!IsBusy(error) || readOnly || attempt == kBusyTries)
      throw SystemError(kCannotCreate, target_, error);
    ::Sleep(kBusyPauseMs);
  }
  temporary_.clear();
}

void ReplacementFile::Discard() noexcept {
  if (handle_ != nullptr) {
    ::CloseHandle(handle_);
    handle_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::DeleteFileW(temporary_.c_str());
    temporary_.clear();
  }
}

void CreateFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  const DWORD attributes = Attributes(folder);
  if (IsFolder(attributes)) return;
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    throw FileError(kCannotCreateFolder, folder, "a file of this name is in the way");
  }
  const std::filesystem::path parent = folder.parent_path();
  if (parent != folder && folder.has_relative_path()) CreateFolders(parent);
  if (::CreateDirectoryW(folder.c_str(), nullptr)) return;
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS && IsFolder(Attributes(folder))) return;
  throw SystemError(kCannotCreateFolder, folder, error);
}

}  // namespace sampling
