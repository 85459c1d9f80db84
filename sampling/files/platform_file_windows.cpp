#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "file_error_text.h"
#include "sampling/files/file_error.h"
#include "sampling/files/platform_file.h"
#include "sampling/files/temporary_name.h"
#include "sampling/platform/native_path.h"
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

// Every path goes to Win32 in its verbatim form, so that no name is changed on the way.
DWORD Attributes(const std::filesystem::path& path) {
  return ::GetFileAttributesW(VerbatimPath(path).c_str());
}

// Win32 drops a dot or a space at the end of a name: such a name would be saved as
// another one.
bool EndsInDotOrSpace(const std::filesystem::path& path) {
  const std::wstring name = path.filename().native();
  return !name.empty() && (name.back() == L'.' || name.back() == L' ');
}

FileError NameEndsInDotOrSpace(const char* action, const std::filesystem::path& path) {
  return FileError(action, path, ERROR_INVALID_NAME,
                   "the name ends in a dot or a space, which Windows would drop: " +
                       WindowsErrorText(ERROR_INVALID_NAME));
}

// NUL, CON, COM1, LPT1 and the like (also with an extension) name devices in any folder.
bool IsDeviceName(const std::filesystem::path& path) {
  std::wstring name = path.filename().native();
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  for (wchar_t& c : name)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* device : kDevices)
    if (name == device) return true;
  return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) &&
         name[3] >= L'0' && name[3] <= L'9';
}

bool MarkForDeletion(HANDLE handle, bool deleteOnClose) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleteOnClose ? TRUE : FALSE;
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A target that must not be replaced, found before anything is written.
void CheckTarget(const std::filesystem::path& target) {
  if (EndsInDotOrSpace(target)) throw NameEndsInDotOrSpace(kCannotCreate, target);
  if (target.filename().native().size() > kMaxNameLength)
    throw SystemError(kCannotCreate, target, ERROR_FILENAME_EXCED_RANGE);
  const DWORD attributes = Attributes(target);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      throw SystemError(kCannotCreate, target, error);
    return;
  }
  if (IsFolder(attributes))
    throw FileError(kCannotCreate, target, "a folder of this name is in the way");
  // A file its user marked read-only is kept, as Windows keeps it from being overwritten.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
    throw SystemError(kCannotCreate, target, ERROR_ACCESS_DENIED);
}

// Moves the file of handle to target's name in the same folder, replacing target.
bool RenameTo(HANDLE handle, const std::filesystem::path& target) {
  // The kernel takes an NT path: "\??\C:\..." for "\\?\C:\...".
  std::wstring name = VerbatimPath(target).native();
  name[1] = L'?';
  name[2] = L'?';
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), info->FileName);
  return ::SetFileInformationByHandle(handle, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

// A target another program holds open without sharing its deletion: a move over it would
// fail now. Found without touching the temporary file's deletion mark.
bool HeldOpenElsewhere(const std::filesystem::path& target) {
  const HANDLE handle = ::CreateFileW(
      VerbatimPath(target).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    ::CloseHandle(handle);
    return false;
  }
  const DWORD error = ::GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool SetAttributes(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO basic{};  // times of 0 stay as they are
  basic.FileAttributes = attributes;
  return ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
  // Devices (NUL, CON, COM1) and pipes are not instance files; reading them could block.
  if (IsDeviceName(path)) throw FileError(kCannotOpen, path_, kNotRegularFile);
  const std::filesystem::path verbatim = VerbatimPath(path);
  for (int attempt = 1;; ++attempt) {
    handle_ = ::CreateFileW(verbatim.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) break;
    const DWORD error = ::GetLastError();
    // Windows refuses to open a folder as a file with "access denied": say what it is.
    if (IsFolder(Attributes(path))) throw FileError(kCannotOpen, path_, "is a folder, not a file");
    if (error != ERROR_SHARING_VIOLATION || attempt == kBusyTries)
      throw SystemError(kCannotOpen, path_, error);
    ::Sleep(kBusyPauseMs);
  }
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
  CheckTarget(target_);
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = TemporaryNameBeside(target_, ::GetCurrentProcessId(), attempt);
    // Hidden: on Windows a leading dot hides nothing. Others may read it, not write it.
    // DELETE access lets it be marked for deletion and renamed below.
    handle_ = ::CreateFileW(VerbatimPath(temporary_).c_str(), GENERIC_WRITE | DELETE,
                            FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) {
      // Deleted when the handle closes, however the process ends, until Commit has moved
      // it over target. Best effort: where the mark is refused, Discard still removes it.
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

void ReplacementFile::WritePieces(std::span<const std::string_view> pieces) {
  for (const std::string_view piece : pieces) Write(piece.data(), piece.size());
}

void ReplacementFile::Truncate(std::uint64_t size) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_))
    throw SystemError(kCannotWrite, target_);
}

void ReplacementFile::Commit() {
  Sync();
  MoveOverTarget();
}

// Windows has no write-back to start ahead of the flush.
void ReplacementFile::StartWriteBack() {}

void ReplacementFile::Sync() {
  if (!::FlushFileBuffers(handle_)) throw SystemError(kCannotWrite, target_);
}

void ReplacementFile::MoveOverTarget() {
  // Made read-only, or replaced by a folder, while this was written: refused as at the start.
  CheckTarget(target_);
  // The sample file itself is not hidden.
  if (!SetAttributes(handle_, FILE_ATTRIBUTE_NORMAL)) throw SystemError(kCannotWrite, target_);
  // Moved through its own handle, which keeps the deletion mark on while the move waits for
  // a target held open by another program: a process ended then leaves nothing behind. The
  // mark is off only for an attempt itself, as the move of a file marked for deletion
  // fails, and so only once the target is free (or on the last try, for the move's own
  // error): a wait that ends the process never finds the mark off.
  for (int attempt = 1;; ++attempt) {
    if (attempt < kBusyTries && HeldOpenElsewhere(target_)) {
      ::Sleep(kBusyPauseMs);
      continue;
    }
    if (!MarkForDeletion(handle_, false)) throw SystemError(kCannotWrite, target_);
    if (RenameTo(handle_, target_)) break;
    const DWORD error = ::GetLastError();
    MarkForDeletion(handle_, true);
    if (!IsBusy(error) || attempt == kBusyTries) throw SystemError(kCannotCreate, target_, error);
    ::Sleep(kBusyPauseMs);
  }
  temporary_.clear();
  // In place and flushed: closing it changes nothing on the disk.
  ::CloseHandle(handle_);
  handle_ = nullptr;
}

void ReplacementFile::Discard() noexcept {
  if (handle_ != nullptr) {
    ::CloseHandle(handle_);
    handle_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::DeleteFileW(VerbatimPath(temporary_).c_str());
    temporary_.clear();
  }
}

void CreateFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>* made) {
  if (folder.empty()) return;
  const DWORD attributes = Attributes(folder);
  if (IsFolder(attributes)) return;
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    throw FileError(kCannotCreateFolder, folder, "a file of this name is in the way");
  }
  const std::filesystem::path parent = folder.parent_path();
  if (parent != folder && folder.has_relative_path()) CreateFolders(parent, made);
  if (EndsInDotOrSpace(folder)) throw NameEndsInDotOrSpace(kCannotCreateFolder, folder);
  if (::CreateDirectoryW(VerbatimPath(folder).c_str(), nullptr)) {
    if (made != nullptr) made->push_back(folder);
    return;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS && IsFolder(Attributes(folder))) return;
  throw SystemError(kCannotCreateFolder, folder, error);
}

HeldFile::HeldFile(const std::filesystem::path&) noexcept {}
HeldFile::~HeldFile() = default;
HeldFile::HeldFile(HeldFile&&) noexcept {}

// Windows has no call that syncs a folder.
void SyncFolder(const std::filesystem::path&) noexcept {}

void RemoveEmptyFolder(const std::filesystem::path& folder) noexcept {
  ::RemoveDirectoryW(VerbatimPath(folder).c_str());
}

bool IsAbandonedTemporary(const std::filesystem::path& temporary) {
  // A writer holds its file for writing and lets others only read: a reader that does not
  // share writing is refused. One marked for deletion refuses every opening.
  const HANDLE handle = ::CreateFileW(VerbatimPath(temporary).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    ::CloseHandle(handle);
    return true;
  }
  const DWORD error = ::GetLastError();
  return error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
         error != ERROR_FILE_NOT_FOUND;
}

}  // namespace sampling
