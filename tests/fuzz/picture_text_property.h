#pragma once

#include <gif_lib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "failure/failure_words.h"
#include "failure/thrown_failure.h"
#include "picture/gif_text_extension.h"
#include "picture/picture_texts.h"
#include "web/png_bytes_reader.h"

namespace plant::testing {

// Limits small enough that a fuzzer's inputs reach them.
inline constexpr PictureTextLimits kFuzzedTextLimits{.mostTextBytes = 300, .mostTexts = 4};

// A walk's verdict: the texts, or the failure in words.
struct TextVerdict {
  std::vector<PictureText> texts;
  std::optional<std::string> refusal;
  friend bool operator==(const TextVerdict&, const TextVerdict&) = default;
};

template <class Walk>
TextVerdict VerdictOf(Walk&& walk) {
  try {
    return {walk(), std::nullopt};
  } catch (const Failed& failed) {
    return {{}, InEnglish(failed.failure())};
  }
}

// What plant-render makes of the bytes as a file, with zlib: written to a file in memory first.
inline TextVerdict NativeVerdict(std::span<const std::uint8_t> bytes) {
  const int file = memfd_create("picture", 0);
  if (file < 0 || write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(file);
  TextVerdict verdict = VerdictOf([&] { return ReadPictureTexts(path, kFuzzedTextLimits); });
  close(file);
  if (verdict.refusal) {
    // The same words but for the name the file goes by.
    const std::size_t at = verdict.refusal->find(path);
    if (at != std::string::npos) verdict.refusal->replace(at, path.size(), "picture");
  }
  return verdict;
}

// What the page makes of the same bytes in memory, with its own CRC and inflater.
inline TextVerdict PageVerdict(std::span<const std::uint8_t> bytes) {
  return VerdictOf([&] { return ReadPictureTextsOfBytes(bytes, kFuzzedTextLimits, "picture"); });
}

// giflib's walk over a GIF's blocks, frames' data passed undecoded as the programs' walk passes
// it: the texts of the program's application extensions, or nothing where giflib refuses the file.
inline std::optional<std::vector<PictureText>> GiflibTexts(std::span<const std::uint8_t> bytes) {
  struct Reader {
    std::span<const std::uint8_t> left;
  } reader{bytes};
  const InputFunc read = [](GifFileType* gif, GifByteType* into, int size) {
    auto& from = *static_cast<Reader*>(gif->UserData);
    const std::size_t part = std::min(from.left.size(), static_cast<std::size_t>(size));
    std::memcpy(into, from.left.data(), part);
    from.left = from.left.subspan(part);
    return static_cast<int>(part);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, read, &error);
  if (!gif) return std::nullopt;
  std::vector<PictureText> texts;
  bool whole = false;
  for (GifRecordType record; !whole && DGifGetRecordType(gif, &record) == GIF_OK;) {
    if (record == TERMINATE_RECORD_TYPE) {
      whole = true;
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      int codeSize = 0;
      GifByteType* block = nullptr;
      if (DGifGetImageDesc(gif) != GIF_OK || DGifGetCode(gif, &codeSize, &block) != GIF_OK) break;
      while (block && DGifGetCodeNext(gif, &block) == GIF_OK) {
      }
      if (block) break;
    } else if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) break;
      const bool ours = code == APPLICATION_EXT_FUNC_CODE && block &&
                        std::string_view(reinterpret_cast<const char*>(block + 1), block[0]) == kGifTextApplication;
      std::string data;
      bool failed = false;
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
          failed = true;
          break;
        }
        if (block && ours) data.append(reinterpret_cast<const char*>(block + 1), block[0]);
      }
      if (failed) break;
      if (ours) {
        const std::size_t nul = data.find('\0');
        if (nul == std::string::npos) break;
        texts.push_back({data.substr(0, nul), data.substr(nul + 1)});
      }
    } else {
      break;
    }
  }
  DGifCloseFile(gif, &error);
  if (!whole) return std::nullopt;
  return texts;
}

// Both programs give any bytes the same verdict, the same texts or the same words; and a GIF whose
// texts they read, giflib reads too, finding the same texts.
inline void CheckPictureTextsAgree(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const TextVerdict native = NativeVerdict(bytes);
  if (!(PageVerdict(bytes) == native)) std::abort();
  if (!native.refusal && size >= 6 && IsGifSignature(std::string_view(reinterpret_cast<const char*>(data), 6))) {
    const std::optional<std::vector<PictureText>> giflib = GiflibTexts(bytes);
    if (!giflib || *giflib != native.texts) std::abort();
  }
}

}  // namespace plant::testing
