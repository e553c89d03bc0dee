/*
 * Pulls the text chunks out of a PNG by walking its chunks in order through a forward-only stream,
 * so standard input works like a file. ReadPngTexts checks the signature and that IHDR comes
 * first. It skips every other non-text chunk unread, and reads each text chunk whole to check its
 * CRC before ReadTextChunk parses it. One byte budget, bytesLeft, is shared by the whole walk:
 * Inflated never grows a text past it, and each decoded text is charged to it. Reading, skipping
 * and inflating check the stop token once per 64 KiB block.
 */
#include "picture/png_texts.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "failure/failure.h"

namespace plant {
namespace {

constexpr unsigned char kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
constexpr std::uint32_t kLargestChunk = 0x7FFFFFFF;
constexpr std::size_t kBlock = std::size_t{64} << 10;  // read, skipped or inflated between looks at a stop

// The file, read forwards only, so that standard input and pipes read as files do.
class ChunkStream {
 public:
  ChunkStream(const std::string& path, std::stop_token stop) : path_(path), stop_(std::move(stop)) {
    // Standard input is duplicated so that the destructor's fclose closes the copy and leaves
    // descriptor 0 open.
    file_ = path == "-" ? fdopen(dup(STDIN_FILENO), "rb") : std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) FailWithError(errno);
  }
  ~ChunkStream() { std::fclose(file_); }
  ChunkStream(const ChunkStream&) = delete;
  ChunkStream& operator=(const ChunkStream&) = delete;

  [[noreturn]] void Fail(Reason reason, long long number = 0, std::string detail = {}) const {
    throw Failed(OwnFailure(Action::kReadPicture, path_, reason, number, std::move(detail)));
  }
  [[noreturn]] void FailWithError(int error) const { throw Failed(SystemFailure(Action::kReadPicture, path_, error)); }
  void CheckStop() const {
    // A requested stop surfaces as an EINTR system failure, the same way an interrupted call
    // would.
    if (stop_.stop_requested()) FailWithError(EINTR);
  }

  // Up to `size` bytes; fewer only at the end of the file.
  std::size_t ReadSome(unsigned char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      CheckStop();
      const std::size_t part = std::min(size - got, kBlock);
      errno = 0;
      const std::size_t read = std::fread(into + got, 1, part, file_);
      got += read;
      if (read == part) continue;
      if (std::feof(file_)) break;
      if (errno != EINTR) FailWithError(errno != 0 ? errno : EIO);
      std::clearerr(file_);  // interrupted: try again, unless it was a stop
    }
    bytesRead_ += got;
    return got;
  }

  void Read(unsigned char* into, std::size_t size) {
    // bytesRead_ already counts this call's bytes, so kEmpty means the file gave nothing at all,
    // and any earlier byte makes a short read kEndsEarly.
    if (ReadSome(into, size) != size) Fail(bytesRead_ == 0 ? Reason::kEmpty : Reason::kEndsEarly);
  }

  void Skip(std::uint64_t size) {
    // Skipped bytes go through Read into a 64 KiB stack buffer, so a chunk cut short fails as
    // kEndsEarly.
    std::array<unsigned char, kBlock> discarded;
    while (size > 0) {
      const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(size, discarded.size()));
      Read(discarded.data(), part);
      size -= part;
    }
  }

 private:
  std::string path_;
  std::stop_token stop_;
  std::FILE* file_ = nullptr;
  std::uint64_t bytesRead_ = 0;
};

std::uint32_t BigEndian(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Inflates a compressed text, at most `most` bytes of it; nothing if it does not inflate.
std::optional<std::string> Inflated(std::string_view compressed, std::size_t most, const ChunkStream& stream,
                                    std::size_t mostTextBytes) {
  z_stream inflater{};
  if (inflateInit(&inflater) != Z_OK) throw std::bad_alloc();
  inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  inflater.avail_in = static_cast<uInt>(compressed.size());
  std::string text;
  int status = Z_OK;
  while (status == Z_OK) {
    stream.CheckStop();
    // Each step asks for at most one byte beyond `most`, so holding more than `most` proves the
    // text is too long. With most = 100, the first step asks for 101 bytes; if all 101 come out,
    // the next pass fails.
    if (text.size() > most) {
      inflateEnd(&inflater);
      stream.Fail(Reason::kTooMuchText, static_cast<long long>(mostTextBytes));
    }
    const std::size_t start = text.size();
    text.resize(start + std::min(kBlock, most - start + 1));
    inflater.next_out = reinterpret_cast<Bytef*>(text.data() + start);
    inflater.avail_out = static_cast<uInt>(text.size() - start);
    status = inflate(&inflater, Z_NO_FLUSH);
    text.resize(text.size() - inflater.avail_out);
    if (status == Z_BUF_ERROR) break;  // the input ended before the stream did
  }
  inflateEnd(&inflater);
  // Any other zlib outcome, such as corrupt data, gives nullopt, so the keyword goes to
  // undecodable instead of failing the read.
  if (status != Z_STREAM_END || text.size() > most) return std::nullopt;
  return text;
}

// Reads the texts of one chunk into `texts`, within the bytes left of the budget.
void ReadTextChunk(std::string_view type, std::string_view data, const ChunkStream& stream, const PngTextLimits& limits,
                   PngTexts& texts, std::size_t& bytesLeft) {
  // The keyword ends at the first NUL and must be 1 to 79 bytes long; the chunk's body follows the
  // NUL.
  const std::size_t keywordEnd = data.find('\0');
  if (keywordEnd == std::string_view::npos || keywordEnd == 0 || keywordEnd > 79) {
    stream.Fail(Reason::kDamaged, 0, "a text chunk has no keyword of 1 to 79 characters");
  }
  std::string keyword(data.substr(0, keywordEnd));
  std::string_view rest = data.substr(keywordEnd + 1);
  // tEXt and zTXt hold Latin-1, converted to UTF-8 at the end; iTXt is kept as it is. Only zTXt is
  // known to be compressed here, and iTXt decides from its flag below.
  bool compressed = type == "zTXt", latin1 = type != "iTXt";
  if (type == "zTXt") {
    if (rest.empty() || rest[0] != 0) stream.Fail(Reason::kDamaged, 0, "a compressed text uses an unknown method");
    rest.remove_prefix(1);
  } else if (type == "iTXt") {
    // Compression flag and method, then the language tag and the translated keyword.
    if (rest.size() < 2 || (rest[0] != 0 && rest[0] != 1) || rest[1] != 0) {
      stream.Fail(Reason::kDamaged, 0, "an international text has an unknown compression");
    }
    compressed = rest[0] == 1;
    rest.remove_prefix(2);
    // The language tag and the translated keyword each end at a NUL and are skipped, not kept.
    for (int part = 0; part < 2; ++part) {
      const std::size_t end = rest.find('\0');
      if (end == std::string_view::npos) stream.Fail(Reason::kDamaged, 0, "an international text is cut short");
      rest.remove_prefix(end + 1);
    }
  }
  std::optional<std::string> text = compressed ? Inflated(rest, bytesLeft, stream, limits.mostTextBytes)
                                               : std::optional<std::string>(rest);
  if (!text) {
    texts.undecodable.push_back(std::move(keyword));
    return;
  }
  // The budget is charged with the size before Latin-1 conversion, which doubles each byte from
  // 0x80 up.
  if (text->size() > bytesLeft) stream.Fail(Reason::kTooMuchText, static_cast<long long>(limits.mostTextBytes));
  bytesLeft -= text->size();
  texts.texts.push_back({std::move(keyword), latin1 ? Latin1ToUtf8(*text) : std::move(*text)});
}

}  // namespace

PngTexts ReadPngTexts(const std::string& path, const PngTextLimits& limits, std::stop_token stop) {
  ChunkStream stream(path, std::move(stop));
  unsigned char signature[8];
  const std::size_t signatureRead = stream.ReadSome(signature, 8);
  if (signatureRead == 0) stream.Fail(Reason::kEmpty);
  // Comparing only the bytes read makes a short file that is not a PNG report kNotPng, while a
  // short start of the signature reports kEndsEarly.
  if (std::memcmp(signature, kSignature, signatureRead) != 0) stream.Fail(Reason::kNotPng);
  if (signatureRead < 8) stream.Fail(Reason::kEndsEarly);
  PngTexts texts;
  std::size_t bytesLeft = limits.mostTextBytes;
  for (bool first = true;; first = false) {
    unsigned char head[8];
    stream.Read(head, 8);
    const std::uint32_t length = BigEndian(head);
    const std::string_view type(reinterpret_cast<const char*>(head + 4), 4);
    if (length > kLargestChunk) stream.Fail(Reason::kDamaged, 0, "a chunk is longer than the format allows");
    if (first && type != "IHDR") stream.Fail(Reason::kDamaged, 0, "it does not begin with its header chunk");
    // The walk ends at IEND without reading that chunk's checksum.
    if (type == "IEND") return texts;
    const bool text = type == "tEXt" || type == "zTXt" || type == "iTXt";
    // The first chunk, the header, is read and its checksum checked although it holds no text.
    if (!text && !first) {
      stream.Skip(std::uint64_t{length} + 4);  // its data and checksum, unread
      continue;
    }
    // Checked before the chunk is read, so the chunk that would be number mostTexts + 1 fails;
    // undecodable chunks count too.
    if (text && texts.texts.size() + texts.undecodable.size() == limits.mostTexts) {
      stream.Fail(Reason::kTooManyChunks, static_cast<long long>(limits.mostTexts));
    }
    // The stored length is held against the budget before the chunk is allocated, so an oversized
    // text chunk is never buffered.
    if (text && length > bytesLeft) stream.Fail(Reason::kTooMuchText, static_cast<long long>(limits.mostTextBytes));
    std::string chunk(4 + std::size_t{length} + 4, '\0');  // type, data, checksum
    std::memcpy(chunk.data(), head + 4, 4);
    stream.Read(reinterpret_cast<unsigned char*>(chunk.data() + 4), length + 4);
    const auto* checked = reinterpret_cast<const Bytef*>(chunk.data());
    // The CRC covers the type and data, the first 4 + length bytes, and is compared with the
    // big-endian value after them.
    if (crc32(0, checked, 4 + length) != BigEndian(reinterpret_cast<const unsigned char*>(chunk.data() + 4 + length))) {
      stream.Fail(Reason::kDamaged, 0, "the checksum of a " + std::string(type) + " chunk fails");
    }
    if (text) ReadTextChunk(type, std::string_view(chunk).substr(4, length), stream, limits, texts, bytesLeft);
  }
}

}  // namespace plant
