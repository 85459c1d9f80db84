#pragma once

namespace sampling {

// What failed, the start of a FileError's text: the same words on every platform.
inline constexpr const char* kCannotOpen = "Cannot open";
inline constexpr const char* kCannotRead = "Cannot read";
inline constexpr const char* kCannotCreate = "Cannot create";
inline constexpr const char* kCannotWrite = "Cannot write";
inline constexpr const char* kCannotCreateFolder = "Cannot create folder";

// Why an instance path was refused that is a FIFO, a device or a pipe.
inline constexpr const char* kNotRegularFile = "not a regular file";

}  // namespace sampling
