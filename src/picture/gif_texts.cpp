/*
 * Reads the program's text extensions out of a GIF file with giflib's decoder, walking its records
 * without decoding any frame. The GifWalk constructor opens the file, or a duplicate of standard
 * input, and the decoder; the destructor releases both. Texts loops over records, checking the
 * stop token before each one, and gathers texts until the trailer. Each giflib error goes through
 * Fail, which prefers a recorded read errno, then a short read, then giflib's own message.
 */
#include "picture/gif_texts.h"

#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "failure/failure.h"

namespace plant {
namespace {

// Frames a GIF may have before it is refused: giflib keeps a little of each, and a growth has
// a few hundred.
constexpr long long kMostFrames = 100'000;

// Shared with the read callback through UserData, so that Fail can tell a read error or an early
// end from a damaged file.
struct Reading {
  std::FILE* file = nullptr;
  int error = 0;  // the errno of a read that failed
  bool ended = false;
};

int ReadFromFile(GifFileType* gif, GifByteType* into, int size) {
  auto* reading = static_cast<Reading*>(gif->UserData);
  // errno is cleared so that a stale value is not taken as the reason for a short read.
  errno = 0;
  const std::size_t got = std::fread(into, 1, static_cast<std::size_t>(size), reading->file);
  if (got < static_cast<std::size_t>(size)) {
    // A short read without ferror is an end of file: ended is set, and error stays 0.
    if (std::ferror(reading->file)) reading->error = errno != 0 ? errno : EIO;
    reading->ended = true;
  }
  return static_cast<int>(got);
}

class GifWalk {
 public:
  GifWalk(const std::string& path, const PngTextLimits& limits, std::stop_token stop)
      : path_(path), limits_(limits), stop_(std::move(stop)) {
    // Standard input is duplicated so that fclose in the destructor closes the copy, not
    // descriptor 0.
    reading_.file = path == "-" ? fdopen(dup(STDIN_FILENO), "rb") : std::fopen(path.c_str(), "rb");
    if (reading_.file == nullptr) throw Failed(SystemFailure(Action::kReadPicture, path, errno));
    int error = 0;
    gif_ = DGifOpen(&reading_, ReadFromFile, &error);
    if (gif_ == nullptr) Fail(error);
  }
  ~GifWalk() {
    if (gif_ != nullptr) DGifCloseFile(gif_, nullptr);
    std::fclose(reading_.file);
  }
  GifWalk(const GifWalk&) = delete;
  GifWalk& operator=(const GifWalk&) = delete;

  std::vector<PngText> Texts() {
    for (long long frames = 0;;) {
      // A requested stop is reported as an interrupted read, with EINTR.
      if (stop_.stop_requested()) throw Failed(SystemFailure(Action::kReadPicture, path_, EINTR));
      GifRecordType type;
      Check(DGifGetRecordType(gif_, &type));
      if (type == TERMINATE_RECORD_TYPE) return std::move(texts_);
      if (type == EXTENSION_RECORD_TYPE) {
        Extension();
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        if (++frames > kMostFrames) Fail(OwnFailure(Action::kReadPicture, path_, Reason::kTooManyFrames, kMostFrames));
        SkipFrame();
      } else {
        Fail(D_GIF_ERR_WRONG_RECORD);
      }
    }
  }

 private:
  [[noreturn]] void Fail(Failure failure) const { throw Failed(std::move(failure)); }
  [[noreturn]] void Fail(int gifError) const {
    if (reading_.error != 0) Fail(SystemFailure(Action::kReadPicture, path_, reading_.error));
    // giflib names the part it missed; a file cut short is said as such whatever that part was.
    if (reading_.ended || gifError == D_GIF_ERR_READ_FAILED) Fail(OwnFailure(Action::kReadPicture, path_, Reason::kEndsEarly));
    if (gifError == D_GIF_ERR_NOT_ENOUGH_MEM) Fail(OwnFailure(Action::kReadPicture, path_, Reason::kOutOfMemory));
    const char* words = GifErrorString(gifError);
    Fail(OwnFailure(Action::kReadPicture, path_, Reason::kDamaged, 0, words != nullptr ? words : "giflib cannot read it"));
  }
  void Check(int result) const {
    if (result != GIF_OK) Fail(gif_->Error);
  }

  // The frame's compressed blocks pass unread.
  void SkipFrame() {
    Check(DGifGetImageDesc(gif_));
    int codeSize = 0;
    GifByteType* block = nullptr;
    // Every code block must be fetched to get past the frame; DGifGetCodeNext sets block to null
    // after the last one.
    Check(DGifGetCode(gif_, &codeSize, &block));
    while (block != nullptr) Check(DGifGetCodeNext(gif_, &block));
  }

  void Extension() {
    int code = 0;
    GifByteType* block = nullptr;
    Check(DGifGetExtension(gif_, &code, &block));
    // The extension is ours when its first block is the identifier: the length byte equals the
    // identifier's size (11 here) and the bytes match.
    const bool ours = code == APPLICATION_EXT_FUNC_CODE && block != nullptr && block[0] == kGifTextApplication.size() &&
                      std::memcmp(block + 1, kGifTextApplication.data(), kGifTextApplication.size()) == 0;
    std::string data;
    // The sub-blocks of other extensions are still read through to reach the next record; block[0]
    // is each block's length.
    for (Check(DGifGetExtensionNext(gif_, &block)); block != nullptr; Check(DGifGetExtensionNext(gif_, &block))) {
      if (!ours) continue;
      textBytes_ += block[0];
      // textBytes_ accumulates across all extensions, so the limit applies to the whole file's
      // text.
      if (textBytes_ > limits_.mostTextBytes) {
        Fail(OwnFailure(Action::kReadPicture, path_, Reason::kTooMuchText, static_cast<long long>(limits_.mostTextBytes)));
      }
      data.append(reinterpret_cast<const char*>(block + 1), block[0]);
    }
    if (ours) AddText(data);
  }

  void AddText(const std::string& data) {
    if (texts_.size() >= limits_.mostTexts) {
      Fail(OwnFailure(Action::kReadPicture, path_, Reason::kTooManyChunks, static_cast<long long>(limits_.mostTexts)));
    }
    const std::size_t nul = data.find('\0');
    // The keyword must be 1 to 79 bytes and end at a NUL: "Author\0x" splits at 6 into "Author"
    // and "x".
    if (nul == std::string::npos || nul == 0 || nul > 79) {
      Fail(OwnFailure(Action::kReadPicture, path_, Reason::kTextWithoutKeyword, 0, "PLANTTXT"));
    }
    texts_.push_back({data.substr(0, nul), data.substr(nul + 1)});
  }

  std::string path_;
  PngTextLimits limits_;
  std::stop_token stop_;
  Reading reading_;
  GifFileType* gif_ = nullptr;
  std::size_t textBytes_ = 0;
  std::vector<PngText> texts_;
};

}  // namespace

std::vector<PngText> ReadGifTexts(const std::string& path, const PngTextLimits& limits, std::stop_token stop) {
  GifWalk walk(path, limits, std::move(stop));
  return walk.Texts();
}

}  // namespace plant
