/*
 * Streams an animated GIF through giflib into an OutputFile's stream. The constructor opens the
 * encoder. The first Add, through Begin, writes the screen descriptor, the global palette, the
 * optional loop extension and the texts; every Add then writes a control extension and one frame.
 * Finish closes the encoder, and a destructor reached without Finish closes it unfinished. Every
 * giflib result goes through Check, which throws Failed naming the file's target.
 */
#include "picture/gif_animation.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "failure/failure.h"
#include "picture/gif_text_extension.h"

namespace plant {
namespace {

int WriteToStream(GifFileType* gif, const GifByteType* bytes, int size) {
  auto* stream = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(size), stream));
}

[[noreturn]] void FailWriting(const OutputFile& file, int gifError) {
  const std::string& target = file.target();
  // A write the stream refused (giflib says so in two ways, one of them guessing "disk full?")
  // has its reason kept by the file: a full disk is said as one, as for any output.
  if (gifError == E_GIF_ERR_WRITE_FAILED || gifError == E_GIF_ERR_DISK_IS_FULL) {
    // The errno the file recorded for its failed write is used; EIO only when it recorded none.
    const int error = file.writeError() != 0 ? file.writeError() : EIO;
    throw Failed(SystemFailure(Action::kWriteOutput, target, error));
  }
  if (gifError == E_GIF_ERR_NOT_ENOUGH_MEM) throw Failed(OwnFailure(Action::kWriteOutput, target, Reason::kOutOfMemory));
  const char* words = GifErrorString(gifError);
  throw Failed(OwnFailure(Action::kWriteOutput, target, Reason::kProgramFault, 0, words != nullptr ? words : "giflib failed"));
}

}  // namespace

GifAnimation::GifAnimation(OutputFile& file, bool loop, std::vector<PictureText> texts)
    : file_(file), loop_(loop), texts_(std::move(texts)) {
  int error = 0;
  gif_ = EGifOpen(file_.stream(), WriteToStream, &error);
  if (gif_ == nullptr) FailWriting(file_, error);
  // true selects the GIF89 signature, which the graphics control and application extensions
  // written later require.
  EGifSetGifVersion(gif_, true);
}

void GifAnimation::Begin(int width, int height) {
  begun_ = true;
  GifColorType colours[kGrowthPaletteSize];
  for (int index = 0; index < kGrowthPaletteSize; ++index) {
    const Rgb colour = GrowthPaletteColour(index);
    colours[index] = {colour.red, colour.green, colour.blue};
  }
  ColorMapObject* palette = GifMakeMapObject(kGrowthPaletteSize, colours);
  if (palette == nullptr) throw Failed(OwnFailure(Action::kWriteOutput, file_.target(), Reason::kOutOfMemory));
  // 8 bits of colour resolution and background index 0; the map is freed before the result is
  // checked, so it is released on failure too.
  const int result = EGifPutScreenDesc(gif_, width, height, 8, 0, palette);
  GifFreeMapObject(palette);
  Check(result);
  if (loop_) {
    // The Netscape extension every player knows: start again, for ever (a count of 0).
    const GifByteType forever[] = {1, 0, 0};
    Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    Check(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0"));
    Check(EGifPutExtensionBlock(gif_, sizeof forever, forever));
    Check(EGifPutExtensionTrailer(gif_));
  }
  for (const PictureText& text : texts_) PutText(text);
}

GifAnimation::~GifAnimation() {
  if (gif_ != nullptr) {
    int error = 0;
    EGifCloseFile(gif_, &error);  // unfinished: the output is thrown away
  }
}

void GifAnimation::Check(int result) const {
  if (result != GIF_OK) FailWriting(file_, gif_->Error);
}

void GifAnimation::PutText(const PictureText& text) {
  // Keyword, NUL, then text, sent in sub-blocks of at most 255 bytes: 600 bytes go as 255, 255 and
  // 90.
  std::string data = text.keyword;
  data.push_back('\0');
  data += text.text;
  Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
  Check(EGifPutExtensionBlock(gif_, static_cast<int>(kGifTextApplication.size()), kGifTextApplication.data()));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t size = std::min<std::size_t>(255, data.size() - at);
    Check(EGifPutExtensionBlock(gif_, static_cast<int>(size), data.data() + at));
  }
  Check(EGifPutExtensionTrailer(gif_));
}

void GifAnimation::Add(const GrowthFrame& frame) {
  // The first frame fixes the logical screen size, so it must cover the whole canvas.
  if (!begun_) Begin(frame.width, frame.height);
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // each frame draws over the ones before
  control.UserInputFlag = false;
  control.DelayTime = frame.centiseconds;
  // Pixels holding kUnchangedIndex are transparent, so the earlier frames show through them.
  control.TransparentColor = kUnchangedIndex;
  GifByteType extension[4];
  const std::size_t size = EGifGCBToExtension(&control, extension);
  Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension));
  Check(EGifPutImageDesc(gif_, frame.left, frame.top, frame.width, frame.height, false, nullptr));
  // giflib takes the rows as one run of pixels, whose bytes it does not change.
  auto* pixels = const_cast<GifPixelType*>(frame.indices.data());
  // indices must hold exactly width × height bytes, the rectangle the descriptor announced: a 10 ×
  // 4 frame needs 40.
  Check(EGifPutLine(gif_, pixels, static_cast<int>(frame.indices.size())));
}

void GifAnimation::Finish() {
  if (!begun_) throw Failed(OwnFailure(Action::kWriteOutput, file_.target(), Reason::kProgramFault, 0, "an animation without frames"));
  int error = 0;
  GifFileType* gif = gif_;
  // gif_ is cleared before closing, so the destructor never closes it a second time, even when the
  // close fails.
  gif_ = nullptr;
  if (EGifCloseFile(gif, &error) != GIF_OK) FailWriting(file_, error);
}

}  // namespace plant
