#pragma once
// Writing a file so that it is either complete or not there at all. The bytes go into a new
// temporary file in the target's folder, which takes the target's place in one rename once every
// byte was written; until then the target, if it exists, keeps its bytes.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

// Opens the stream for the temporary file at `path` (which exists, empty); the caller owns it.
using TOutputStreamOpener = std::function<std::unique_ptr<std::ostream>(const std::string& path)>;

// Opens `path` as a binary std::ofstream, truncating it; the default opener.
std::unique_ptr<std::ostream> OpenFileStream(const std::string& path);

// Writes the file `path` with `write`, through a stream made by `open` (OpenFileStream when
// empty) for a temporary file beside `path`. The temporary file replaces `path` only when `write`
// returned and the stream took every byte; it gets the mode of the file it replaces, or that of a
// new file. When `path` is a symbolic link, the file it names is the one replaced and the link
// stays. A write-protected file is refused, as writing it in place would be. On any failure the
// temporary file is removed, `path` is left as it was and the error propagates: the errors of
// `write` unchanged, Exception "Stream write error" for a stream that failed after `write`
// returned, and Exception "Cannot create file "<path>". <reason>" when the temporary file cannot
// be made or cannot take the place of `path`.
void WriteFileSafely(const std::string& path, const std::function<void(std::ostream&)>& write,
                     const TOutputStreamOpener& open = {});
