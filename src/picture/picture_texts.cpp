#include "picture/picture_texts.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "failure/failure.h"
#include "picture/picture_text_walk.h"

namespace plant {
namespace {

constexpr std::size_t kBlock = std::size_t{64} << 10;  // read or inflated between looks at a stop

// Why a picture could not be had, or that a stop ended its read.
[[noreturn]] void FailWithError(const std::string& path, int error) {
  throw Failed(SystemFailure(Action::kReadPicture, path, error));
}

// The file, read forwards only, so that standard input and pipes read as files do.
class FileSource : public PictureSource {
 public:
  FileSource(const std::string& path, std::stop_token stop) : path_(path), stop_(std::move(stop)) {
    file_ = path == "-" ? fdopen(dup(STDIN_FILENO), "rb") : std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) FailWithError(path_, errno);
  }
  ~FileSource() override { std::fclose(file_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t ReadSome(std::uint8_t* into, std::size_t size) override {
    std::size_t got = 0;
    while (got < size) {
      if (stop_.stop_requested()) FailWithError(path_, EINTR);
      const std::size_t part = std::min(size - got, kBlock);
      errno = 0;
      const std::size_t read = std::fread(into + got, 1, part, file_);
      got += read;
      if (read == part) continue;
      if (std::feof(file_)) break;
      if (errno != EINTR) FailWithError(path_, errno != 0 ? errno : EIO);
      std::clearerr(file_);  // interrupted: try again, unless it was a stop
    }
    return got;
  }

 private:
  std::string path_;
  std::stop_token stop_;
  std::FILE* file_ = nullptr;
};

class SystemZlib : public ZlibWork {
 public:
  SystemZlib(const std::string& path, std::stop_token stop) : path_(path), stop_(std::move(stop)) {}

  std::uint32_t Crc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) const override {
    // zlib answers 0, not the CRC so far, for no buffer at all, as an empty chunk's data may be.
    if (bytes.empty()) return crc;
    return static_cast<std::uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
  }

  // A block of output at a time, so that a stop is seen and a bomb is refused as soon as it passes
  // the limit.
  InflateOutcome Inflate(std::span<const std::uint8_t> stream, std::size_t mostBytes,
                         std::string& text) const override {
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK) throw std::bad_alloc();
    inflater.next_in = const_cast<Bytef*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    text.clear();
    int status = Z_OK;
    while (status == Z_OK && text.size() <= mostBytes) {
      if (stop_.stop_requested()) {
        inflateEnd(&inflater);
        FailWithError(path_, EINTR);
      }
      const std::size_t start = text.size();
      text.resize(start + std::min(kBlock, mostBytes - start + 1));
      inflater.next_out = reinterpret_cast<Bytef*>(text.data() + start);
      inflater.avail_out = static_cast<uInt>(text.size() - start);
      status = inflate(&inflater, Z_NO_FLUSH);
      text.resize(text.size() - inflater.avail_out);
    }
    if (status == Z_MEM_ERROR) {
      inflateEnd(&inflater);
      throw std::bad_alloc();
    }
    const bool trailing = inflater.avail_in != 0;
    inflateEnd(&inflater);
    if (text.size() > mostBytes) return InflateOutcome::kTooLarge;
    // A stream that ends early, breaks a rule, or has bytes after its end is not a text.
    return status == Z_STREAM_END && !trailing ? InflateOutcome::kInflated : InflateOutcome::kDamaged;
  }

 private:
  std::string path_;
  std::stop_token stop_;
};

}  // namespace

std::vector<PictureText> ReadPictureTexts(const std::string& path, const PictureTextLimits& limits, std::stop_token stop) {
  FileSource source(path, stop);
  const SystemZlib codec(path, std::move(stop));
  return WalkPictureTexts(source, codec, limits, path);
}

}  // namespace plant
