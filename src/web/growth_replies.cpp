/*
 * Turns drawn growth into JavaScript values for the worker. One function builds an array of plain
 * frame objects, with their pixels copied out of module memory. The other builds a reply holding
 * either the GIF's bytes or Russian words saying why there are none.
 */
#include "web/growth_replies.h"

#include <exception>

#include "failure/framed_failure.h"
#include "failure/thrown_failure.h"
#include "web/js_bytes.h"

namespace plant {

using emscripten::val;

val GrowthFramesOf(const std::vector<GrowthFrame>& growth) {
  val frames = val::array();
  for (const GrowthFrame& frame : growth) {
    val shown = val::object();
    shown.set("left", frame.left);
    shown.set("top", frame.top);
    shown.set("width", frame.width);
    shown.set("height", frame.height);
    shown.set("indices", CopyOf(frame.indices.data(), frame.indices.size()));
    shown.set("centiseconds", frame.centiseconds);
    shown.set("unchanged", kUnchangedIndex);
    frames.call<void>("push", shown);
  }
  return frames;
}

val GrowthGifReply(const PageDrawing& drawing, const std::string& name) {
  val reply = val::object();
  // Stays null on every path that sets words instead.
  reply.set("bytes", val::null());
  try {
    const PagePicture gif = drawing.GrowthGif();
    if (gif.recipeLeftOut) {
      reply.set("words", FramedInRussian(Interrupted::kSaving, *gif.recipeLeftOut));
    } else {
      reply.set("bytes", CopyOf(gif.bytes.data(), gif.bytes.size()));
    }
  } catch (...) {
    // Any exception, memory included, becomes a failure to write the output, named for the file.
    Failure failure = FailureOfThrown(std::current_exception(), Action::kWriteOutput);
    failure.path = name;
    reply.set("words", FramedInRussian(Interrupted::kSaving, failure));
  }
  return reply;
}

}  // namespace plant
