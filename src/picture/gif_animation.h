#pragma once

#include <gif_lib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picture/output_file.h"
#include "picture/text_chunks.h"
#include "press/growth_frames.h"

namespace plant {

// The growth of a picture written as an animated GIF with giflib, frame by frame as it is drawn:
// the 16 colours of the picture in one global palette (and the unchanged index transparent), each
// frame only the rectangle that changed, the picture's texts in extensions GIF readers pass over.
// The first frame is the whole canvas, and gives the animation its size. Every failure throws
// Failed (Action::kWriteOutput, `target`).
class GifAnimation {
 public:
  GifAnimation(OutputFile& file, bool loop, std::vector<PictureText> texts);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  void Add(const GrowthFrame& frame);
  // Ends the file; the stream stays open, for its owner to commit.
  void Finish();

 private:
  void Check(int result) const;
  void Begin(int width, int height);
  void PutText(const PictureText& text);

  OutputFile& file_;
  bool loop_;
  std::vector<PictureText> texts_;
  bool begun_ = false;
  GifFileType* gif_ = nullptr;
};

}  // namespace plant
