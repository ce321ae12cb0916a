// File access of the engine: each helper runs under the error handler
// (retry and default allowed) and names the file and the operation.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/file.h"

namespace quillor::table {

// Opens or creates a file; kNoHandle once the handler gave up. A file held
// exclusively elsewhere is reported as a sharing violation. A file created
// is made new (file::create_new): a name already there, a planted link
// included, is taken away, never written through.
file::Handle open_file(const std::string& path, file::Mode mode, std::string_view operation);
file::Handle create_file(const std::string& path, std::string_view operation);

// Opens a file and gives its size in `size`; kNoHandle (nothing left
// open) once the handler gave up, or when the file is shorter than
// `minimum`, which is reported as corruption with `too_short`.
file::Handle open_sized(const std::string& path, file::Mode mode, std::string_view operation, long minimum,
                        std::string_view too_short, long& size);

// Exactly `count` bytes at `pos`. A file shorter than that is reported as
// corruption: the engine reads only what the file's own counts promise.
bool read_at(file::Handle h, long pos, void* into, long count, const std::string& path, std::string_view operation);
bool write_at(file::Handle h, long pos, std::string_view bytes, const std::string& path, std::string_view operation);
// The file's size, or -1 once the handler gave up.
long size_of(file::Handle h, const std::string& path, std::string_view operation);

// Hands the file's written data to the disk before the caller goes on.
bool sync_file(file::Handle h, const std::string& path, std::string_view operation);
// The same for a file by name (the engine's own index files, written by the
// index class, are synced this way before a replacement).
bool sync_path(const std::string& path, std::string_view operation);
// Makes renames and erasures in `dir` durable. The directory entry of a
// replaced file must reach the disk before the intent that describes it
// is removed.
bool sync_directory(const std::string& dir, std::string_view operation);

// Whether a file is there, in `there`; false once the handler gave up on a
// failure to find out (which must not pass for an absent file).
bool file_present(const std::string& path, bool& there, std::string_view operation);

// The file `path` leads to (file::resolved), in `real`; false once the
// handler gave up on a link that could not be read.
bool resolve_path(const std::string& path, std::string& real, std::string_view operation);

bool erase_file(const std::string& path, std::string_view operation);
bool rename_file(const std::string& from, const std::string& to, std::string_view operation);
bool close_file(file::Handle h, const std::string& path, std::string_view operation);

}  // namespace quillor::table
